#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "X11ClipboardMonitor.h"
#include "X11ClipboardOwner.h"

class QObject;
class QThread;

namespace quillet::platform {

class X11ClipboardConnection;

// The X11 clipboard on a thread of its own, with a display connection of its own: the monitor
// that reads every change as it is announced, and the owner that offers the program's writes.
// The user-interface thread only hands requests over and receives results, so an owner that is
// slow or silent, a large transfer, or a program pasting a large content, never holds the window
// up, and a busy window never makes a copy wait to be read. Made and used on the user-interface
// thread; the event sink is called on the service's thread.
class X11ClipboardService {
  public:
    using EventSink = std::function<void(X11ClipboardMonitor::Event event)>;

    // The time an owner has for each answer when a change is read.
    static constexpr std::chrono::milliseconds kReadBudget{1000};

    // Connects to `displayName`, or to $DISPLAY when empty; starts the thread and returns once
    // it is ready.
    explicit X11ClipboardService(std::chrono::milliseconds readBudget = kReadBudget,
                                 const std::string& displayName = {});
    ~X11ClipboardService();

    X11ClipboardService(const X11ClipboardService&) = delete;
    X11ClipboardService& operator=(const X11ClipboardService&) = delete;

    // Where the monitor's events go; an empty sink drops them. Once this returns, the sink
    // given before is never called again.
    void setEventSink(EventSink sink);

    // The monitor's join and leave.
    void join(std::uint64_t generation);
    void leave();

    // Takes the clipboard with `content` (see X11ClipboardOwner::own); with `since`, only while
    // no program has taken it since that server time.
    void own(X11ClipboardOwner::Content content, std::optional<std::uint32_t> since);
    void clear();

    // The window that owns the clipboard for the program's writes; 0 without a display.
    std::uint32_t ownerWindow() const { return ownerWindow_; }

  private:
    void run(std::chrono::milliseconds readBudget, const std::string& displayName);
    // Runs `job` on the service's thread, in the order posted; dropped once the thread ends.
    void post(std::function<void()> job);
    void deliver(X11ClipboardMonitor::Event event);

    std::unique_ptr<QThread> thread_;
    std::mutex mutex_;
    std::condition_variable readyChanged_;
    bool ready_ = false;
    // Valid while the thread runs; guarded by mutex_.
    QObject* context_ = nullptr;
    X11ClipboardConnection* connection_ = nullptr;
    X11ClipboardMonitor* monitor_ = nullptr;
    X11ClipboardOwner* owner_ = nullptr;
    std::uint32_t ownerWindow_ = 0;
    std::mutex sinkMutex_;
    EventSink sink_;
};

}  // namespace quillet::platform
