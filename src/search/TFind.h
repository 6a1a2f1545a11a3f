#pragma once

#include "search/ClipFinder.h"
#include "ui/FixedDialog.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace quillet::browser {
class ClipBrowser;
class ClipList;
}  // namespace quillet::browser
namespace quillet::store {
class ClipStore;
}

namespace quillet::search {

// The find dialog "찾기 (검색)": modeless, fixed in size, above other windows, owned by the main
// window and centred over it when it opens. Made once at start-up and only hidden when closed,
// so that its texts and options keep their values from one opening to the next during a run.
//
// Each press of "다음 찾기" (also Enter, whichever control has the focus) searches from the
// grid's current row (FindNextClip) and makes the clip found the current row through the
// browser, exactly as a click on that row does. "닫기", Esc and the caption's close button hide
// the dialog.
class TFind final : public ui::FixedDialog {
    Q_OBJECT
  public:
    TFind(QWidget* owner, platform::WindowStyler& styler, store::ClipStore& store,
          const browser::ClipList& list, browser::ClipBrowser& browser);

    // The two notices, made after this dialog. Until they are attached a search that ends in
    // one of them just ends.
    void attachNotices(QDialog& selectOneOption, QDialog& cannotFind);

    // Opens the dialog with the focus in the title text, or brings it to the front when it is
    // open already.
    void Open();

    // The find button: one search from the grid's current row. Shows TSelectOneOption when no
    // option is ticked and TCannotfind when nothing further matches, both modally; the current
    // row then stays where it was. Throws StoreError when a content read fails.
    void bsSkinXFormButton1Click();

    // What the controls hold now.
    FindOptions Options() const;

  protected:
    QRect centreArea() const override;

  private:
    store::ClipStore& store_;
    const browser::ClipList& list_;
    browser::ClipBrowser& browser_;
    QDialog* selectOneOption_ = nullptr;
    QDialog* cannotFind_ = nullptr;

    QCheckBox* titleOption_;
    QLineEdit* titleText_;
    QCheckBox* contentOption_;
    QLineEdit* contentText_;
    QRadioButton* down_;
    QRadioButton* up_;
    QCheckBox* matchCase_;
};

}  // namespace quillet::search
