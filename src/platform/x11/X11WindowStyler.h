#pragma once

#include <cstdint>

#include "platform/WindowStyler.h"

struct xcb_connection_t;

namespace quillet::platform {

// Window marks through EWMH properties, sent on a connection of its own to the display named by
// $DISPLAY. Each call waits for the server to have applied the change, so that a map request
// the toolkit sends afterwards on its own connection finds the marks in place.
class X11WindowStyler final : public WindowStyler {
  public:
    X11WindowStyler();
    ~X11WindowStyler() override;

    void makeToolWindow(NativeWindow window) override;
    // A dock-type window (_NET_WM_WINDOW_TYPE_DOCK): window managers place it where asked and
    // give it no frame, while a normal window moved off the screen is held partly on it.
    void makeSelfPlaced(NativeWindow window) override;
    void setOpacity(NativeWindow window, std::uint8_t alpha) override;
    // Asks the window manager with _NET_REQUEST_FRAME_EXTENTS and reads _NET_FRAME_EXTENTS.
    std::optional<FrameMargins> frameMargins(NativeWindow window) override;

  private:
    std::uint32_t atom(const char* name);
    // Whether the window manager announces `name` in _NET_SUPPORTED on the root `root`.
    bool managerSupports(std::uint32_t root, std::uint32_t name);
    bool connected();

    xcb_connection_t* connection_ = nullptr;
};

}  // namespace quillet::platform
