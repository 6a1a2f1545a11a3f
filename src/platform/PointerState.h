#pragma once

#include <functional>
#include <optional>

#include "PlatformTypes.h"

namespace quillet::platform {

// The mouse pointer as the whole desktop sees it, whatever window it is over.
struct PointerReading {
    // Screen pixels.
    ScreenPoint position;
    // The left button is held down.
    bool leftButtonDown = false;
};

// Where the mouse pointer is and whether its left button is down, read on demand, and word of
// the pointer crossing into or out of one window of the program, so that the edge docking can
// poll seldom while nothing moves.
class PointerState {
  public:
    using CrossingHandler = std::function<void()>;

    virtual ~PointerState() = default;

    // The pointer's position and its left button, read together in one request. Nothing when
    // the system cannot be asked (no display). User-interface thread; one round trip to the
    // display server, never longer.
    virtual std::optional<PointerReading> read() = 0;

    // From now on `onCross` runs on the user-interface thread, from the event loop, soon after
    // the pointer entered or left `window` (also while a modal dialog of the program is open,
    // and whatever the toolkit does with the window's own events). One window at a time: a
    // later call replaces the window and the handler; a null handler stops the watch. Word may
    // be missed while another program holds the pointer (a drag), so it is a hint to look
    // again, not a replacement for read().
    virtual void watchCrossings(NativeWindow window, CrossingHandler onCross) = 0;
};

}  // namespace quillet::platform
