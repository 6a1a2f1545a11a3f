/*
 * Adapts a top-level widget to MainWindowFrame by reading its outer frame geometry and the primary
 * screen's size, and by moving the widget by its top-left corner. Two sources feed the one change
 * handler set through setChangeHandler: an event filter on the widget and a connection to the
 * current primary screen's geometry. When the primary screen is switched, that connection is moved
 * to the new screen and a change is reported.
 */
#include "WidgetFrame.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace quillet::app {

WidgetFrame::WidgetFrame(QWidget& window) : window_(window) {
    window_.installEventFilter(this);
    // The geometry connection moves to the new screen before the handler runs, so later resizes of
    // that screen are reported too.
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, [this] {
        followPrimaryScreen();
        changed();
    });
    followPrimaryScreen();
}

WidgetFrame::~WidgetFrame() {
    window_.removeEventFilter(this);
}

WindowRect WidgetFrame::frame() const {
    const QRect outer = window_.frameGeometry();
    return {{outer.x(), outer.y()}, {outer.width(), outer.height()}};
}

PixelSize WidgetFrame::screenSize() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no primary screen the size is 0 by 0.
    if (!screen)
        return {};
    const QSize size = screen->size();
    return {size.width(), size.height()};
}

void WidgetFrame::moveTo(WindowPosition position) {
    window_.move(position.X, position.Y);
}

void WidgetFrame::setChangeHandler(std::function<void()> onChange) {
    onChange_ = std::move(onChange);
}

bool WidgetFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_) {
        switch (event->type()) {
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::Show:
                changed();
                break;
            default:
                break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void WidgetFrame::followPrimaryScreen() {
    // Drops the connection to the previous screen, so only one screen is followed at a time.
    disconnect(screenGeometry_);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        screenGeometry_ = connect(screen, &QScreen::geometryChanged, this, [this] { changed(); });
}

// Does nothing while no handler is set.
void WidgetFrame::changed() {
    if (onChange_)
        onChange_();
}

}  // namespace quillet::app
