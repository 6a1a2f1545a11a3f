// The commands on clips against a real store: what each does to the store, the list, the grid,
// the preview and the clipboard, and the properties dialog holding its clip while captures go on.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include "browser/ClipBrowser.h"
#include "browser/ClipCommands.h"
#include "browser/ClipExport.h"
#include "browser/ClipGrid.h"
#include "browser/ClipGridModel.h"
#include "browser/ClipList.h"
#include "browser/ClipPreview.h"
#include "browser/TClipProperty.h"
#include "browser/THasLock.h"
#include "capture/BmpEncoder.h"
#include "capture/ClipboardWriter.h"
#include "platform/ClipboardWriter.h"
#include "platform/fake/FakePlatform.h"
#include "store/ClipStore.h"
#include "store/StoreError.h"
#include "support/ModalWatcher.h"
#include "support/TestDatabase.h"
#include "ui/FileChooser.h"

namespace quillet::browser {
namespace {

using test::ModalWatcher;
using namespace Qt::StringLiterals;

// The system clipboard as the program writes it: every operation in order, "text:<text>",
// "image" or "clear".
class RecordingClipboard final : public platform::ClipboardWriter {
  public:
    // Each text write is logged with a "text:" prefix, so an empty text still leaves the entry
    // "text:", which the empty-clip test expects.
    void writeText(std::string utf8) override {
        log << QStringLiteral("text:") + QString::fromStdString(utf8);
    }
    // Only the fact of an image write is logged; its picture is dropped, so tests compare the
    // order of writes, not the pixels.
    void writeImage(platform::ClipboardPicture) override { log << QStringLiteral("image"); }
    void clear() override { log << QStringLiteral("clear"); }
    // Handing clipboard ownership to another party logs nothing, so these calls never show up in a
    // test's expected log.
    void takeOverText(platform::ClipboardOwnerGone, std::string) override {}
    void takeOverImage(platform::ClipboardOwnerGone, platform::ClipboardPicture) override {}

    // Tests clear this after Load, so the comparison covers only what the command under test
    // wrote.
    QStringList log;
};

// One clip of a test store: its text and whether it is locked.
struct Clip {
    QString text;
    // InsertText stores this as the Lock column, 1 for true and 0 for false.
    bool locked = false;
};

// Members are built in declaration order and destroyed in reverse, and each one takes references
// to those above it. The model needs the list, the grid needs both, and the browser, dialogs and
// commands need the store, list, preview and writer. Moving a member above one it depends on would
// hand it an object not yet built.
class ClipCommandsTest : public ::testing::Test {
  protected:
    // Each test gets a new database file in its own temporary folder, so the store's IDs start at
    // 1 and nothing carries over between tests.
    void SetUp() override {
        // The path is kept so a failed switch can be checked to leave the store on this file.
        path = dir.filePath(QStringLiteral("ClipsData.db"));
        test::MakeClipDatabase(path);
        store.Open(path);
        // Gives the commands the properties dialog and the lock warning dialog that the delete and
        // properties commands open.
        commands.attachDialogs(properties, hasLock);
    }

    // Stores the clips, oldest first, and loads the list as start-up does; the grid shows it.
    void Load(const std::vector<Clip>& clips) {
        // Inserting in the given order numbers the clips 1, 2, 3…, so the first clip of the vector
        // is the oldest and sits at list index 0.
        for (const Clip& clip : clips)
            InsertText(clip.text, clip.locked);
        // Fill reads every stored row into the list. A clip inserted straight into the store
        // before Load, as the export tests do, is therefore listed too.
        list.Fill(store.database());
        browser.Repaint();
        grid.resize(400, 300);
        // The grid is given a size and shown so focus and key events reach real widgets.
        grid.show();
    }

    // Returns the ID the store assigned. The title is the whole text, and Size is its length in
    // UTF-16 units, e.g. 1 for "a".
    qint64 InsertText(const QString& text, bool locked = false) {
        store::ClipRow row;
        row.DataFormat = store::kTextClip;
        row.Title = text;
        row.Size = qint32(text.size());
        row.Lock = locked ? 1 : 0;
        return store.database().InsertClip(row, text);
    }

    // A producer's new clip, as a capture adds it: stored, listed, selected without copying.
    qint64 Capture(const QString& text) {
        // The clip goes into the store first so its row carries the real ID. It is then appended
        // to the list without a full refill, and the newest row is selected.
        store::ClipRow row;
        row.DataFormat = store::kTextClip;
        row.Title = text;
        // Only the ID comes back from InsertText's own row; this row is the one appended, so list
        // and store agree on the ID.
        row.ID = InsertText(text);
        list.Append(row);
        browser.Repaint();
        browser.SelectNewestClip();
        return row.ID;
    }

    // "ID:Title:Lock" of every stored row, oldest first.
    QStringList StoredRows() {
        // Reads straight from the connection, not through the store's API, so checks see what is
        // really stored. A clip "a" inserted first and unlocked reads "1:a:0".
        QStringList rows;
        sqlite3* db = store.database().nativeHandle();
        sqlite3_stmt* s = nullptr;
        // A length of -1 makes SQLite read the statement up to its terminating NUL.
        sqlite3_prepare_v2(db, "select ID, Title, Lock from ClipsData order by ID", -1, &s,
                           nullptr);
        // Titles are read as UTF-16 so text outside ASCII round-trips into QString unchanged.
        while (sqlite3_step(s) == SQLITE_ROW)
            rows << QStringLiteral("%1:%2:%3")
                        .arg(sqlite3_column_int64(s, 0))
                        .arg(QString::fromUtf16(
                            static_cast<const char16_t*>(sqlite3_column_text16(s, 1))))
                        .arg(sqlite3_column_int(s, 2));
        sqlite3_finalize(s);
        return rows;
    }

    // Titles of the list, newest first, as the grid shows them.
    QStringList GridTitles() const {
        // List index 0 holds the oldest clip, so walking backwards gives the grid's newest-first
        // order. A list of a, b, c yields c, b, a.
        QStringList titles;
        for (qsizetype i = list.count() - 1; i >= 0; --i)
            titles << list.at(i).Title;
        return titles;
    }

    QPlainTextEdit* Memo() { return preview.previewMemo(); }

    // Declared first, so it is destroyed last, after the store that holds its file open.
    QTemporaryDir dir;
    QString path;
    store::ClipStore store;
    ClipList list;
    ClipGridModel model{list};
    ClipGrid grid{list, model};
    ClipPreview preview;
    RecordingClipboard clipboard;
    QString countText;
    capture::ClipboardWriter writer{clipboard};
    // The last callback receives the count text. Both the browser and the commands write it into
    // countText, so tests see whichever came last.
    ClipBrowser browser{
        store,   list,   model,      grid,
        preview, writer, [](int) {}, [this](const QString& text) { countText = text; }};
    platform::fake::FakeWindowStyler styler;
    THasLock hasLock{nullptr, styler};
    // The callback repaints the browser, so a title edited in the dialog shows in the grid right
    // away.
    TClipProperty properties{nullptr, styler, store, list, [this] { browser.Repaint(); }};
    QStringList sounds;
    QString status;
    // Kept optional so a test can tell "never set" (nullopt) apart from "set to an empty text"
    // (QString()). The failed switch and several delete cases depend on this difference.
    std::optional<QString> lastClipText;
    // Each chooser the commands ask for is recorded so tests can check its mode, title, filter,
    // suffix and initial name.
    std::vector<const ui::FileChooser*> choosers;
    // Returned as the chooser's answer; an empty value plays the part of a cancelled dialog.
    QString chosenFile;
    // The braced callbacks receive, in order: the last clip text, a sound file name, the status
    // bar text and the count text.
    ClipCommands commands{store,
                          list,
                          browser,
                          preview,
                          writer,
                          {[this](const QString& text) { lastClipText = text; },
                           [this](const QString& file) { sounds << file; },
                           [this](const QString& text) { status = text; },
                           [this](const QString& text) { countText = text; }},
                          [this](const ui::FileChooser& chooser) {
                              choosers.push_back(&chooser);
                              return chosenFile;
                          }};
};

// The delete command's cases, in the order it tests them.
struct DeleteCase {
    const char* name;
    std::vector<Clip> clips;  // oldest first
    // A grid row counted from 1, where row 1 is the newest clip. With three clips, row 3 is list
    // index 0.
    qsizetype selectedRow;
    // Whether the locked-clip warning dialog should appear instead of a deletion.
    bool warns;
    QStringList titlesAfter;  // newest first
    qsizetype rowAfter;
    QString clipboardAfter;  // the last clipboard write, empty for none
    // nullopt means the command must not touch the last clip text at all.
    std::optional<QString> lastClipText;
};

class DeleteTest : public ClipCommandsTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteTest, DeletesAsItsCaseSays) {
    const DeleteCase& c = GetParam();
    // Fatal mode stops the test on the first inconsistent signal the model emits while rows are
    // removed.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    Load(c.clips);
    browser.SetCurrentRow(c.selectedRow);
    // Taken before the command so the locked cases can prove the store did not change.
    const QStringList rowsBefore = StoredRows();
    clipboard.log.clear();

    QString warning;
    // Records the dialog's title and presses Return to dismiss it, so the modal call inside the
    // command returns and the test goes on.
    ModalWatcher watcher([&](QWidget* dialog) {
        warning = dialog->windowTitle();
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    commands.DeleteSelectedClips1Click();

    EXPECT_EQ(watcher.seen(), c.warns);
    EXPECT_EQ(GridTitles(), c.titlesAfter);
    EXPECT_EQ(list.CurrentRow(), c.rowAfter);
    EXPECT_EQ(lastClipText, c.lastClipText);
    // A warning means nothing was deleted: the store, clipboard and sounds are all as before, and
    // the lock dialog is left hidden.
    if (c.warns) {
        EXPECT_EQ(warning, QStringLiteral("클립은 잠겨 있습니다!"));
        EXPECT_FALSE(hasLock.isVisible());
        EXPECT_EQ(StoredRows(), rowsBefore);
        EXPECT_TRUE(clipboard.log.isEmpty());
        EXPECT_TRUE(sounds.isEmpty());
        return;
    }
    // Deleting from an empty list plays no sound and writes nothing to the clipboard.
    if (c.clips.empty()) {
        EXPECT_TRUE(sounds.isEmpty());
        EXPECT_TRUE(clipboard.log.isEmpty());
        return;
    }
    // Each deletion that goes through plays the same sound, whether it removed one row or cleared
    // the only clip.
    EXPECT_EQ(sounds, QStringList{QStringLiteral("clearall.wav")});
    EXPECT_EQ(StoredRows().size(), c.titlesAfter.size());
    // With no expected write (the only-clip case), the log is joined into the failure message so a
    // stray write is shown.
    if (c.clipboardAfter.isEmpty()) {
        EXPECT_TRUE(clipboard.log.isEmpty()) << clipboard.log.join(u',').toStdString();
    } else {
        ASSERT_FALSE(clipboard.log.isEmpty());
        // The clipboard's last write and the preview both carry the text of the clip that now sits
        // in the selected row.
        EXPECT_EQ(clipboard.log.last(), QStringLiteral("text:") + c.clipboardAfter);
        EXPECT_EQ(Memo()->toPlainText(), c.clipboardAfter);
    }
    // The count shown must be the list's own text for its new size.
    EXPECT_EQ(countText, list.ClipCountText());
}

// Cases are traced in grid order, newest first. MiddleRow stores e, d, c, b, a, so the grid reads
// a, b, c, d, e and row 2 is b. Deleting b leaves a, c, d, e; row 2 now holds c, which is written
// to the clipboard. Row 1 is unchanged, so the last clip text stays unset. In NewestRow, row 1
// loses a and shows b, which becomes both the clipboard text and the last clip text.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeleteTest,
    ::testing::Values(
        DeleteCase{"LockedClip",
                   {{u"a"_s}, {u"b"_s, true}, {u"c"_s}},
                   2,
                   true,
                   {u"c"_s, u"b"_s, u"a"_s},
                   2,
                   {},
                   std::nullopt},
        DeleteCase{
            "LockedOnlyClip", {{u"only"_s, true}}, 1, true, {u"only"_s}, 1, {}, std::nullopt},
        // The only clip goes by clear-all, without a question.
        DeleteCase{"OnlyClip", {{u"only"_s}}, 1, false, {}, 1, {}, QString()},
        DeleteCase{"MiddleRow",
                   {{u"e"_s}, {u"d"_s}, {u"c"_s}, {u"b"_s}, {u"a"_s}},
                   2,
                   false,
                   {u"a"_s, u"c"_s, u"d"_s, u"e"_s},
                   2,
                   u"c"_s,
                   std::nullopt},
        // Row 1 then shows the next newest clip, whose text becomes LastClipText.
        DeleteCase{"NewestRow",
                   {{u"c"_s}, {u"b"_s}, {u"a"_s}},
                   1,
                   false,
                   {u"b"_s, u"c"_s},
                   1,
                   u"b"_s,
                   u"b"_s},
        DeleteCase{"LastRow",
                   {{u"c"_s}, {u"b"_s}, {u"a"_s}},
                   3,
                   false,
                   {u"a"_s, u"b"_s},
                   2,
                   u"b"_s,
                   std::nullopt},
        DeleteCase{"EmptyList", {}, 1, false, {}, 1, {}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// With nothing selected by hand, the first delete removes one of the two clips. The second finds
// an only clip and clears all, which is why the clear-all sound plays twice.
TEST_F(ClipCommandsTest, DeletingTheOnlyClipRestartsTheNumbering) {
    Load({{QStringLiteral("a")}, {QStringLiteral("b")}});
    commands.DeleteSelectedClips1Click();
    commands.DeleteSelectedClips1Click();
    EXPECT_TRUE(StoredRows().isEmpty());
    EXPECT_EQ(sounds,
              (QStringList{QStringLiteral("clearall.wav"), QStringLiteral("clearall.wav")}));
    EXPECT_EQ(Memo()->toPlainText(), ClipCommands::NoClipText());
    EXPECT_TRUE(preview.isReadOnly());
    // The next insert gets ID 1, not 3, so clearing restarted the store's numbering.
    EXPECT_EQ(InsertText(QStringLiteral("next")), 1);
}

TEST_F(ClipCommandsTest, ClearAllDeletesLockedClipsTooAndEmptiesEverything) {
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Clip b is locked, yet clear-all must still remove it.
    Load({{QStringLiteral("a")}, {QStringLiteral("b"), true}, {QStringLiteral("c")}});
    browser.SetCurrentRow(3);
    commands.ClearAllClips();

    EXPECT_TRUE(StoredRows().isEmpty());
    EXPECT_TRUE(list.isEmpty());
    // The list's newest ID drops back to 0 along with its rows.
    EXPECT_EQ(list.LastClipID(), 0);
    // Clearing sets the last clip text to empty, not leaving it unset.
    EXPECT_EQ(lastClipText, QString());
    EXPECT_EQ(model.rowCount(), 1);  // the grid's header and one empty row
    EXPECT_EQ(countText, QStringLiteral("Clips: 0 / 0"));
    // The empty state shows the memo with its message and hides the image area.
    EXPECT_FALSE(Memo()->isHidden());
    EXPECT_TRUE(preview.imageScrollBox()->isHidden());
    EXPECT_EQ(Memo()->toPlainText(), QStringLiteral("There is no clip to display."));
    EXPECT_TRUE(preview.isReadOnly());
    EXPECT_EQ(sounds, QStringList{QStringLiteral("clearall.wav")});
    EXPECT_EQ(InsertText(QStringLiteral("next")), 1);

    // The memo takes no typing now.
    Memo()->setFocus();
    // The memo is read-only in the empty state, so these keystrokes leave its message unchanged.
    QTest::keyClicks(Memo(), QStringLiteral("xy"));
    EXPECT_EQ(Memo()->toPlainText(), QStringLiteral("There is no clip to display."));
}

TEST_F(ClipCommandsTest, LockAndUnlockAreStoredAndShown) {
    Load({{QStringLiteral("a")}, {QStringLiteral("b")}});
    // With clips a and b, row 2 is list index 0, which is clip a with ID 1.
    browser.SetCurrentRow(2);
    commands.LockSelectedClips2Click();
    EXPECT_EQ(StoredRows(), (QStringList{QStringLiteral("1:a:1"), QStringLiteral("2:b:0")}));
    EXPECT_EQ(list.at(0).Lock, 1);
    // A second lock on a locked clip keeps the value 1.
    commands.LockSelectedClips2Click();  // locking again writes 1 again
    EXPECT_EQ(list.at(0).Lock, 1);
    commands.UnlockSelectedClips1Click();
    EXPECT_EQ(StoredRows(), (QStringList{QStringLiteral("1:a:0"), QStringLiteral("2:b:0")}));
    EXPECT_EQ(list.at(0).Lock, 0);
    // Locking and unlocking play no sound and leave the status bar empty.
    EXPECT_TRUE(sounds.isEmpty());
    EXPECT_TRUE(status.isEmpty());
}

TEST_F(ClipCommandsTest, FailingLockStatementLeavesTheListAsItWas) {
    Load({{QStringLiteral("a")}});
    // The trigger aborts every update on the table, so the lock statement fails inside SQLite.
    sqlite3_exec(store.database().nativeHandle(),
                 "create trigger refuse before update on ClipsData begin "
                 "select raise(abort, 'refused'); end;",
                 nullptr, nullptr, nullptr);
    EXPECT_THROW(commands.LockSelectedClips2Click(), store::StoreError);
    // The list entry is changed only after the store write succeeds, so the failure leaves Lock at
    // 0.
    EXPECT_EQ(list.at(0).Lock, 0);
}

TEST_F(ClipCommandsTest, EmptyClipIsStoredSelectedAndEditable) {
    Load({{QStringLiteral("a")}, {QStringLiteral("b")}, {QStringLiteral("c")}});
    // Row 3 of three clips is the oldest. After the new clip is created, the selection must move
    // to it at row 1.
    browser.SetCurrentRow(3);
    // The preview starts read-only so the test shows that creating the clip makes it editable.
    preview.setReadOnly(true);
    clipboard.log.clear();

    commands.CreateEmptyClip1Click();

    ASSERT_EQ(list.count(), 4);
    // The new clip is the newest, so it is appended at the end of the list, index 3, with the next
    // ID, 4.
    const store::ClipRow& clip = list.at(3);
    EXPECT_EQ(clip.ID, 4);
    EXPECT_EQ(list.LastClipID(), 4);
    EXPECT_EQ(clip.DataFormat, store::kTextClip);
    EXPECT_EQ(clip.Title, QStringLiteral("Empty Clip"));
    EXPECT_EQ(clip.Source, QStringLiteral("Created by Quillet"));
    EXPECT_EQ(clip.FormatList, QStringLiteral("Text By Quillet"));
    EXPECT_EQ(clip.Size, 0);
    EXPECT_FALSE(clip.TimeStamp.isEmpty());
    sqlite3* db = store.database().nativeHandle();
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db,
                       "select DataFormat, Title, Source, Size, typeof(Content), length(Content), "
                       "Modified, FormatList, Lock from ClipsData where ID = 4",
                       -1, &s, nullptr);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    const auto text = [s](int column) {
        return QString::fromUtf16(static_cast<const char16_t*>(sqlite3_column_text16(s, column)));
    };
    EXPECT_EQ(sqlite3_column_int(s, 0), 1);
    EXPECT_EQ(text(1), QStringLiteral("Empty Clip"));
    EXPECT_EQ(text(2), QStringLiteral("Created by Quillet"));
    EXPECT_EQ(sqlite3_column_int(s, 3), 0);
    // typeof reports "text", so Content holds an empty text rather than NULL.
    EXPECT_EQ(text(4), QStringLiteral("text"));  // an empty text, not NULL
    EXPECT_EQ(sqlite3_column_int(s, 5), 0);
    EXPECT_EQ(sqlite3_column_int(s, 6), 0);
    EXPECT_EQ(text(7), QStringLiteral("Text By Quillet"));
    EXPECT_EQ(sqlite3_column_int(s, 8), 0);
    sqlite3_finalize(s);

    // The clipboard is emptied (a change announced like any other), then the new clip's empty
    // text is written as the program's own.
    EXPECT_EQ(clipboard.log, (QStringList{QStringLiteral("clear"), QStringLiteral("text:")}));
    EXPECT_EQ(list.CurrentRow(), 1);
    EXPECT_EQ(Memo()->toPlainText(), QString());
    EXPECT_FALSE(preview.isReadOnly());
    EXPECT_EQ(lastClipText, QString());
    // Creating a clip plays the ok sound and reports it on the status bar.
    EXPECT_EQ(sounds, QStringList{QStringLiteral("ok.wav")});
    EXPECT_EQ(status, QStringLiteral("Empty Clip Created"));
    EXPECT_EQ(model.index(0, ClipGridModel::TitleColumn).data().toString(),
              QStringLiteral("Empty Clip"));

    // Typing into it writes the clip.
    Memo()->setFocus();
    // Keys typed into the memo are written to the new clip's stored content, here ID 4.
    QTest::keyClicks(Memo(), QStringLiteral("new"));
    EXPECT_EQ(store.database().ReadClipContent(4, store::kTextClip).text, QStringLiteral("new"));
}

TEST_F(ClipCommandsTest, EmptyClipWhoseInsertFailsLeavesNoEntry) {
    Load({{QStringLiteral("a")}});
    // The trigger refuses every insert, so creating the clip fails at the store.
    sqlite3_exec(store.database().nativeHandle(),
                 "create trigger refuse before insert on ClipsData begin "
                 "select raise(abort, 'refused'); end;",
                 nullptr, nullptr, nullptr);
    clipboard.log.clear();
    EXPECT_THROW(commands.CreateEmptyClip1Click(), store::StoreError);
    // Neither the list nor its newest ID changes, and no clipboard write or sound follows, so all
    // of these happen only after a successful insert.
    EXPECT_EQ(list.count(), 1);
    EXPECT_EQ(list.LastClipID(), 1);
    EXPECT_TRUE(clipboard.log.isEmpty());
    EXPECT_TRUE(sounds.isEmpty());
}

TEST_F(ClipCommandsTest, NextAndPreviousStopAtTheEnds) {
    // The grid reads a, b, c, and selection starts at row 1.
    Load({{QStringLiteral("c")}, {QStringLiteral("b")}, {QStringLiteral("a")}});
    clipboard.log.clear();
    // Row 1 is the top, so moving back stays there and writes nothing.
    commands.SelectPreviousClip1Click();
    EXPECT_EQ(list.CurrentRow(), 1);
    EXPECT_TRUE(clipboard.log.isEmpty());
    commands.SelectNextClip1Click();
    commands.SelectNextClip1Click();
    EXPECT_EQ(list.CurrentRow(), 3);
    // Row 3 is the bottom, so moving on stays there and adds no write.
    commands.SelectNextClip1Click();
    EXPECT_EQ(list.CurrentRow(), 3);
    // Only real moves write to the clipboard: row 2 gave b and row 3 gave c.
    EXPECT_EQ(clipboard.log, (QStringList{QStringLiteral("text:b"), QStringLiteral("text:c")}));
    commands.SelectPreviousClip1Click();
    EXPECT_EQ(list.CurrentRow(), 2);
    EXPECT_EQ(clipboard.log.last(), QStringLiteral("text:b"));
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    // A file that cannot be opened yields a marker rather than empty bytes, so it never matches
    // expected content by accident.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

TEST_F(ClipCommandsTest, TextExportWritesCrLfAndNothingMore) {
    // The text mixes LF, CR and CRLF breaks and ends in a break. It is inserted before Load({}),
    // so the fill lists it as the only clip.
    InsertText(QStringLiteral("첫 줄\n둘\r셋\r\n넷\n"));
    Load({});
    chosenFile = dir.filePath(QStringLiteral("out.txt"));
    commands.ExportClip1Click();

    ASSERT_EQ(choosers.size(), 1u);
    const ui::FileChooser& chooser = *choosers.front();
    EXPECT_EQ(chooser.mode(), ui::FileChooser::Mode::Save);
    EXPECT_EQ(chooser.title(), QStringLiteral("선택한 텍스트 클립 내보내기"));
    EXPECT_EQ(chooser.filter(), QStringLiteral("텍스트 파일 (*.txt)"));
    EXPECT_EQ(chooser.defaultSuffix(), QStringLiteral("txt"));
    EXPECT_EQ(chooser.initialName(), QStringLiteral("클립.txt"));
    // Every break kind becomes CRLF, the last one included. The file is the UTF-8 bytes alone,
    // with nothing added before or after.
    EXPECT_EQ(ReadFile(chosenFile), QStringLiteral("첫 줄\r\n둘\r\n셋\r\n넷\r\n").toUtf8());
    // Export leaves the clipboard, the sounds and the status bar alone.
    EXPECT_EQ(clipboard.log.size(), 0);
    EXPECT_TRUE(sounds.isEmpty());
    EXPECT_TRUE(status.isEmpty());
}

TEST_F(ClipCommandsTest, ImageExportIsTheClipsBmp) {
    QImage picture(7, 5, QImage::Format_RGB32);
    picture.fill(QColor(1, 2, 3));
    // A single different pixel at the top right corner makes the file match only if pixel order is
    // kept.
    picture.setPixelColor(6, 0, QColor(200, 100, 50));
    const QByteArray bmp = capture::EncodeBmp(picture);
    store::ClipRow row;
    row.DataFormat = store::kImageClip;
    row.Size = qint32(bmp.size());
    store.database().InsertClipboardImage(row, bmp);
    Load({});
    chosenFile = dir.filePath(QStringLiteral("그림.bmp"));
    commands.ExportClip1Click();

    ASSERT_EQ(choosers.size(), 1u);
    EXPECT_EQ(choosers.front()->title(), QStringLiteral("선택한 이미지 클립 내보내기"));
    EXPECT_EQ(choosers.front()->filter(), QStringLiteral("이미지 파일 (*.bmp)"));
    EXPECT_EQ(choosers.front()->defaultSuffix(), QStringLiteral("bmp"));
    EXPECT_EQ(choosers.front()->initialName(), QStringLiteral("클립.bmp"));
    // The exported file equals the stored BMP bytes exactly.
    EXPECT_EQ(ReadFile(chosenFile), bmp);
}

TEST_F(ClipCommandsTest, CancelledOrEmptyExportWritesNothing) {
    // With no clips there is nothing to export, so no chooser is asked for.
    commands.ExportClip1Click();  // empty list: no dialog
    EXPECT_TRUE(choosers.empty());
    Load({{QStringLiteral("a")}});
    // An empty answer stands for a cancelled chooser.
    chosenFile.clear();
    commands.ExportClip1Click();
    EXPECT_EQ(choosers.size(), 1u);
    // Only the database file remains, so the cancelled export created nothing.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("ClipsData.db")});
}

TEST_F(ClipCommandsTest, ExportThatCannotBeWrittenFailsAndLeavesWhatWasThere) {
    Load({{QStringLiteral("a")}});
    // A folder takes the chosen name, so the export cannot write a file there.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.txt")));
    chosenFile = dir.filePath(QStringLiteral("folder.txt"));
    EXPECT_THROW(commands.ExportClip1Click(), ExportError);
    EXPECT_TRUE(QFileInfo(chosenFile).isDir());
    // Hidden files are listed too, so no temporary file may be left behind beside the database.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("ClipsData.db")});
}

// The SQL texts run on the store's connection, in order.
class StatementLog {
  public:
    // The callback runs as each statement starts and records its SQL text with ? placeholders, not
    // the bound values. The object's address is handed to SQLite, so it must stay where it is
    // while tracing.
    explicit StatementLog(sqlite3* db) : db_(db) {
        sqlite3_trace_v2(
            db, SQLITE_TRACE_STMT,
            [](unsigned, void* context, void* statement, void*) {
                static_cast<StatementLog*>(context)->texts_
                    << QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(statement)));
                return 0;
            },
            this);
    }
    // Tracing is switched off before the object goes, so SQLite never calls back into a destroyed
    // log.
    ~StatementLog() { sqlite3_trace_v2(db_, 0, nullptr, nullptr); }
    const QStringList& texts() const { return texts_; }

  private:
    sqlite3* db_;
    QStringList texts_;
};

TEST_F(ClipCommandsTest, PropertiesShowTheClipAndWriteEveryTitleChange) {
    Load({{QStringLiteral("older")}, {QStringLiteral("newer")}});
    // With older and newer, row 2 is older, ID 1.
    browser.SetCurrentRow(2);
    // Set only on the list entry, not in the store, so the dialog's fifth field shows what the
    // list holds.
    list.at(0).Modified = 1;
    StatementLog log(store.database().nativeHandle());
    QStringList fields;
    bool readOnly = true;
    ModalWatcher watcher([&](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("클립 속성"));
        // Fields 0 to 4 are read, and fields 1 to 4 must all be read-only.
        for (int row = 0; row < 5; ++row) {
            fields << properties.field(row)->text();
            if (row > 0)
                readOnly = readOnly && properties.field(row)->isReadOnly();
        }
        EXPECT_FALSE(properties.titleField()->isReadOnly());
        QLineEdit* title = properties.titleField();
        title->setFocus();
        title->end(false);
        // Two keystrokes mean two title changes, and each one is written to the store.
        QTest::keyClicks(title, QStringLiteral("!?"));
        // Enter does nothing here.
        QTest::keyClick(title, Qt::Key_Return);
        EXPECT_TRUE(properties.isVisible());
        QTest::mouseClick(properties.okButton(), Qt::LeftButton);
    });
    commands.ClipProperties2Click();

    ASSERT_TRUE(watcher.seen());
    EXPECT_EQ(fields.value(0), QStringLiteral("older"));
    EXPECT_EQ(fields.value(4), QStringLiteral("Modified"));
    EXPECT_TRUE(readOnly);
    // This is checked before StoredRows runs, because its own select would also be logged.
    EXPECT_EQ(log.texts(),
              (QStringList{QStringLiteral("update ClipsData set Title = ? where ID = ?;"),
                           QStringLiteral("update ClipsData set Title = ? where ID = ?;")}));
    EXPECT_EQ(StoredRows(),
              (QStringList{QStringLiteral("1:older!?:0"), QStringLiteral("2:newer:0")}));
    EXPECT_EQ(list.at(0).Title, QStringLiteral("older!?"));
    EXPECT_EQ(model.index(1, ClipGridModel::TitleColumn).data().toString(),
              QStringLiteral("older!?"));
}

// How the dialog is closed after the title was changed, and what title stays.
struct CloseCase {
    // The close function is the way the test shuts the dialog after editing the title.
    const char* name;
    std::function<void(TClipProperty&)> close;
    // The title the store and list must hold after the dialog closes.
    const char* titleAfter;
    // Whether the write-back statement that only Cancel runs was seen.
    bool restoreStatement;
};

class PropertiesCloseTest : public ClipCommandsTest,
                            public ::testing::WithParamInterface<CloseCase> {};

// Captures go on while the dialog is open and select their new clip; the dialog's writes still
// reach the clip it was opened for.
TEST_P(PropertiesCloseTest, KeepsItsClipWhileCapturesGoOn) {
    const CloseCase& c = GetParam();
    Load({{QStringLiteral("mine")}, {QStringLiteral("other")}});
    // Row 2 is mine, ID 1; the dialog opens for that clip.
    browser.SetCurrentRow(2);
    StatementLog log(store.database().nativeHandle());
    ModalWatcher watcher([&](QWidget*) {
        QLineEdit* title = properties.titleField();
        title->setFocus();
        title->end(false);
        QTest::keyClick(title, Qt::Key_A);
        // The capture inserts ID 3 and selects it, so the grid selection is no longer the dialog's
        // clip when b is typed.
        Capture(QStringLiteral("captured meanwhile"));
        EXPECT_EQ(list.CurrentRow(), 1);
        QTest::keyClick(title, Qt::Key_B);
        c.close(properties);
    });
    commands.ClipProperties2Click();

    EXPECT_FALSE(properties.isVisible());
    const QStringList rows = StoredRows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], QStringLiteral("1:") + QLatin1String(c.titleAfter) + QStringLiteral(":0"));
    EXPECT_EQ(rows[1], QStringLiteral("2:other:0"));
    EXPECT_EQ(rows[2], QStringLiteral("3:captured meanwhile:0"));
    EXPECT_EQ(list.at(0).Title, QLatin1String(c.titleAfter));
    EXPECT_EQ(list.at(2).Title, QStringLiteral("captured meanwhile"));
    // The write-back statement has two spaces before "where". That difference alone tells it apart
    // from the per-keystroke update.
    EXPECT_EQ(log.texts().contains(QStringLiteral("update ClipsData set Title = ?  where ID = ?;")),
              c.restoreStatement);
}

// Only Cancel writes the original title mine back. Ok, Escape and the close button all keep
// mineab.
INSTANTIATE_TEST_SUITE_P(
    Ways, PropertiesCloseTest,
    ::testing::Values(
        CloseCase{"Ok", [](TClipProperty& d) { QTest::mouseClick(d.okButton(), Qt::LeftButton); },
                  "mineab", false},
        CloseCase{"Cancel",
                  [](TClipProperty& d) { QTest::mouseClick(d.cancelButton(), Qt::LeftButton); },
                  "mine", true},
        CloseCase{"Escape",
                  [](TClipProperty& d) { QTest::keyClick(d.titleField(), Qt::Key_Escape); },
                  "mineab", false},
        CloseCase{"CloseButton", [](TClipProperty& d) { d.close(); }, "mineab", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Cancel writes the title back even though it never changed, giving exactly one statement.
TEST_F(ClipCommandsTest, CancelWritesTheTitleBackEvenWhenNothingChanged) {
    Load({{QStringLiteral("same")}});
    StatementLog log(store.database().nativeHandle());
    ModalWatcher watcher(
        [&](QWidget*) { QTest::mouseClick(properties.cancelButton(), Qt::LeftButton); });
    commands.ClipProperties2Click();
    // Checked before StoredRows, whose select would join the log.
    EXPECT_EQ(log.texts(),
              QStringList{QStringLiteral("update ClipsData set Title = ?  where ID = ?;")});
    EXPECT_EQ(StoredRows(), QStringList{QStringLiteral("1:same:0")});
}

TEST_F(ClipCommandsTest, PropertiesOnAnEmptyListShowNothing) {
    Load({});
    // Closes any dialog that does appear, so a wrong showing cannot block the test.
    ModalWatcher watcher([](QWidget* dialog) { dialog->close(); });
    commands.ClipProperties2Click();
    // Gives a dialog time to appear before the test concludes that none was shown.
    QTest::qWait(30);
    EXPECT_FALSE(watcher.seen());
}

TEST_F(ClipCommandsTest, SwitchListsTheOtherFileAndPutsItsNewestClipOnTheClipboard) {
    Load({{QStringLiteral("here")}});
    const QString other = dir.filePath(QStringLiteral("other.db"));
    test::MakeClipDatabase(other);
    {
        // The second store is closed at the end of this block, before the switch opens the same
        // file.
        store::ClipStore second;
        second.Open(other);
        store::ClipRow row;
        row.DataFormat = store::kTextClip;
        row.Title = QStringLiteral("older there");
        // Inserted older first, so the newest clip there has ID 2.
        second.database().InsertClip(row, QStringLiteral("older there"));
        row.Title = QStringLiteral("newest there");
        second.database().InsertClip(row, QStringLiteral("newest there"));
    }
    preview.setReadOnly(false);
    clipboard.log.clear();
    commands.SwitchDatabase(other);

    EXPECT_EQ(store.path(), other);
    EXPECT_EQ(GridTitles(),
              (QStringList{QStringLiteral("newest there"), QStringLiteral("older there")}));
    EXPECT_EQ(list.LastClipID(), 2);
    EXPECT_EQ(list.CurrentRow(), 1);
    EXPECT_EQ(lastClipText, QStringLiteral("newest there"));
    // The switch writes only the newest clip of the new file to the clipboard.
    EXPECT_EQ(clipboard.log, QStringList{QStringLiteral("text:newest there")});
    EXPECT_EQ(Memo()->toPlainText(), QStringLiteral("newest there"));
    EXPECT_EQ(countText, QStringLiteral("Clips: 2"));
    EXPECT_EQ(sounds, QStringList{QStringLiteral("loadall.wav")});
    // The model is rebuilt for the new file's two clips.
    EXPECT_EQ(model.rowCount(), 2);
}

TEST_F(ClipCommandsTest, SwitchToAnEmptyFileShowsTheEmptyState) {
    Load({{QStringLiteral("here")}});
    const QString other = dir.filePath(QStringLiteral("empty.db"));
    test::MakeClipDatabase(other);
    commands.SwitchDatabase(other);
    EXPECT_TRUE(list.isEmpty());
    // An empty file sets the last clip text to empty rather than leaving it unset.
    EXPECT_EQ(lastClipText, QString());
    EXPECT_EQ(Memo()->toPlainText(), ClipCommands::NoClipText());
    EXPECT_TRUE(preview.isReadOnly());
    EXPECT_EQ(countText, QStringLiteral("Clips: 0"));
}

TEST_F(ClipCommandsTest, FailedSwitchLeavesEverythingAsItWas) {
    Load({{QStringLiteral("kept")}});
    // Clicks the grid before the switch, so the preview's state is set before it is compared
    // afterwards.
    browser.bsSkinStringGrid1Click();
    const QString junk = dir.filePath(QStringLiteral("junk.db"));
    QFile file(junk);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Bytes that are not a SQLite file make opening it fail.
    file.write(QByteArray(4096, 'j'));
    file.close();
    clipboard.log.clear();
    try {
        commands.SwitchDatabase(junk);
        // Reached only if the switch did not throw.
        FAIL() << "the switch went through";
    } catch (const store::StoreError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("file is not a database"));
    }
    // The store still points at the first file, and nothing else changed.
    EXPECT_EQ(store.path(), path);
    EXPECT_EQ(GridTitles(), QStringList{QStringLiteral("kept")});
    EXPECT_EQ(Memo()->toPlainText(), QStringLiteral("kept"));
    EXPECT_TRUE(clipboard.log.isEmpty());
    EXPECT_TRUE(sounds.isEmpty());
    EXPECT_FALSE(lastClipText.has_value());
    // The next clip is stored where the list is.
    EXPECT_EQ(Capture(QStringLiteral("after")), 2);
}

}  // namespace
}  // namespace quillet::browser
