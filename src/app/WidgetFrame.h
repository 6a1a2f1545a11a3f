#pragma once

#include <QObject>

#include "MainWindowFrame.h"

class QScreen;
class QWidget;

namespace quillet::app {

// A top-level widget as MainWindowFrame: its frame geometry, the primary screen's size, and a
// change handler fed by its move, resize and show events and by the primary screen.
class WidgetFrame final : public QObject, public MainWindowFrame {
    Q_OBJECT
  public:
    explicit WidgetFrame(QWidget& window);
    ~WidgetFrame() override;

    WindowRect frame() const override;
    PixelSize screenSize() const override;
    void moveTo(WindowPosition position) override;
    void setChangeHandler(std::function<void()> onChange) override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void followPrimaryScreen();
    void changed();

    QWidget& window_;
    std::function<void()> onChange_;
    QMetaObject::Connection screenGeometry_;
};

}  // namespace quillet::app
