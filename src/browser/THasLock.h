#pragma once

#include "ui/FixedDialog.h"

namespace quillet::browser {

// The warning "클립은 잠겨 있습니다!" that the delete command shows instead of deleting a locked
// clip: two lines and the button "확인". "확인", Esc and Enter close it. Made once, centred over
// its owner at every show.
class THasLock : public ui::FixedDialog {
    Q_OBJECT
  public:
    THasLock(QWidget* parent, platform::WindowStyler& styler);

  protected:
    QRect centreArea() const override;
};

}  // namespace quillet::browser
