#pragma once

#include <cstdint>
#include <memory>

#include "platform/PointerState.h"

class QObject;
class QSocketNotifier;
struct xcb_connection_t;

namespace quillet::platform {

// The pointer through core X requests on a connection of its own: QueryPointer on the root
// window for the position and the buttons, and EnterWindow/LeaveWindow events selected on the
// watched window (each client selects its own events, so the toolkit's selection is untouched,
// and the toolkit's blocking of a window under a modal dialog does not hide them).
//
// Made after the application object; lives on, and is used from, the user-interface thread.
// Without a display, or once the connection has broken, read() gives nothing and no crossing
// is reported.
class X11PointerState final : public PointerState {
  public:
    // Connects to `displayName`, or to $DISPLAY when null.
    explicit X11PointerState(const char* displayName = nullptr);
    ~X11PointerState() override;

    X11PointerState(const X11PointerState&) = delete;
    X11PointerState& operator=(const X11PointerState&) = delete;

    std::optional<PointerReading> read() override;
    void watchCrossings(NativeWindow window, CrossingHandler onCross) override;

  private:
    bool valid() const;
    // Reads every event that has arrived and reports a crossing of the watched window.
    void drain();
    // Takes the events that a request's answer brought into xcb's queue (the socket no longer
    // signals them) and reports a crossing among them from the event loop.
    void takeQueued();
    void postCrossing();
    void reportCrossing();
    void select(std::uint32_t window, std::uint32_t mask);
    static bool isCrossingOf(std::uint32_t window, const void* event);

    xcb_connection_t* connection_ = nullptr;
    std::uint32_t root_ = 0;
    std::uint32_t watched_ = 0;
    CrossingHandler onCross_;
    std::unique_ptr<QSocketNotifier> notifier_;
    bool crossingPosted_ = false;
    // Receiver of the posted reports: they die with this object.
    std::unique_ptr<QObject> context_;
};

}  // namespace quillet::platform
