// Every entry point of the clip commands runs its command: main menu, grid menu, tool bar and
// grid keys; the clear-all confirmation; backup and switch through the real file dialogs.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "app/AppWindows.h"
#include "app/DatabaseCommands.h"
#include "app/TClearAllF.h"
#include "app/TQuilletMain.h"
#include "browser/ClipBrowser.h"
#include "browser/ClipCommands.h"
#include "browser/ClipGrid.h"
#include "browser/ClipGridMenu.h"
#include "browser/ClipPreview.h"
#include "platform/fake/FakePlatform.h"
#include "store/ClipDatabase.h"
#include "store/StoreError.h"
#include "support/ModalWatcher.h"
#include "support/TestDatabase.h"

namespace quillet::app {
namespace {

using test::ModalWatcher;

// Fixture with a store of three text clips "a", "b" and "c" in a temporary folder, and the fake
// platform the windows start on. Tests still use the fakes' parts (clipboard reader, change
// notifier, sound player) after Start has handed the platform over.
class WiringTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The database file is made and filled before Start, so the windows open a store that
        // already lists the three clips.
        test::MakeClipDatabase(file(QStringLiteral("ClipsData.db")));
        auto db = store::ClipDatabase::OpenClipDatabase(file(QStringLiteral("ClipsData.db")));
        // Inserted in this order, "c" is the newest, so the clip list reads c, b, a, rows 1 to 3
        // counted from the newest.
        for (const char* text : {"a", "b", "c"}) {
            store::ClipRow row;
            row.DataFormat = store::kTextClip;
            row.Title = QLatin1String(text);
            db.InsertClip(row, QLatin1String(text));
        }
    }

    // Each file a test makes lives in the fixture's own temporary folder, which is removed with
    // the fixture.
    QString file(const QString& name) const { return dir.filePath(name); }

    TQuilletMain& Start() {
        // take moves the fake parts into the Platform the windows run on. The fixture keeps that
        // Platform in a member declared before windows, so the windows are destroyed first.
        platform = fakes.take();
        // The folder is passed as a prefix ending in '/', so the ClipsData.db that SetUp made is
        // the store the windows open.
        windows = std::make_unique<AppWindows>(*platform, dir.path() + QLatin1Char('/'));
        return *windows->main;
    }

    // A text the fake clipboard offers, captured as a new clip.
    void Copy(const char* text) {
        // Setting the text captures nothing by itself: the watcher reads the reader only when the
        // change is delivered, so the text must be set first.
        fakes.clipboardReader->setText(text);
        fakes.clipboardChanges->deliver();
    }

    QStringList Titles() const {
        QStringList titles;
        // Index 0 of the list holds the oldest clip. Walking back from the end gives the titles
        // newest first, in the same order as the rows the cases count.
        const browser::ClipList& list = windows->main->clips();
        for (qsizetype i = list.count() - 1; i >= 0; --i)
            titles << list.at(i).Title;
        return titles;
    }

    QTemporaryDir dir;
    platform::fake::FakePlatform fakes;
    // Empty until Start; owns the platform built from fakes.
    std::unique_ptr<platform::Platform> platform;
    // Declared last, so it is destroyed before the platform its windows use.
    std::unique_ptr<AppWindows> windows;
};

// Triggers the main-window action with this object name. The name must be one the main window has,
// because the result is used without a check.
void MainItem(TQuilletMain& main, const char* name) {
    main.menuItem(QLatin1String(name))->trigger();
}

void GridItem(TQuilletMain& main, const char* name) {
    // The same for the grid's context menu, whose object names differ from the main menu's;
    // GridMenuHasItsItemsInOrder lists them.
    main.grid().contextMenu().item(QLatin1String(name))->trigger();
}

// Clicks the button in the first tool bar whose tooltip is tip. When no tooltip matches, a failure
// is recorded and the test goes on.
void ToolButton(TQuilletMain& main, const char16_t* tip) {
    for (QToolButton* button : main.findChildren<QToolBar*>().front()->findChildren<QToolButton*>())
        if (button->toolTip() == QString::fromUtf16(tip)) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    ADD_FAILURE() << "no tool button";
}

// One entry point, and how to tell that its command ran: the dialog it opened, or what it
// did to the list of "c", "b", "a" with row 2 ("b") selected.
struct EntryCase {
    // Also the suffix of the test's name, through the name generator of the instantiation.
    const char* name;
    std::function<void(TQuilletMain&)> enter;
    const char16_t* dialog;  // the caption of the dialog the command opens, or nullptr
    // Expected titles, newest first, as Titles gives them.
    QStringList titlesAfter;
    // Expected current row, counted from 1 at the newest clip.
    qsizetype rowAfter;
    int lockOfB;  // -1 when "b" is gone
    // Locks "b" before entering, so the unlock cases have a lock to remove.
    bool startLocked = false;
};

class EntryPointTest : public WiringTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(EntryPointTest, RunsItsCommand) {
    const EntryCase& c = GetParam();
    TQuilletMain& main = Start();
    // Row 2 is "b", the middle clip, so next and previous both have somewhere to go, and a delete
    // leaves a clip on either side.
    main.browser().SetCurrentRow(2);
    if (c.startLocked)
        main.commands().LockSelectedClips2Click();
    QString caption;
    // Any dialog the command opens is recorded and rejected at once, so its modal loop returns and
    // the clips stay as they were.
    ModalWatcher watcher([&](QWidget* dialog) {
        caption = dialog->windowTitle();
        static_cast<QDialog*>(dialog)->reject();
    });
    c.enter(main);
    // When no dialog is expected, a 30 ms wait lets one that opens late still reach the watcher
    // and fail the seen() check.
    QTest::qWait(c.dialog ? 0 : 30);

    EXPECT_EQ(watcher.seen(), c.dialog != nullptr);
    if (c.dialog) {
        EXPECT_EQ(caption, QString::fromUtf16(c.dialog));
    }
    EXPECT_EQ(Titles(), c.titlesAfter);
    EXPECT_EQ(main.clips().CurrentRow(), c.rowAfter);
    // The lock is checked only where "b" is still listed. In the delete cases nothing matches,
    // which lockOfB -1 stands for.
    for (qsizetype i = 0; i < main.clips().count(); ++i) {
        if (main.clips().at(i).Title == QStringLiteral("b")) {
            EXPECT_EQ(main.clips().at(i).Lock, c.lockOfB);
        }
    }
}

// The expected lists: unchanged, "b" deleted, and a new "Empty Clip" on top of the three.
const QStringList kCba{QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("a")};
const QStringList kCa{QStringLiteral("c"), QStringLiteral("a")};
const QStringList kNewCba{QStringLiteral("Empty Clip"), QStringLiteral("c"), QStringLiteral("b"),
                          QStringLiteral("a")};

// Traced from "b" at row 2: a delete keeps row 2, which now holds "a"; a create selects row 1, the
// new empty clip; next goes to row 3 and previous to row 1. Each dialog case is rejected, so the
// list, row and lock stay as they were.
INSTANTIATE_TEST_SUITE_P(
    Entries, EntryPointTest,
    ::testing::Values(
        EntryCase{"MenuLock", [](auto& m) { MainItem(m, "LockSelectedClips2"); }, nullptr, kCba, 2,
                  1},
        EntryCase{"GridLock", [](auto& m) { GridItem(m, "LockSelectedClips1"); }, nullptr, kCba, 2,
                  1},
        EntryCase{"MenuUnlock", [](auto& m) { MainItem(m, "UnlockSelectedClips1"); }, nullptr, kCba,
                  2, 0, true},
        EntryCase{"GridUnlock", [](auto& m) { GridItem(m, "LockSelectedClip1"); }, nullptr, kCba, 2,
                  0, true},
        EntryCase{"MenuDelete", [](auto& m) { MainItem(m, "DeleteSelectedClips1"); }, nullptr, kCa,
                  2, -1},
        EntryCase{"GridDelete", [](auto& m) { GridItem(m, "MenuItem1"); }, nullptr, kCa, 2, -1},
        EntryCase{"ToolDelete", [](auto& m) { ToolButton(m, u"선택한 클립 삭제"); }, nullptr, kCa,
                  2, -1},
        EntryCase{"KeyDelete", [](auto& m) { QTest::keyClick(&m.grid(), Qt::Key_Delete); }, nullptr,
                  kCa, 2, -1},
        EntryCase{"KeyShiftDelete",
                  [](auto& m) { QTest::keyClick(&m.grid(), Qt::Key_Delete, Qt::ShiftModifier); },
                  nullptr, kCa, 2, -1},
        EntryCase{"MenuCreate", [](auto& m) { MainItem(m, "CreateEmptyClip1"); }, nullptr, kNewCba,
                  1, 0},
        EntryCase{"ToolCreate", [](auto& m) { ToolButton(m, u"빈 클립 생성"); }, nullptr, kNewCba,
                  1, 0},
        EntryCase{"KeyInsert", [](auto& m) { QTest::keyClick(&m.grid(), Qt::Key_Insert); }, nullptr,
                  kNewCba, 1, 0},
        EntryCase{"MenuNext", [](auto& m) { MainItem(m, "SelectNextClip1"); }, nullptr, kCba, 3, 0},
        EntryCase{"GridNext", [](auto& m) { GridItem(m, "MenuItem4"); }, nullptr, kCba, 3, 0},
        EntryCase{"MenuPrevious", [](auto& m) { MainItem(m, "SelectPreviousClip1"); }, nullptr,
                  kCba, 1, 0},
        EntryCase{"GridPrevious", [](auto& m) { GridItem(m, "MenuItem3"); }, nullptr, kCba, 1, 0},
        EntryCase{"MenuExport", [](auto& m) { MainItem(m, "ExportClip1"); },
                  u"선택한 텍스트 클립 내보내기", kCba, 2, 0},
        EntryCase{"GridExport", [](auto& m) { GridItem(m, "ExportSelectedClip1"); },
                  u"선택한 텍스트 클립 내보내기", kCba, 2, 0},
        EntryCase{"ToolExport", [](auto& m) { ToolButton(m, u"선택한 클립 내보내기"); },
                  u"선택한 텍스트 클립 내보내기", kCba, 2, 0},
        EntryCase{"MenuProperties", [](auto& m) { MainItem(m, "ClipProperties2"); }, u"클립 속성",
                  kCba, 2, 0},
        EntryCase{"GridProperties", [](auto& m) { GridItem(m, "ClipProperties1"); }, u"클립 속성",
                  kCba, 2, 0},
        EntryCase{"MenuClearAll", [](auto& m) { MainItem(m, "DeleteAllClips1"); },
                  u"모든 클립 삭제?", kCba, 2, 0},
        EntryCase{"GridClearAll", [](auto& m) { GridItem(m, "ClearAllClips1"); },
                  u"모든 클립 삭제?", kCba, 2, 0},
        EntryCase{"MenuBackup", [](auto& m) { MainItem(m, "SaveCurrent1"); }, u"데이터베이스 백업",
                  kCba, 2, 0},
        EntryCase{"MenuUseBackup", [](auto& m) { MainItem(m, "LoadFromSavedDatabase1"); },
                  u"백업한 데이터베이스 사용", kCba, 2, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Separators appear as "-" and other items as objectName=text, so one comparison checks the order,
// the captions and the object names that the grid cases trigger.
TEST_F(WiringTest, GridMenuHasItsItemsInOrder) {
    TQuilletMain& main = Start();
    QStringList items;
    for (QAction* action : main.grid().contextMenu().actions())
        items << (action->isSeparator() ? QStringLiteral("-")
                                        : action->objectName() + u'=' + action->text());
    EXPECT_EQ(items,
              (QStringList{QStringLiteral("ClipProperties1=클립 속성"), QStringLiteral("-"),
                           QStringLiteral("LockSelectedClips1=선택한 클립 잠금"),
                           QStringLiteral("LockSelectedClip1=선택한 클립 잠금 해제"),
                           QStringLiteral("-"), QStringLiteral("MenuItem1=선택한 클립 삭제"),
                           QStringLiteral("ClearAllClips1=모든 클립 삭제"), QStringLiteral("-"),
                           QStringLiteral("ExportSelectedClip1=선택한 클립 내보내기"),
                           QStringLiteral("-"), QStringLiteral("MenuItem3=이전 클립 선택"),
                           QStringLiteral("MenuItem4=다음 클립 선택")}));
}

TEST_F(WiringTest, ClearAllDialogShowsItsTextsAndButtonsWithoutFocus) {
    Start();
    TClearAllF& dialog = *windows->clearAll;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("모든 클립 삭제?"));
    // The clear-all dialog has this exact fixed size.
    EXPECT_EQ(dialog.size(), QSize(380, 127));
    QStringList texts;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        texts << label->text();
    EXPECT_EQ(texts,
              (QStringList{QStringLiteral("잠긴 클립을 포함 저장된 모든 클립을 삭제합니다.     "),
                           QStringLiteral("확실 합니까?")}));
    EXPECT_EQ(dialog.okButton()->text(), QStringLiteral("확인"));
    EXPECT_EQ(dialog.cancelButton()->text(), QStringLiteral("취소"));
    // Neither button takes focus, on either button.
    EXPECT_EQ(dialog.okButton()->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(dialog.cancelButton()->focusPolicy(), Qt::NoFocus);
    // activate lays the children out now, before any show, so the buttons' x positions are final
    // when compared.
    dialog.layout()->activate();
    EXPECT_LT(dialog.okButton()->x(), dialog.cancelButton()->x());
}

// One way to close the clear-all dialog without confirming it.
struct KeepCase {
    const char* name;
    std::function<void(TClearAllF&)> close;
};

class ClearAllKeepTest : public WiringTest, public ::testing::WithParamInterface<KeepCase> {};

TEST_P(ClearAllKeepTest, DeletesNothing) {
    TQuilletMain& main = Start();
    // The close runs from the watcher while the dialog is modal, as a user would answer it.
    ModalWatcher watcher([&](QWidget*) { GetParam().close(*windows->clearAll); });
    MainItem(main, "DeleteAllClips1");
    EXPECT_TRUE(watcher.seen());
    EXPECT_FALSE(windows->clearAll->isVisible());
    EXPECT_EQ(Titles(), kCba);
    // With no sound played, the clear-all command did not run its delete.
    EXPECT_TRUE(fakes.soundPlayer->played.empty());
}

// Return is one of the ways that keep the clips: it must not act as the OK button.
INSTANTIATE_TEST_SUITE_P(
    Ways, ClearAllKeepTest,
    ::testing::Values(
        KeepCase{"Cancel",
                 [](TClearAllF& d) { QTest::mouseClick(d.cancelButton(), Qt::LeftButton); }},
        KeepCase{"Escape", [](TClearAllF& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        KeepCase{"Enter", [](TClearAllF& d) { QTest::keyClick(&d, Qt::Key_Return); }},
        KeepCase{"CloseButton", [](TClearAllF& d) { d.close(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WiringTest, ClearAllDeletesLockedClipsAndOneCapturedWhileItAsks) {
    TQuilletMain& main = Start();
    main.browser().SetCurrentRow(2);
    // Passed here, the selection's own write is consumed before the lock, so it is not taken as a
    // copy later.
    fakes.clipboardChanges->deliver();  // the notification of the selection's own write
    // Locks "b", so the clear-all is shown to delete locked clips as well.
    main.commands().LockSelectedClips2Click();
    qsizetype whileAsking = 0;
    ModalWatcher watcher([&](QWidget*) {
        // A clip captured while the dialog asks is the fourth clip, counted before OK is clicked.
        // It must go with the others.
        Copy("copied while asking");
        whileAsking = main.clips().count();
        QTest::mouseClick(windows->clearAll->okButton(), Qt::LeftButton);
    });
    MainItem(main, "DeleteAllClips1");

    EXPECT_EQ(whileAsking, 4);
    EXPECT_FALSE(windows->clearAll->isVisible());
    EXPECT_TRUE(main.clips().isEmpty());
    // With no clips left, the last clip text is empty and the preview shows its empty message.
    EXPECT_EQ(main.LastClipText(), QString());
    EXPECT_EQ(main.preview().memoText(), QStringLiteral("There is no clip to display."));
    EXPECT_EQ(fakes.soundPlayer->played.back(), "sound/clearall.wav");
    // The numbering starts again, and the same text again is no duplicate.
    Copy("copied while asking");
    ASSERT_EQ(main.clips().count(), 1);
    // ID 1 shows that the numbering restarted after the clear.
    EXPECT_EQ(main.clips().at(0).ID, 1);
}

// Puts `name` into the file dialog's name field and accepts it, as its Save or Open button
// does. (Typed, the field's completer would open a popup that takes the keys.)
void ChooseInDialog(QWidget* dialog, const QString& name) {
    // Only Qt's widget file dialog has a child named fileNameEdit. The backup test checks that
    // DontUseNativeDialog is set, so that this is the dialog that opens.
    auto* fileDialog = qobject_cast<QFileDialog*>(dialog);
    auto* field =
        fileDialog ? fileDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
    // Rejecting still ends the modal loop, so a wrong dialog fails the test instead of hanging it.
    if (!field) {
        ADD_FAILURE() << "no file dialog";
        static_cast<QDialog*>(dialog)->reject();
        return;
    }
    field->setText(name);
    static_cast<QDialog*>(fileDialog)->accept();  // the dialog's own accept, as its button runs it
}

TEST_F(WiringTest, BackupDialogAddsTheExtensionAndReplacesWithoutAsking) {
    TQuilletMain& main = Start();
    // An older file already at copy.db must be replaced without a question, which
    // DontConfirmOverwrite allows.
    QFile old(file(QStringLiteral("copy.db")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an older backup");
    old.close();
    ModalWatcher watcher([&](QWidget* dialog) {
        auto* d = qobject_cast<QFileDialog*>(dialog);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("데이터베이스 백업"));
        // A dialog that is not a QFileDialog goes to ChooseInDialog, which records the failure and
        // rejects it.
        if (!d)
            return ChooseInDialog(dialog, QString());
        EXPECT_EQ(d->nameFilters(), QStringList{QStringLiteral("데이터베이스 파일 (*.db)")});
        EXPECT_EQ(d->defaultSuffix(), QStringLiteral("db"));
        EXPECT_EQ(d->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_TRUE(d->testOption(QFileDialog::DontUseNativeDialog));
        EXPECT_TRUE(d->testOption(QFileDialog::DontConfirmOverwrite));
        EXPECT_EQ(d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text(),
                  QStringLiteral("클립데이터_백업.db"));
        // Given as "copy" with no extension: the default suffix "db" makes it copy.db, the file
        // read below.
        ChooseInDialog(dialog, file(QStringLiteral("copy")));
    });
    MainItem(main, "SaveCurrent1");
    ASSERT_TRUE(watcher.seen());
    EXPECT_EQ(fakes.soundPlayer->played.back(), "sound/saveall.wav");
    auto copy = store::ClipDatabase::OpenClipDatabase(file(QStringLiteral("copy.db")));
    int rows = 0;
    // Three rows, one for each of the store's clips, show the backup holds the whole store and not
    // the older text.
    copy.LoadAllClips([&](store::ClipRow&&) { ++rows; });
    EXPECT_EQ(rows, 3);
}

TEST_F(WiringTest, BackupOverTheOpenFileIsRefusedWithoutTheSound) {
    TQuilletMain& main = Start();
    // The open store's bytes are kept, to show after the refusal that the file is untouched.
    QFile database(file(QStringLiteral("ClipsData.db")));
    ASSERT_TRUE(database.open(QIODevice::ReadOnly));
    const QByteArray before = database.readAll();
    database.close();
    ModalWatcher watcher(
        [&](QWidget* dialog) { ChooseInDialog(dialog, file(QStringLiteral("ClipsData.db"))); });
    // The handler itself: an error thrown through a menu item's trigger leaks Qt's guard of
    // the action (the program's error handler sits above the event, not inside Qt).
    EXPECT_THROW(main.databaseCommands().BackupDatabase(), store::StoreError);
    // No save sound: the backup did not count as done.
    EXPECT_TRUE(fakes.soundPlayer->played.empty());
    ASSERT_TRUE(database.open(QIODevice::ReadOnly));
    EXPECT_EQ(database.readAll(), before);
}

TEST_F(WiringTest, UseBackedUpDatabaseListsItAndCapturesGoThere) {
    TQuilletMain& main = Start();
    {
        test::MakeClipDatabase(file(QStringLiteral("backup.db")));
        auto db = store::ClipDatabase::OpenClipDatabase(file(QStringLiteral("backup.db")));
        store::ClipRow row;
        row.DataFormat = store::kTextClip;
        row.Title = QStringLiteral("from the backup");
        db.InsertClip(row, QStringLiteral("from the backup"));
    }
    ModalWatcher watcher([&](QWidget* dialog) {
        auto* d = qobject_cast<QFileDialog*>(dialog);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("백업한 데이터베이스 사용"));
        if (!d)
            return ChooseInDialog(dialog, QString());
        EXPECT_EQ(d->fileMode(), QFileDialog::ExistingFile);
        EXPECT_EQ(d->defaultSuffix(), QStringLiteral("db"));
        EXPECT_EQ(d->nameFilters(), QStringList{QStringLiteral("데이터베이스 파일 (*.db)")});
        // "backup" plus the default suffix gives backup.db, the file made above.
        ChooseInDialog(dialog, file(QStringLiteral("backup")));
    });
    MainItem(main, "LoadFromSavedDatabase1");
    ASSERT_TRUE(watcher.seen());
    // The list now shows only the backup's clip, so the switch replaced the clips shown.
    EXPECT_EQ(Titles(), QStringList{QStringLiteral("from the backup")});
    EXPECT_EQ(main.LastClipText(), QStringLiteral("from the backup"));
    EXPECT_EQ(fakes.soundPlayer->played.back(), "sound/loadall.wav");

    // Copying the newest text of that file again is a duplicate; a new text goes into it.
    Copy("from the backup");
    EXPECT_EQ(main.clips().count(), 1);
    Copy("new in the backup");
    EXPECT_EQ(main.clips().count(), 2);
    // Two rows in backup.db show that the new capture went into the file switched to, not into
    // ClipsData.db.
    auto backup = store::ClipDatabase::OpenClipDatabase(file(QStringLiteral("backup.db")));
    int rows = 0;
    backup.LoadAllClips([&](store::ClipRow&&) { ++rows; });
    EXPECT_EQ(rows, 2);
}

TEST_F(WiringTest, SwitchToAFileThatIsNoDatabaseKeepsTheStoreWhereItWas) {
    TQuilletMain& main = Start();
    QFile junk(file(QStringLiteral("junk.db")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // 3000 bytes of one letter make a file that is not a database, so opening it as a store fails.
    junk.write(QByteArray(3000, 'j'));
    junk.close();
    ModalWatcher watcher(
        [&](QWidget* dialog) { ChooseInDialog(dialog, file(QStringLiteral("junk.db"))); });
    // Called directly for the same reason as the backup refusal above: the error leaves through
    // the handler.
    EXPECT_THROW(main.databaseCommands().UseBackedUpDatabase(), store::StoreError);
    // The failed switch leaves the listed clips as they were.
    EXPECT_EQ(Titles(), kCba);
    // The capture after the failure lands in ClipsData.db, which then has its three rows plus this
    // one.
    Copy("after the failed switch");
    auto db = store::ClipDatabase::OpenClipDatabase(file(QStringLiteral("ClipsData.db")));
    int rows = 0;
    db.LoadAllClips([&](store::ClipRow&&) { ++rows; });
    EXPECT_EQ(rows, 4);
}

}  // namespace
}  // namespace quillet::app
