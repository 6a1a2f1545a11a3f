/*
 * Connects the clip grid and preview to the clip list, the store and the clipboard. A click on the
 * current row, or a change of row, loads the selected clip's content from the database and shows
 * it in the preview. Unless ShowWithoutCopy is set, the same load also puts that content on the
 * clipboard. ShowWithoutCopy lasts for one completed load. An arrow key sets ArrowKeyPending, so
 * the next load waits first. Edits in the preview are written to the database and to the
 * clipboard.
 */
#include "ClipBrowser.h"

#include "ClipGrid.h"
#include "ClipGridModel.h"
#include "ClipList.h"
#include "ClipPreview.h"
#include "capture/ClipboardWriter.h"
#include "store/ClipStore.h"

namespace quillet::browser {

namespace {
// How long the selection handler waits after an arrow key, so that a held key loads only the
// row where the selection comes to rest.
constexpr int kArrowKeyWaitMs = 200;
}  // namespace

ClipBrowser::ClipBrowser(store::ClipStore& store, ClipList& list, ClipGridModel& model,
                         ClipGrid& grid, ClipPreview& preview, capture::ClipboardWriter& clipboard,
                         WaitFunction wait, CountTextSink countText, QObject* parent)
    : QObject(parent),
      store_(store),
      list_(list),
      model_(model),
      grid_(grid),
      preview_(preview),
      clipboard_(clipboard),
      wait_(std::move(wait)),
      countText_(std::move(countText)) {
    connect(&grid_, &ClipGrid::rowClicked, this, [this](qsizetype row) {
        // A click on the row that is already current reloads it; any other row goes through
        // SetCurrentRow.
        if (row == list_.CurrentRow())
            bsSkinStringGrid1Click();
        else
            SetCurrentRow(row);
    });
    connect(&grid_, &ClipGrid::moveRequested, this, &ClipBrowser::SetCurrentRow);
    connect(&grid_, &ClipGrid::arrowKeyPressed, this, [this] { ArrowKeyPending = true; });
    connect(&preview_, &ClipPreview::textEditedByUser, this, &ClipBrowser::bsSkinMemo1Change);
    connect(&preview_, &ClipPreview::copyMemoRequested, this, &ClipBrowser::CopyMemoText);
    connect(&preview_, &ClipPreview::imageModeClicked, this, &ClipBrowser::bsSkinStringGrid1Click);
    Repaint();
}

void ClipBrowser::bsSkinStringGrid1Click() {
    const qsizetype startRow = list_.CurrentRow();
    // Waits only after an arrow key; a mouse click loads at once.
    if (ArrowKeyPending)
        wait_(kArrowKeyWaitMs);
    // The flag is cleared even when the checks below return early.
    ArrowKeyPending = false;
    // A move during the wait started a run of its own, which shows that row instead.
    if (list_.CurrentRow() != startRow || list_.isEmpty() || !store_.isOpen())
        return;

    const store::ClipRow clip = *list_.SelectedClip();
    // Formats other than text and image show nothing and copy nothing.
    if (clip.DataFormat == store::kTextClip) {
        const store::ClipContent content =
            store_.database().ReadClipContent(clip.ID, clip.DataFormat);
        preview_.showText(content.text);
        if (!ShowWithoutCopy)
            clipboard_.writeText(content.text);
    } else if (clip.DataFormat == store::kImageClip) {
        const store::ClipContent content =
            store_.database().ReadClipContent(clip.ID, clip.DataFormat);
        const QImage image = preview_.showImage(content.bytes);
        if (!ShowWithoutCopy)
            clipboard_.writeImage(image);
    }
    // Cleared after every load that gets past the checks, whatever the format. After an early
    // return it stays set.
    ShowWithoutCopy = false;
}

void ClipBrowser::SetCurrentRow(qsizetype gridRow) {
    // If the list refuses the row, nothing is redrawn or loaded.
    if (!list_.SetCurrentRow(gridRow))
        return;
    grid_.showCurrentRow(gridRow);
    Repaint();
    bsSkinStringGrid1Click();
}

void ClipBrowser::SelectNewestClip() {
    // Set before the move, so the load that follows shows the newest clip without writing it to
    // the clipboard.
    ShowWithoutCopy = true;
    if (list_.CurrentRow() != ClipList::kNewestRow)
        SetCurrentRow(ClipList::kNewestRow);
    else
        bsSkinStringGrid1Click();
}

void ClipBrowser::Repaint() {
    model_.refresh();
    grid_.showCurrentRow(list_.CurrentRow());
    grid_.viewport()->update();
    countText_(list_.ClipCountText());
}

void ClipBrowser::bsSkinMemo1Change(const QString& text) {
    store::ClipRow* clip = list_.SelectedClip();
    if (!clip || !store_.isOpen())
        return;
    store_.database().UpdateClipContent(clip->ID, text);
    // Size is the text's length in UTF-16 units. Repaint then refreshes the grid and the count
    // text.
    clip->Modified = 1;
    clip->Size = qint32(text.size());
    Repaint();
    clipboard_.writeText(text);
}

void ClipBrowser::CopyMemoText() {
    // With no clip there is only the notice text in the memo; that is nobody's clip.
    if (list_.isEmpty())
        return;
    clipboard_.writeText(preview_.memoText());
}

}  // namespace quillet::browser
