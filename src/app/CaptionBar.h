#pragma once

#include <QPoint>
#include <QWidget>

class QLabel;
class QToolButton;

namespace quillet::app {

// The main window's own caption, drawn by the program instead of the window manager's frame:
// the window's title, and the buttons "최소화" and "닫기" (named and tooltipped so). Dragging the
// caption with the left button moves the window.
class CaptionBar final : public QWidget {
    Q_OBJECT
  public:
    // The caption of `window`, whose title it shows and follows.
    explicit CaptionBar(QWidget& window);

    QToolButton& minimiseButton() const { return *minimise_; }
    QToolButton& closeButton() const { return *close_; }

  Q_SIGNALS:
    void minimiseClicked();
    void closeClicked();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QWidget& window_;
    QLabel* title_;
    QToolButton* minimise_;
    QToolButton* close_;
    // Where in the window the drag took hold, while one runs.
    QPoint grip_;
    bool dragging_ = false;
};

}  // namespace quillet::app
