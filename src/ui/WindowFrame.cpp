#include "ui/WindowFrame.h"

#include <QWidget>

#include "platform/WindowStyler.h"

namespace quillet::ui {

WindowFrame::WindowFrame(QWidget& window, platform::WindowStyler& styler)
    : window_(window),
      margins_(styler.frameMargins(window.winId()).value_or(platform::FrameMargins{})) {}

QSize WindowFrame::size() const {
    return window_.size() + QSize(margins_.left + margins_.right, margins_.top + margins_.bottom);
}

QPoint WindowFrame::topLeft() const {
    return window_.geometry().topLeft() - QPoint(margins_.left, margins_.top);
}

void WindowFrame::moveTo(QPoint topLeft) {
    // The inside is placed, where the frame's margins put it: the toolkit asks the window manager
    // to keep a window's own position (static gravity), whatever frame it adds around it.
    window_.setGeometry(QRect(topLeft + QPoint(margins_.left, margins_.top), window_.size()));
}

}  // namespace quillet::ui
