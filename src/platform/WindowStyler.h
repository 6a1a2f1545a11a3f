#pragma once

#include <cstdint>
#include <optional>

#include "PlatformTypes.h"

namespace quillet::platform {

// Window properties that the toolkit does not set on every system: staying above other
// windows without a taskbar or pager entry, and a whole-window opacity.
class WindowStyler {
  public:
    virtual ~WindowStyler() = default;

    // Marks `window` as always on top and absent from the taskbar and pager. Call it after the
    // window has a native handle and before it is first shown; the window manager reads the
    // marks when the window is mapped. User-interface thread only.
    virtual void makeToolWindow(NativeWindow window) = 0;

    // Asks the window manager to leave `window` exactly where the program puts it, also partly
    // or wholly off the screen, and to draw no frame around it: the program draws its own
    // caption, and the window's outer rectangle is its own. The window still takes the keyboard
    // focus when clicked, and windows owned by it still come above it. Call it after the window
    // has a native handle and before it is first shown. User-interface thread only.
    virtual void makeSelfPlaced(NativeWindow window) = 0;

    // Sets the opacity of `window`, 0 (invisible but still present and placed) to 255 (opaque).
    // Takes effect at once, whether the window is shown or hidden. User-interface thread only.
    virtual void setOpacity(NativeWindow window, std::uint8_t alpha) = 0;

    // The frame the window manager puts (or, before the window is first shown, will put) around
    // `window`, so that a window can be placed and centred as the user sees it before it is
    // mapped. Nothing when no window manager tells (none runs, or it does not answer within
    // about 200 ms). User-interface thread only; blocks for a round trip to the window manager.
    virtual std::optional<FrameMargins> frameMargins(NativeWindow window) = 0;
};

}  // namespace quillet::platform
