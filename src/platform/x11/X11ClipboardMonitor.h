#pragma once

#include <QObject>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "X11ClipboardConnection.h"
#include "X11ClipboardReader.h"
#include "platform/ClipboardContent.h"
#include "platform/ClipboardReader.h"

namespace quillet::platform {

// Watches the CLIPBOARD selection through the XFixes extension and reads each new content the
// moment its change is announced, before the next copy can replace it (an X11 owner offers its
// content only while it owns the selection, and a program that copied may exit as soon as it
// is replaced). A change announced while an earlier one is still being read is read at once as
// well, from inside that read's wait; the results leave in the order the changes came. Lives on,
// and is used from, the connection's thread.
class X11ClipboardMonitor {
  public:
    // One change, or else an owner-gone report, under the join it was announced in.
    struct Event {
        std::uint64_t generation = 0;
        std::chrono::steady_clock::time_point announced;
        std::optional<ClipboardChange> change;
        ClipboardOwnerGone gone;
    };
    using Emit = std::function<void(Event event)>;

    // `ownWindow` is the window that owns the clipboard for the program's own writes: its
    // changes are the program's own and are not read. `budget` bounds each wait for an owner's
    // answer. `emit` runs on this thread, once per announced change or owner-gone report.
    X11ClipboardMonitor(std::shared_ptr<X11ClipboardConnection> connection,
                        X11ClipboardReader& reader, std::uint32_t ownWindow,
                        ClipboardReader::Budget budget, Emit emit);
    ~X11ClipboardMonitor();

    X11ClipboardMonitor(const X11ClipboardMonitor&) = delete;
    X11ClipboardMonitor& operator=(const X11ClipboardMonitor&) = delete;

    // Starts (or restarts) watching under `generation` (not 0), and announces what the
    // clipboard holds now as a change, unless a change announced at that very moment stands
    // for it. Without XFixes that first change is the only one.
    void join(std::uint64_t generation);
    // Stops watching; what is announced from now on is dropped, what is being read is emitted
    // under its old generation.
    void leave();

  private:
    struct Announcement {
        std::uint64_t sequence = 0;
        std::uint64_t generation = 0;
        bool change = true;
        // For a change: the new owner (None for an emptied clipboard).
        std::uint32_t owner = 0;
        // For an owner-gone report: the server time of the event.
        std::uint32_t time = 0;
        std::chrono::steady_clock::time_point announced;
        // For a change of another program's: the first questions, asked when it was announced.
        std::shared_ptr<X11ClipboardReader::Opening> opening;
    };

    void onEvent(const xcb_generic_event_t& event);
    void announce(bool change, std::uint32_t owner, std::uint32_t time,
                  std::shared_ptr<X11ClipboardReader::Opening> opening = nullptr);
    void schedule();
    void process();
    Event take(const Announcement& announcement);
    void emitReady();
    void selectEvents(bool on);

    std::shared_ptr<X11ClipboardConnection> connection_;
    X11ClipboardReader& reader_;
    std::uint32_t ownWindow_;
    ClipboardReader::Budget budget_;
    Emit emit_;
    std::uint32_t clipboard_ = 0;
    int listener_ = 0;
    // The present join; 0 while not joined.
    std::uint64_t generation_ = 0;
    std::deque<Announcement> pending_;
    std::map<std::uint64_t, Event> done_;
    std::uint64_t nextSequence_ = 0;
    std::uint64_t nextToEmit_ = 0;
    std::uint64_t changesAnnounced_ = 0;
    bool scheduled_ = false;
    // Receiver of the posted processing: it dies with this object.
    QObject context_;
};

}  // namespace quillet::platform
