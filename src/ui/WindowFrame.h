#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include "platform/PlatformTypes.h"

class QWidget;

namespace quillet::platform {
class WindowStyler;
}

namespace quillet::ui {

// A top-level window's place as the user sees it: the outer rectangle of the window manager's
// frame around it. The toolkit learns a window's frame only once the window is on the screen,
// so a window placed before its first showing would be placed by its inside, and would land
// one frame lower and further right than asked; here the frame is asked for first, so that
// placing, saving and centring all work on the same rectangle, shown yet or not. A window
// without a frame (no window manager, or one that draws its own caption) is its own outside.
class WindowFrame {
  public:
    // Asks the window manager about `window`'s frame once; the answer holds for this object.
    WindowFrame(QWidget& window, platform::WindowStyler& styler);

    QSize size() const;
    QPoint topLeft() const;
    QRect rect() const { return {topLeft(), size()}; }

    // Puts the frame's top-left corner at `topLeft`.
    void moveTo(QPoint topLeft);

  private:
    QWidget& window_;
    platform::FrameMargins margins_;
};

}  // namespace quillet::ui
