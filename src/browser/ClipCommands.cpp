#include "ClipCommands.h"

#include "BmpImage.h"
#include "ClipBrowser.h"
#include "ClipExport.h"
#include "ClipList.h"
#include "ClipPreview.h"
#include "TClipProperty.h"
#include "THasLock.h"
#include "capture/BmpEncoder.h"
#include "capture/ClipboardWriter.h"
#include "store/ClipStore.h"
#include "store/DateTimeText.h"
#include "ui/FileChooser.h"

namespace quillet::browser {

namespace {

const ui::FileChooser& TextExportChooser() {
    static const ui::FileChooser chooser(
        ui::FileChooser::Mode::Save, QStringLiteral("선택한 텍스트 클립 내보내기"),
        QStringLiteral("텍스트 파일 (*.txt)"), QStringLiteral("*.TXT"), QStringLiteral("txt"),
        QStringLiteral("클립.txt"));
    return chooser;
}

const ui::FileChooser& ImageExportChooser() {
    static const ui::FileChooser chooser(
        ui::FileChooser::Mode::Save, QStringLiteral("선택한 이미지 클립 내보내기"),
        QStringLiteral("이미지 파일 (*.bmp)"), QStringLiteral("*.bmp"), QStringLiteral("bmp"),
        QStringLiteral("클립.bmp"));
    return chooser;
}

}  // namespace

ClipCommands::ClipCommands(store::ClipStore& store, ClipList& list, ClipBrowser& browser,
                           ClipPreview& preview, capture::ClipboardWriter& clipboard,
                           CommandOutlets outlets, ChooseFile chooseFile, QObject* parent)
    : QObject(parent),
      store_(store),
      list_(list),
      browser_(browser),
      preview_(preview),
      clipboard_(clipboard),
      outlets_(std::move(outlets)),
      chooseFile_(std::move(chooseFile)) {}

void ClipCommands::attachDialogs(TClipProperty& properties, THasLock& hasLock) {
    properties_ = &properties;
    hasLock_ = &hasLock;
}

void ClipCommands::LockSelectedClips2Click() {
    SetSelectedLock(1);
}

void ClipCommands::UnlockSelectedClips1Click() {
    SetSelectedLock(0);
}

void ClipCommands::SetSelectedLock(int lock) {
    store::ClipRow* clip = list_.SelectedClip();
    if (!clip)
        return;
    // The statement first: when it fails, the list keeps showing what the store holds.
    store_.database().UpdateClipLock(clip->ID, lock == 1);
    clip->Lock = lock;
    browser_.Repaint();
}

void ClipCommands::DeleteSelectedClips1Click() {
    const store::ClipRow* clip = list_.SelectedClip();
    if (!clip)
        return;
    if (clip->Lock == 1) {
        if (hasLock_)
            hasLock_->exec();
        return;
    }
    if (list_.count() == 1) {
        ClearAllClips();
        return;
    }
    store_.database().DeleteClip(clip->ID);
    // When the deleted clip was in the last row, the row above becomes current; the selection
    // handler below shows whichever clip the current row holds now.
    (void)list_.RemoveSelected();
    outlets_.playSound(QStringLiteral("clearall.wav"));
    browser_.Repaint();
    browser_.bsSkinStringGrid1Click();
    if (list_.CurrentRow() == ClipList::kNewestRow) {
        const store::ClipRow& newest = list_.at(list_.count() - 1);
        // The handler has just put this text on the clipboard; it is read from the store rather
        // than back from the clipboard, whose owner is this very program.
        if (newest.DataFormat == store::kTextClip)
            outlets_.setLastClipText(
                store_.database().ReadClipContent(newest.ID, newest.DataFormat).text);
    }
}

void ClipCommands::CreateEmptyClip1Click() {
    if (!store_.isOpen())
        return;
    outlets_.setLastClipText(QString());
    preview_.setReadOnly(false);
    store::ClipRow row;
    row.DataFormat = store::kTextClip;
    row.Title = QStringLiteral("Empty Clip");
    row.Source = QStringLiteral("Created by Quillet");
    row.Size = 0;
    row.TimeStamp = store::DateTimeText();
    row.Modified = 0;
    row.FormatList = QStringLiteral("Text By Quillet");
    row.Lock = 0;
    // The insert takes the clock again. The clip joins the list only once it has its row, so
    // that a failed insert leaves no entry whose later edits would reach no row.
    store::ClipRow inserted = row;
    inserted.TimeStamp = store::DateTimeText();
    row.ID = store_.database().InsertClip(inserted, QString());
    list_.Append(std::move(row));
    clipboard_.clear();
    if (list_.CurrentRow() == ClipList::kNewestRow)
        browser_.bsSkinStringGrid1Click();
    else
        browser_.SetCurrentRow(ClipList::kNewestRow);
    browser_.Repaint();
    outlets_.playSound(QStringLiteral("ok.wav"));
    outlets_.showStatus(QStringLiteral("Empty Clip Created"));
}

void ClipCommands::ExportClip1Click() {
    const store::ClipRow* selected = list_.SelectedClip();
    if (!selected)
        return;
    // Captures go on while the file dialog is open; the clip is the one selected now.
    const qint64 id = selected->ID;
    const qint32 dataFormat = selected->DataFormat;
    if (dataFormat == store::kTextClip) {
        const QString path = chooseFile_(TextExportChooser());
        if (path.isEmpty())
            return;
        const QString text = store_.database().ReadClipContent(id, dataFormat).text;
        WriteExportFile(path, ExportTextBytes(text, LocaleCodeset()));
    } else if (dataFormat == store::kImageClip) {
        const QString path = chooseFile_(ImageExportChooser());
        if (path.isEmpty())
            return;
        const QByteArray bmp = store_.database().ReadClipContent(id, dataFormat).bytes;
        WriteExportFile(path, capture::EncodeBmp(DecodeBmp(bmp)));
    }
}

void ClipCommands::SelectNextClip1Click() {
    if (list_.CurrentRow() < list_.count())
        browser_.SetCurrentRow(list_.CurrentRow() + 1);
}

void ClipCommands::SelectPreviousClip1Click() {
    if (list_.CurrentRow() > ClipList::kNewestRow)
        browser_.SetCurrentRow(list_.CurrentRow() - 1);
}

void ClipCommands::ClipProperties2Click() {
    const store::ClipRow* clip = list_.SelectedClip();
    if (!clip || !properties_)
        return;
    properties_->Open(*clip);
}

void ClipCommands::ClearAllClips() {
    (void)list_.Clear();
    outlets_.setLastClipText(QString());
    try {
        store_.DeleteAllClipRows();
    } catch (...) {
        // The list is empty already; the grid shows so too.
        browser_.Repaint();
        throw;
    }
    ShowEmptyPreview();
    browser_.Repaint();
    outlets_.playSound(QStringLiteral("clearall.wav"));
}

void ClipCommands::SwitchDatabase(const QString& path) {
    // The new file's clips are read before the store moves to it: a file that cannot be
    // listed leaves the store, the list and the preview as they were.
    ClipList loaded;
    QString newestText;
    store_.UseDatabase(path, [&](store::ClipDatabase& database) {
        loaded.Fill(database);
        if (loaded.isEmpty())
            return;
        const store::ClipRow& newest = loaded.at(loaded.count() - 1);
        if (newest.DataFormat == store::kTextClip)
            newestText = database.ReadClipContent(newest.ID, newest.DataFormat).text;
    });
    list_ = std::move(loaded);
    outlets_.setLastClipText(newestText);
    ShowEmptyPreview();
    browser_.Repaint();
    browser_.bsSkinStringGrid1Click();
    browser_.Repaint();
    outlets_.showCountText(QStringLiteral("Clips: ") + QString::number(list_.count()));
    outlets_.playSound(QStringLiteral("loadall.wav"));
}

void ClipCommands::ShowEmptyPreview() {
    preview_.showNotice(NoClipText());
}

}  // namespace quillet::browser
