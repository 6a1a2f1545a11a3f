#pragma once

#include <QString>
#include <functional>

#include "ui/FixedDialog.h"

class QLineEdit;
class QPushButton;

namespace quillet::store {
class ClipStore;
struct ClipRow;
}  // namespace quillet::store

namespace quillet::browser {

class ClipList;

// The properties dialog "클립 속성": the title of one clip, which the user may change, and its
// format list, source, time stamp and edit state, read-only but selectable and copyable.
//
// The dialog holds its clip by ID while it is open: captures and screenshots go on meanwhile
// and select their own new clips, and every title write still reaches the clip it was opened
// for. Each change the user makes to the title is stored at once ("update ClipsData set Title
// = ? where ID = ?;") and shown in the grid. "취소" writes back the title found at opening (with
// the statement's second text, also when nothing changed) and closes; "확인", Esc and the
// caption's close button close and keep what was typed. Enter does nothing. Made once, centred
// over its owner at every show.
class TClipProperty : public ui::FixedDialog {
    Q_OBJECT
  public:
    // `repaint` brings the grid up to date after a title changed. Every argument must outlive
    // the dialog.
    TClipProperty(QWidget* parent, platform::WindowStyler& styler, store::ClipStore& store,
                  ClipList& list, std::function<void()> repaint);

    // Fills the fields from `clip` and shows the dialog modally for it; returns when it closed.
    void Open(const store::ClipRow& clip);

    // The ID of the clip the dialog was last opened for.
    qint64 clipId() const { return clipId_; }
    // The title field's text when the dialog was last opened.
    const QString& titleAtOpening() const { return titleAtOpening_; }

    QLineEdit* titleField() const { return fields_[0]; }
    QLineEdit* field(int row) const { return fields_[row]; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

  protected:
    QRect centreArea() const override;

  private:
    void bsSkinEdit1Change(const QString& text);
    void bsSkinXFormButton2Click();
    // Sets the title of the dialog's clip in the list, when the list still holds it.
    void setListTitle(const QString& title);

    store::ClipStore& store_;
    ClipList& list_;
    std::function<void()> repaint_;
    QLineEdit* fields_[5] = {};
    QPushButton* ok_;
    QPushButton* cancel_;
    qint64 clipId_ = 0;
    QString titleAtOpening_;
};

}  // namespace quillet::browser
