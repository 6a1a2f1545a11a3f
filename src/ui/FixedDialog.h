#pragma once

#include <QDialog>
#include <QSize>
#include <QStringList>

#include <functional>
#include <initializer_list>

class QHBoxLayout;
class QPushButton;

namespace quillet::platform {
class WindowStyler;
}

namespace quillet::ui {

// What every small dialog of the program shares: a fixed client size, a caption bar with only
// the close button, the program icon, always on top and without a taskbar entry, and centred at
// every show (on the primary screen unless centreArea() says otherwise).
class FixedDialog : public QDialog {
    Q_OBJECT
  public:
    FixedDialog(QWidget* parent, platform::WindowStyler& styler, const QString& caption,
                QSize clientSize);

  protected:
    // The 32 × 32 program icon at the left and `lines` of text beside it, one label each.
    QHBoxLayout* iconAndLines(const QStringList& lines);

    // The one button "확인", centred and default, which accepts the dialog.
    QHBoxLayout* okButtonRow();

    // The buttons "확인" and "취소" at the right. "확인" runs `onOk`; "취소" is the default and
    // rejects the dialog. From then on Enter rejects it like Esc, whichever control has the
    // focus: only a click (or Space) on "확인" confirms.
    QHBoxLayout* okCancelButtonRow(std::function<void()> onOk);
    // "취소" of okCancelButtonRow(); nullptr before.
    QPushButton* cancelButton() const { return cancel_; }

    // `buttons` side by side in this order, centred.
    static QHBoxLayout* centredRow(std::initializer_list<QWidget*> buttons);

    // The screen area the dialog is centred on when it shows: the primary screen.
    virtual QRect centreArea() const;
    // The owner window's outer rectangle as the user sees it, for dialogs centred over it; the
    // primary screen when the dialog has no owner.
    QRect ownerArea() const;

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    platform::WindowStyler& styler_;
    QPushButton* cancel_ = nullptr;
};

}  // namespace quillet::ui
