#pragma once

#include <functional>
#include <vector>

#include "app/MainWindowFrame.h"

namespace quillet::app::test {

// A window on a 1920 × 1080 screen that records every move asked of it.
class FakeFrame final : public MainWindowFrame {
  public:
    WindowRect frame() const override { return {position, size}; }
    PixelSize screenSize() const override { return screen; }
    void moveTo(WindowPosition to) override {
        moves.push_back(to);
        if (!refuseMoves)
            position = to;
    }
    void setChangeHandler(std::function<void()> onChange) override {
        handler = std::move(onChange);
    }
    // The window was moved by someone else.
    void movedTo(WindowPosition to) {
        position = to;
        if (handler)
            handler();
    }

    WindowPosition position{400, 300};
    PixelSize size{269, 678};
    PixelSize screen{1920, 1080};
    // A window manager that puts the window back after each move.
    bool refuseMoves = false;
    std::vector<WindowPosition> moves;
    std::function<void()> handler;
};

}  // namespace quillet::app::test
