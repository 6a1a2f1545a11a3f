#pragma once

#include <QString>

#include "OptionBoxes.h"
#include "ui/FixedDialog.h"

class QCheckBox;
class QTabWidget;

namespace quillet::platform {
class Autostart;
}

namespace quillet::app {

class MainWindowFrame;
struct Settings;

// The options dialog "옵션": three pages of check boxes for auto-hide at each edge ("자동 숨김"),
// the notification sounds ("소리") and autostart and the transparent start ("기타"), and the
// buttons "확인" and "취소", of which "취소" is the default. A fixed dialog above other windows,
// owned by `parent`, without a taskbar entry, centred over `parent` at every show. Made once and
// shown modally again and again.
//
// Every opening shows the boxes as `settings` has them, on the page that was in front when the
// dialog last closed ("소리" the first time). "확인" runs ConfirmOptions with the boxes, the
// main window `window`, `autostart` and `executablePath`, then closes; "취소", Esc, Enter and
// the caption's close button close it and change nothing.
class TOptions : public ui::FixedDialog {
    Q_OBJECT
  public:
    TOptions(QWidget* parent, platform::WindowStyler& styler, Settings& settings,
             MainWindowFrame& window, platform::Autostart& autostart, QString executablePath);

    // The boxes as they are now.
    OptionBoxes boxes() const;
    // The check box captioned `text`; nullptr when there is none.
    QCheckBox* box(const QString& text) const;
    QTabWidget& pages() const { return *pages_; }

  protected:
    QRect centreArea() const override;
    void showEvent(QShowEvent* event) override;

  private:
    void FormShow();
    void OkClick();

    Settings& settings_;
    MainWindowFrame& window_;
    platform::Autostart& autostart_;
    const QString executablePath_;
    QTabWidget* pages_;
    // One per setting, in the order of OptionBoxes.
    QCheckBox* left_;
    QCheckBox* right_;
    QCheckBox* top_;
    QCheckBox* bottom_;
    QCheckBox* sound_;
    QCheckBox* autostartBox_;
    QCheckBox* minimized_;
};

}  // namespace quillet::app
