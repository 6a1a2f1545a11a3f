#pragma once

#include <functional>

#include "ui/FixedDialog.h"

class QPushButton;

namespace quillet::app {

// The clear-all confirmation "모든 클립 삭제?": two lines and the buttons "확인" and "취소",
// neither of which takes the keyboard focus. "확인" runs the clear-all and then closes; when the
// clear-all fails the dialog stays open. "취소", Esc, Enter and the caption's close button close
// it and delete nothing. Made once, centred over its owner at every show.
class TClearAllF : public ui::FixedDialog {
    Q_OBJECT
  public:
    TClearAllF(QWidget* parent, platform::WindowStyler& styler,
               std::function<void()> clearAllClips);

    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

  protected:
    QRect centreArea() const override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    std::function<void()> clearAllClips_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

}  // namespace quillet::app
