#pragma once

#include <functional>

#include "AutoHideTick.h"

namespace quillet::app {

// The main window as auto-hide and the options dialog see and move it: its outer rectangle as
// the user sees it on the screen, and the primary screen's size. Read afresh at every call.
class MainWindowFrame {
  public:
    virtual ~MainWindowFrame() = default;

    virtual WindowRect frame() const = 0;
    virtual PixelSize screenSize() const = 0;

    // Moves the window's outer top-left corner to `position`, whether it is shown or hidden.
    virtual void moveTo(WindowPosition position) = 0;

    // `onChange` runs, from the event loop, after the window was moved, resized or shown, or the
    // primary screen changed: whatever may change what auto-hide would do. One handler at a
    // time; a later one replaces it.
    virtual void setChangeHandler(std::function<void()> onChange) = 0;
};

}  // namespace quillet::app
