#pragma once

#include "ui/FixedDialog.h"

namespace quillet::search {

// A notice of the find dialog: captioned "주의", the program icon, one line of text and the one
// button "확인", which is the default button. "확인", Enter, Esc and the caption's close button
// end it. Owned by `owner` and centred over it at every show; made once and shown modally again
// and again.
class FindNotice : public ui::FixedDialog {
    Q_OBJECT
  public:
    FindNotice(QWidget* owner, platform::WindowStyler& styler, const QString& line,
               QSize clientSize);

  protected:
    QRect centreArea() const override;
};

}  // namespace quillet::search
