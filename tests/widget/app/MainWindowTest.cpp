// The main window with its dialogs, on fakes and a store in a temporary folder.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "app/AppWindows.h"
#include "app/AutoHide.h"
#include "app/CaptionBar.h"
#include "app/ScreenshotHotkeys.h"
#include "app/TAbout.h"
#include "app/TOptions.h"
#include "app/TQuilletMain.h"
#include "app/TrayIcon.h"
#include "app/Ttransparencyf.h"
#include "app/WindowPlacement.h"
#include "browser/ClipBrowser.h"
#include "capture/ClipboardWatcher.h"
#include "platform/fake/FakePlatform.h"
#include "screenshot/TFullScreenF.h"
#include "search/TCannotfind.h"
#include "search/TFind.h"
#include "search/TSelectOneOption.h"
#include "store/ClipDatabase.h"
#include "support/ModalWatcher.h"
#include "support/TestDatabase.h"

namespace quillet::app {
namespace {

using test::ModalWatcher;

// Fixture for the main window: an empty store and, unless WriteIni runs, no options.ini in a
// temporary folder, with fakes standing in for the platform.
class MainWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::MakeClipDatabase(file(QStringLiteral("ClipsData.db")));
        // The offscreen platform gives every decorated window a frame of 2 pixels on each
        // side; the window manager says the same.
        fakes.windowStyler->margins = platform::FrameMargins{2, 2, 2, 2};
    }

    QString file(const QString& name) const { return dir.filePath(name); }

    // Writes options.ini before Start; the file closes when ini leaves scope, so the windows read
    // the whole text. A failed ASSERT here ends only this helper.
    void WriteIni(const QByteArray& text) {
        QFile ini(file(QStringLiteral("options.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(text);
    }

    // Gives the fake screen a small picture, and returns it.
    QImage SetScreen() {
        // 16 × 8 pixels with one odd pixel at (3, 2), so a picture that is shifted, cropped or
        // mirrored wrongly fails a comparison.
        QImage screen(16, 8, QImage::Format_RGB32);
        screen.fill(QColor(10, 20, 30));
        screen.setPixelColor(3, 2, QColor(250, 128, 1));
        platform::ScreenPicture& picture = fakes.screenGrabber->picture;
        picture.width = screen.width();
        picture.height = screen.height();
        picture.pixels.clear();
        for (int y = 0; y < screen.height(); ++y) {
            // Format_RGB32 takes 4 bytes per pixel, so each scan line adds width × 4 bytes, top
            // line first: 16 × 4 = 64 bytes per line, 512 in all.
            const auto* line = screen.constScanLine(y);
            picture.pixels.insert(picture.pixels.end(), line, line + screen.width() * 4);
        }
        return screen;
    }

    // Returns the windows rather than keeping them, so a test decides when they go. The platform
    // stays in the fixture, so a test can build new windows on it as a restart.
    std::unique_ptr<AppWindows> Start() {
        platform = fakes.take();
        return std::make_unique<AppWindows>(*platform, dir.path() + QLatin1Char('/'));
    }

    QTemporaryDir dir;
    platform::fake::FakePlatform fakes;
    std::unique_ptr<platform::Platform> platform;
};

// A main-menu item by object name, the title of the top menu it sits in, and its caption.
struct MenuItemCase {
    const char* name;
    const char16_t* menu;
    const char16_t* caption;
};

class MenuTest : public MainWindowTest, public ::testing::WithParamInterface<MenuItemCase> {};

TEST_P(MenuTest, ItemHasItsCaptionInItsMenu) {
    const MenuItemCase& c = GetParam();
    auto windows = Start();
    QAction* item = windows->main->menuItem(QLatin1String(c.name));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QString::fromUtf16(c.caption));
    // Walk up to the top-level menu the item sits in.
    QWidget* owner = item->associatedObjects().isEmpty()
                         ? nullptr
                         : qobject_cast<QWidget*>(item->associatedObjects().front());
    // A submenu's parent widget is the menu it hangs from. The loop climbs until the parent is no
    // menu, which leaves the top-level menu whose title the case names.
    while (owner && qobject_cast<QMenu*>(owner->parentWidget()))
        owner = owner->parentWidget();
    ASSERT_NE(owner, nullptr);
    EXPECT_EQ(static_cast<QMenu*>(owner)->title(), QString::fromUtf16(c.menu));
}

// Captions are compared in full, with the spaces that pad the key names in the capture items.
INSTANTIATE_TEST_SUITE_P(
    MainMenu, MenuTest,
    ::testing::Values(MenuItemCase{"SaveCurrent1", u"파일", u"데이터베이스 백업"},
                      MenuItemCase{"LoadFromSavedDatabase1", u"파일", u"백업된 데이터베이스 사용"},
                      MenuItemCase{"Options1", u"파일", u"옵션"},
                      MenuItemCase{"ExitProgram1", u"파일", u"프로그램 종료"},
                      MenuItemCase{"StopCapturing1", u"캡처", u"캡처 멈춤"},
                      MenuItemCase{"Text1", u"캡처", u"텍스트"},
                      MenuItemCase{"Image1", u"캡처", u"이미지"},
                      MenuItemCase{"FullScreen1", u"캡처", u"전체 화면        Ctrl+Alt+F"},
                      MenuItemCase{"Region1", u"캡처", u"범위               Ctrl+Alt+D"},
                      MenuItemCase{"ClipProperties2", u"편집", u"클립 속성"},
                      MenuItemCase{"Find1", u"편집", u"찾기"},
                      MenuItemCase{"LockSelectedClips2", u"편집", u"선택한 클립 잠금"},
                      MenuItemCase{"UnlockSelectedClips1", u"편집", u"선택한 클립 잠금 해제"},
                      MenuItemCase{"DeleteSelectedClips1", u"편집", u"선택한 클립 삭제"},
                      MenuItemCase{"DeleteAllClips1", u"편집", u"모든 클립 삭제"},
                      MenuItemCase{"CreateEmptyClip1", u"편집", u"빈 클립 생성"},
                      MenuItemCase{"ExportClip1", u"편집", u"선택한 클립 내보내기"},
                      MenuItemCase{"SelectPreviousClip1", u"보기", u"이전 클립 선택"},
                      MenuItemCase{"SelectNextClip1", u"보기", u"다음 클립 선택"},
                      MenuItemCase{"ChangeProgramsTransparency1", u"보기", u"프로그램 투명도 변경"},
                      MenuItemCase{"HelpDocument1", u"도움말", u"도움말 문서"},
                      MenuItemCase{"EmailUs1", u"도움말", u"E-mail Us"},
                      MenuItemCase{"Website1", u"도움말", u"웹사이트"},
                      MenuItemCase{"About1", u"도움말", u"About"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, ToolBarButtonsAreNamedByTheirTooltips) {
    auto windows = Start();
    QStringList names;
    for (const QToolBar* bar : windows->main->findChildren<QToolBar*>())
        for (const QAbstractButton* button : bar->findChildren<QAbstractButton*>())
            if (!button->toolTip().isEmpty()) {
                names << button->toolTip();
                EXPECT_EQ(button->accessibleName(), button->toolTip());
            }
    EXPECT_EQ(names,
              (QStringList{QStringLiteral("빈 클립 생성"), QStringLiteral("선택한 클립 삭제"),
                           QStringLiteral("찾기 (검색)"), QStringLiteral("선택한 클립 내보내기"),
                           QStringLiteral("이미지 캡처")}));
}

// The find dialog is made once with the other windows, after the main window, and both its
// entry points open that one dialog; its search selects through the main window's browser.
TEST_F(MainWindowTest, FindOpensFromTheMenuAndTheToolBarAndSelectsTheClipFound) {
    WriteIni("[Others]\nSetMinimized=0\n");
    auto windows = Start();
    TQuilletMain& main = *windows->main;
    // Captured in this order, "alpha two" is the newest at row 1 and "alpha one" the oldest at row
    // 3.
    for (const char* text : {"alpha one", "beta", "alpha two"}) {
        fakes.clipboardReader->setText(text);
        fakes.clipboardChanges->deliver();
    }
    ASSERT_EQ(main.clips().count(), 3);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));

    // A window's index among main's children gives the order in which it was made.
    const QObjectList children = main.children();
    const auto order = [&children](const QObject* window) { return children.indexOf(window); };
    EXPECT_LT(order(windows->about.get()), order(windows->transparency.get()));
    EXPECT_LT(order(windows->transparency.get()), order(windows->find.get()));
    EXPECT_LT(order(windows->find.get()), order(windows->selectOneOption.get()));
    EXPECT_LT(order(windows->selectOneOption.get()), order(windows->cannotFind.get()));
    EXPECT_FALSE(windows->find->isVisible());

    QAbstractButton* toolButton = nullptr;
    for (QAbstractButton* button :
         main.findChildren<QToolBar*>().front()->findChildren<QAbstractButton*>())
        if (button->toolTip() == QStringLiteral("찾기 (검색)"))
            toolButton = button;
    ASSERT_NE(toolButton, nullptr);
    QTest::mouseClick(toolButton, Qt::LeftButton);
    EXPECT_TRUE(windows->find->isVisible());
    // Hidden again, so the menu item's trigger has to show it.
    windows->find->hide();
    main.menuItem(QStringLiteral("Find1"))->trigger();
    EXPECT_TRUE(windows->find->isVisible());
    // Triggered again while it is open, there is still only one find dialog.
    main.menuItem(QStringLiteral("Find1"))->trigger();
    EXPECT_EQ(main.findChildren<search::TFind*>().size(), 1);

    auto* titleText = windows->find->findChild<QLineEdit*>(QStringLiteral("TitleText"));
    ASSERT_NE(titleText, nullptr);
    // keyClicks types into the title field, and Return runs the search.
    QTest::keyClicks(titleText, QStringLiteral("alpha"));
    QTest::keyClick(titleText, Qt::Key_Return);
    // The search for "alpha" selects row 3, "alpha one", through the browser.
    EXPECT_EQ(main.clips().CurrentRow(), 3);
    EXPECT_EQ(main.clips().SelectedClip()->Title, QStringLiteral("alpha one"));
    // Selecting it puts its text on the clipboard.
    ASSERT_FALSE(fakes.clipboardWriter->writes.empty());
    EXPECT_EQ(fakes.clipboardWriter->writes.back().text, "alpha one");
}

// How the exit dialog is answered, and whether that confirms.
struct ExitCase {
    const char* name;
    std::function<void(QWidget*)> answer;
    bool confirms;
};

class ExitTest : public MainWindowTest, public ::testing::WithParamInterface<ExitCase> {};

// First push button with exactly this text, or nullptr.
QPushButton* Button(QWidget* dialog, const QString& text) {
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->text() == text)
            return b;
    return nullptr;
}

TEST_P(ExitTest, OnlyOkEndsTheRunAndWritesTheSettings) {
    const ExitCase& c = GetParam();
    // An ini with a comment line: a confirmed exit must keep that line and its section, and a
    // refused one leaves the file byte for byte as it was.
    WriteIni("; kept\n[Position]\nPositionX=5\n");
    auto windows = Start();
    windows->main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(windows->main.get()));

    QString caption;
    ModalWatcher watcher([&](QWidget* dialog) {
        caption = dialog->windowTitle();
        c.answer(dialog);
    });
    // QWidget::close returns whether the close went through, which here depends on the answer.
    const bool closed = windows->main->close();

    EXPECT_TRUE(watcher.seen());
    EXPECT_EQ(caption, QStringLiteral("프로그램 종료?"));
    EXPECT_EQ(closed, c.confirms);
    // The screenshot keys are released only by a confirmed exit.
    EXPECT_EQ(fakes.globalHotkeys->registered.size(), c.confirms ? 0u : 2u);
    QFile ini(file(QStringLiteral("options.ini")));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray text = ini.readAll();
    if (!c.confirms) {
        EXPECT_TRUE(windows->main->isVisible());
        EXPECT_EQ(text, QByteArray("; kept\n[Position]\nPositionX=5\n"));
        return;
    }
    // The comment and the section head stay at the start, with the position rewritten after them.
    EXPECT_TRUE(text.startsWith("; kept\n[Position]\nPositionX="));
    // A confirmed exit writes every setting, here with its default values.
    for (const char* key :
         {"PositionY=", "FirstUse=0", "EnableText=1", "EnableImage=1", "TransparentValue=240",
          "RunAtWindowsStart=1", "SetMinimized=1", "Auto-Hide Left=1", "Auto-Hide Right=1",
          "Auto-Hide Top=1", "Auto-Hide Bottom=1", "EnableSound=1"})
        EXPECT_TRUE(text.contains(key)) << key;
    // The store is closed only by a confirmed exit.
    EXPECT_FALSE(windows->main->databaseOpen());
}

// Escape, Return and the dialog's close button all refuse, like Cancel; only clicking OK confirms.
INSTANTIATE_TEST_SUITE_P(
    Answers, ExitTest,
    ::testing::Values(
        ExitCase{"Ok",
                 [](QWidget* d) {
                     QTest::mouseClick(Button(d, QStringLiteral("확인")), Qt::LeftButton);
                 },
                 true},
        ExitCase{"Cancel",
                 [](QWidget* d) {
                     QTest::mouseClick(Button(d, QStringLiteral("취소")), Qt::LeftButton);
                 },
                 false},
        ExitCase{"Escape", [](QWidget* d) { QTest::keyClick(d, Qt::Key_Escape); }, false},
        ExitCase{"Enter", [](QWidget* d) { QTest::keyClick(d, Qt::Key_Return); }, false},
        ExitCase{"CloseButton", [](QWidget* d) { d->close(); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ini text, the opacity the styler gets at the first show, and whether the window ends up centred.
struct FirstShowCase {
    const char* name;
    QByteArray ini;
    int opacityAfterShow;
    bool centred;
};

class FirstShowTest : public MainWindowTest, public ::testing::WithParamInterface<FirstShowCase> {};

TEST_P(FirstShowTest, PlacesTheWindowAndSetsItsOpacity) {
    const FirstShowCase& c = GetParam();
    WriteIni(c.ini);
    auto windows = Start();
    TQuilletMain& main = *windows->main;
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));

    // The opacity is read from what the fake styler received for this window.
    EXPECT_EQ(fakes.windowStyler->opacity[main.winId()], c.opacityAfterShow);
    // Every first show marks the window as a tool window.
    EXPECT_TRUE(fakes.windowStyler->toolWindows.count(main.winId()));
    const QSize screen = QGuiApplication::primaryScreen()->size();
    const QSize outer = main.frameGeometry().size();
    if (c.centred) {
        // The expected spot comes from CentredPosition on the screen's size and the window's outer
        // size.
        const WindowPosition expected =
            CentredPosition({screen.width(), screen.height()}, {outer.width(), outer.height()});
        EXPECT_EQ(main.pos(), QPoint(expected.X, expected.Y));
    } else {
        EXPECT_EQ(main.pos(), QPoint(2, 2));  // stored off screen, brought back inside
    }
    // Only the first show places the window.
    main.hide();
    main.move(100, 120);
    main.show();
    EXPECT_EQ(main.pos(), QPoint(100, 120));
}

// With an empty ini, SetMinimized is on, so the window shows at opacity 0. A TransparentValue of
// 300 reaches the styler as 300 − 256 = 44. The stored position (−400, −7) lies off screen and
// comes back to (2, 2).
INSTANTIATE_TEST_SUITE_P(
    Settings, FirstShowTest,
    ::testing::Values(
        FirstShowCase{"Defaults", "", 0, true},
        FirstShowCase{"Visible", "[Others]\nSetMinimized=0\n", 240, true},
        FirstShowCase{"LowEightBits", "[Others]\nSetMinimized=0\nTransparentValue=300\n", 44, true},
        FirstShowCase{"StoredPosition",
                      "[Others]\nFirstUse=0\nSetMinimized=0\n[Position]\nPositionX=-400\n"
                      "PositionY=-7\n",
                      240, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, CopiedTextIsCapturedShownAndAnnounced) {
    WriteIni("[Others]\nSetMinimized=0\n");
    auto windows = Start();
    TQuilletMain& main = *windows->main;
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    // Showing joins the clipboard's change notifications once.
    EXPECT_EQ(fakes.clipboardChanges->joins, 1);
    EXPECT_TRUE(main.watcher().CaptureOn());

    fakes.clipboardReader->setText("copied elsewhere");
    // The owner the reader reports becomes the clip's Source.
    fakes.clipboardReader->owner = "/usr/bin/editor";
    fakes.clipboardChanges->deliver();

    ASSERT_EQ(main.clips().count(), 1);
    const store::ClipRow& clip = main.clips().at(0);
    EXPECT_EQ(clip.Title, QStringLiteral("copied elsewhere"));
    EXPECT_EQ(clip.Source, QStringLiteral("/usr/bin/editor"));
    EXPECT_EQ(clip.FormatList, QStringLiteral("TARGETS,  UTF8_STRING,  "));
    EXPECT_EQ(main.LastClipText(), QStringLiteral("copied elsewhere"));
    // Reads the label named StatusMessagePanel, or an empty text when there is none.
    const auto panel = [&main] {
        for (const QLabel* label : main.findChildren<QLabel*>())
            if (label->objectName() == QStringLiteral("StatusMessagePanel"))
                return label->text();
        return QString();
    };
    EXPECT_EQ(panel(), QStringLiteral("Clip Captured"));
    // One capture plays exactly one sound.
    EXPECT_EQ(fakes.soundPlayer->played, (std::vector<std::string>{"sound/ok.wav"}));
    // Shown, not written back to the clipboard.
    for (const auto& write : fakes.clipboardWriter->writes)
        EXPECT_NE(write.text, "copied elsewhere");

    // The same text again is a duplicate.
    fakes.clipboardChanges->deliver();
    // The reader still holds the same text, so this delivery finds a duplicate and adds nothing.
    EXPECT_EQ(main.clips().count(), 1);
    EXPECT_EQ(fakes.soundPlayer->played.back(), "sound/fail.wav");
    EXPECT_EQ(panel(), QStringLiteral("Duplicate Clip Ignored"));
}

TEST_F(MainWindowTest, FullScreenCaptureStoresTheScreenOnceAndSelectsIt) {
    const QImage screen = SetScreen();
    auto windows = Start();
    TQuilletMain& main = *windows->main;
    // A text clip first, so the check below shows that the last clip text becomes empty once an
    // image is the newest.
    fakes.clipboardReader->setText("text before");
    fakes.clipboardChanges->deliver();
    ASSERT_EQ(main.LastClipText(), QStringLiteral("text before"));

    QAction* fullScreen = main.menuItem(QStringLiteral("FullScreen1"));
    fullScreen->trigger();
    // Two triggers make two captures, each stored.
    fullScreen->trigger();
    // The clipboard writes are the program's own: their change is not captured.
    fakes.clipboardChanges->deliver();

    ASSERT_EQ(main.clips().count(), 3);
    // at(0) is the text; at(1) and at(2) are the two screen captures, with consecutive IDs.
    const store::ClipRow& first = main.clips().at(1);
    const store::ClipRow& second = main.clips().at(2);
    EXPECT_EQ(second.ID, first.ID + 1);
    EXPECT_EQ(second.DataFormat, store::kImageClip);
    EXPECT_TRUE(second.Title.startsWith(QStringLiteral("Graphic: ")));
    EXPECT_EQ(second.Source, QStringLiteral("Created by Quillet"));
    EXPECT_EQ(second.FormatList, QStringLiteral("Image by Quillet"));
    EXPECT_EQ(main.LastClipText(), QString());
    // Row 1 is the newest clip, the second capture.
    EXPECT_EQ(main.clips().CurrentRow(), 1);

    auto db = store::ClipDatabase::OpenClipDatabase(file(QStringLiteral("ClipsData.db")));
    // The stored content is a BMP. Its byte count is the clip's Size, and decoded it equals the
    // screen.
    const QByteArray bmp = db.ReadClipContent(second.ID, store::kImageClip).bytes;
    EXPECT_EQ(second.Size, bmp.size());
    EXPECT_EQ(QImage::fromData(bmp, "BMP").convertToFormat(QImage::Format_RGB32), screen);
    ASSERT_FALSE(fakes.clipboardWriter->writes.empty());
    const platform::ClipboardPicture& offered = fakes.clipboardWriter->writes.back().picture;
    // The offered picture's lines are width × 4 bytes apart, as SetScreen built the screen.
    EXPECT_EQ(QImage(offered.pixels.data(), offered.width, offered.height, offered.width * 4,
                     QImage::Format_RGB32),
              screen);
    EXPECT_EQ(fakes.soundPlayer->played.back(), "sound/ok.wav");
}

TEST_F(MainWindowTest, RegionKeyOpensTheRegionWindowAndItsDragBecomesTheNewestClip) {
    const QImage screen = SetScreen();
    auto windows = Start();
    TQuilletMain& main = *windows->main;
    // The region window the key and the menu item open.
    screenshot::TFullScreenF& region = *windows->fullScreen;

    // The key and the menu command within the wait open the window once.
    EXPECT_TRUE(fakes.globalHotkeys->press(
        platform::GlobalHotkeys::Control | platform::GlobalHotkeys::Alt, 'D'));
    main.menuItem(QStringLiteral("Region1"))->trigger();
    // Waits up to 5 seconds for the region window to show.
    ASSERT_TRUE(QTest::qWaitFor([&] { return region.isVisible(); }, 5000));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&region));
    // One grab for both requests.
    EXPECT_EQ(fakes.screenGrabber->grabs, 1);

    // Pressed at (6, 4) and released at (2, 1), the corners give x 2 to 6 and y 1 to 4: copy(2, 1,
    // 4, 3), 4 wide and 3 high, which holds the odd pixel at (3, 2).
    QTest::mousePress(&region, Qt::LeftButton, {}, QPoint(6, 4));
    QTest::mouseMove(&region, QPoint(2, 1));
    QTest::mouseRelease(&region, Qt::LeftButton, {}, QPoint(2, 1));

    // The release ends the region window and stores the area.
    EXPECT_FALSE(region.isVisible());
    ASSERT_EQ(main.clips().count(), 1);
    const store::ClipRow& row = main.clips().at(0);
    EXPECT_EQ(row.Source, QStringLiteral("Created by Quillet"));
    EXPECT_EQ(row.FormatList, QStringLiteral("Image by Quillet"));
    EXPECT_EQ(main.clips().CurrentRow(), 1);
    auto db = store::ClipDatabase::OpenClipDatabase(file(QStringLiteral("ClipsData.db")));
    const QByteArray bmp = db.ReadClipContent(row.ID, store::kImageClip).bytes;
    EXPECT_EQ(QImage::fromData(bmp, "BMP").convertToFormat(QImage::Format_RGB32),
              screen.copy(2, 1, 4, 3));
}

TEST_F(MainWindowTest, StopAndStartCapturingFromTheMenu) {
    auto windows = Start();
    TQuilletMain& main = *windows->main;
    QAction* stop = main.menuItem(QStringLiteral("StopCapturing1"));
    // Stopping leaves the clipboard notifications and changes the item's caption.
    stop->trigger();
    EXPECT_EQ(stop->text(), QStringLiteral("Start Capturing"));
    EXPECT_FALSE(fakes.clipboardChanges->joined());
    fakes.clipboardReader->setText("while stopped");
    fakes.clipboardChanges->deliver();
    // With notifications left, a copy delivered now is not captured.
    EXPECT_EQ(main.clips().count(), 0);

    stop->trigger();
    EXPECT_EQ(stop->text(), QStringLiteral("Stop Capturing"));
    EXPECT_TRUE(fakes.clipboardChanges->joined());

    // The filter items switch the settings that reach options.ini.
    QAction* text = main.menuItem(QStringLiteral("Text1"));
    // setChecked(true) first, so the trigger, which toggles a checkable action, turns it off
    // whatever its state was.
    text->setChecked(true);
    text->trigger();
    EXPECT_FALSE(text->isChecked());
    // The item changes the setting written to options.ini.
    EXPECT_FALSE(main.settings().EnableText);
}

TEST_F(MainWindowTest, TooltipsComeQuickly) {
    auto windows = Start();
    // The tooltip delay is set to 100 ms through the application style.
    EXPECT_EQ(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 100);
}

TEST_F(MainWindowTest, LastClipTextIsTheNewestClipWhenItIsText) {
    {
        // The block closes the connection before the windows open the store.
        auto db = store::ClipDatabase::OpenClipDatabase(file(QStringLiteral("ClipsData.db")));
        store::ClipRow row;
        row.DataFormat = store::kTextClip;
        db.InsertClip(row, QStringLiteral("older"));
        // Inserted last, "newest text" is the newest clip.
        db.InsertClip(row, QStringLiteral("newest text"));
    }
    auto windows = Start();
    EXPECT_EQ(windows->main->clips().count(), 2);
    EXPECT_EQ(windows->main->LastClipText(), QStringLiteral("newest text"));
}

TEST_F(MainWindowTest, TrayMenuHasItsItemsInOrder) {
    auto windows = Start();
    TrayIcon& tray = windows->main->trayIcon();
    EXPECT_EQ(tray.icon().toolTip(), QStringLiteral("Quillet"));
    EXPECT_FALSE(tray.icon().icon().isNull());
    // The tray icon shows the tray's own menu.
    EXPECT_EQ(tray.icon().contextMenu(), &tray.menu());
    QStringList items;
    for (QAction* action : tray.menu().actions())
        items << (action->isSeparator() ? QStringLiteral("-")
                                        : action->objectName() + QLatin1Char('=') + action->text());
    EXPECT_EQ(items, (QStringList{QStringLiteral("CaptureFullScreenCtrlAltF1=전체 화면 캡처"),
                                  QStringLiteral("CaptureRegionCtrlAltZ1=범위 캡처"),
                                  QStringLiteral("-"), QStringLiteral("Option2=캡처 멈춤"),
                                  QStringLiteral("-"), QStringLiteral("Options2=옵션"),
                                  QStringLiteral("-"), QStringLiteral("Quit2=종료")}));
}

TEST_F(MainWindowTest, TrayItemsRunTheMainCommands) {
    // A screen picture for the tray's full-screen capture.
    SetScreen();
    auto windows = Start();
    TQuilletMain& main = *windows->main;
    TrayIcon& tray = main.trayIcon();

    // The tray's full-screen item stores a capture, as the main menu's does.
    tray.item(QStringLiteral("CaptureFullScreenCtrlAltF1"))->trigger();
    ASSERT_EQ(main.clips().count(), 1);
    EXPECT_EQ(main.clips().at(0).Source, QStringLiteral("Created by Quillet"));

    // Stop and start from the tray: only the tray item's caption changes.
    QAction* stop = tray.item(QStringLiteral("Option2"));
    stop->trigger();
    EXPECT_FALSE(fakes.clipboardChanges->joined());
    EXPECT_EQ(stop->text(), QStringLiteral("Start Capturing"));
    // The main menu's stop item keeps its caption.
    EXPECT_EQ(main.menuItem(QStringLiteral("StopCapturing1"))->text(), QStringLiteral("캡처 멈춤"));
    stop->trigger();
    EXPECT_TRUE(fakes.clipboardChanges->joined());
    EXPECT_EQ(stop->text(), QStringLiteral("Stop Capturing"));

    // Quitting asks first, as the main menu's exit does.
    QString caption;
    ModalWatcher watcher([&](QWidget* dialog) {
        caption = dialog->windowTitle();
        // Escape refuses the exit.
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    tray.item(QStringLiteral("Quit2"))->trigger();
    EXPECT_EQ(caption, QStringLiteral("프로그램 종료?"));
    // The store is still open, so the exit did not run.
    EXPECT_TRUE(main.databaseOpen());
}

TEST_F(MainWindowTest, MinimiseHidesAndTheTrayClickBringsTheWindowBackOpaque) {
    // Opacity 200, so the check after the tray click can tell this value from the default.
    WriteIni("[Others]\nSetMinimized=0\nTransparentValue=200\n");
    auto windows = Start();
    TQuilletMain& main = *windows->main;
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    main.move(150, 160);
    // Minimising hides the window to the tray instead of leaving it minimised.
    main.setWindowState(Qt::WindowMinimized);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !main.isVisible(); }));
    EXPECT_FALSE(main.isMinimized());

    // Reset to 0 so that 200 after the click can only come from the click.
    fakes.windowStyler->opacity[main.winId()] = 0;
    Q_EMIT main.trayIcon().clicked();
    EXPECT_TRUE(main.isVisible());
    // The window comes back where it was hidden.
    EXPECT_EQ(main.pos(), QPoint(150, 160));
    EXPECT_EQ(fakes.windowStyler->opacity[main.winId()], 200);
}

// One edge case for the tray click.
struct TrayClickCase {
    const char* name;
    // The window's position before the click and after it, from the screen's and the window's
    // size.
    std::function<QPoint(QSize screen, QSize window)> before;
    std::function<QPoint(QSize screen, QSize window)> after;
};

class TrayClickTest : public MainWindowTest, public ::testing::WithParamInterface<TrayClickCase> {};

// A window docked or hidden at an edge comes back 2 pixels inside the screen.
TEST_P(TrayClickTest, BringsTheWindowInsideTheScreen) {
    const TrayClickCase& c = GetParam();
    WriteIni("[Others]\nSetMinimized=0\n");
    auto windows = Start();
    TQuilletMain& main = *windows->main;
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    const QSize screen = QGuiApplication::primaryScreen()->size();
    const QSize window = main.frameGeometry().size();
    // Placed at the edge, then hidden, as after an auto-hide or a trip to the tray.
    main.move(c.before(screen, window));
    main.hide();

    main.TrayIcon1Click();
    EXPECT_TRUE(main.isVisible());
    EXPECT_EQ(main.pos(), c.after(screen, window));
}

// Before the click, 3 pixels of the window stay on screen at that edge, e.g. y = 3 − height at the
// top. After it, the window is 2 pixels inside: y 2 at the top, and screen height − window height
// − 2 at the bottom. Mid-screen it stays put.
INSTANTIATE_TEST_SUITE_P(
    Edges, TrayClickTest,
    ::testing::Values(
        TrayClickCase{"HiddenAtTop", [](QSize, QSize w) { return QPoint(40, 3 - w.height()); },
                      [](QSize, QSize) { return QPoint(40, 2); }},
        TrayClickCase{"HiddenAtBottom", [](QSize s, QSize) { return QPoint(40, s.height() - 3); },
                      [](QSize s, QSize w) { return QPoint(40, s.height() - w.height() - 2); }},
        TrayClickCase{"HiddenAtLeft", [](QSize, QSize w) { return QPoint(3 - w.width(), 30); },
                      [](QSize, QSize) { return QPoint(2, 30); }},
        TrayClickCase{"HiddenAtRight", [](QSize s, QSize) { return QPoint(s.width() - 3, 30); },
                      [](QSize s, QSize w) { return QPoint(s.width() - w.width() - 2, 30); }},
        TrayClickCase{"MidScreen", [](QSize, QSize) { return QPoint(100, 90); },
                      [](QSize, QSize) { return QPoint(100, 90); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, StartedTransparentTheKeysWorkAndTheTrayClickShowsTheWindow) {
    SetScreen();
    auto windows = Start();  // SetMinimized is on by default
    TQuilletMain& main = *windows->main;
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    // Started with the default SetMinimized, the window is shown at opacity 0.
    ASSERT_EQ(fakes.windowStyler->opacity[main.winId()], 0);

    // Ctrl+Alt+F captures the screen while the window is invisible, and leaves it invisible.
    EXPECT_TRUE(fakes.globalHotkeys->press(
        platform::GlobalHotkeys::Control | platform::GlobalHotkeys::Alt, 'F'));
    EXPECT_EQ(main.clips().count(), 1);
    EXPECT_EQ(fakes.windowStyler->opacity[main.winId()], 0);

    // Also when hidden.
    main.hide();
    // The key works with the window hidden as well.
    fakes.globalHotkeys->press(platform::GlobalHotkeys::Control | platform::GlobalHotkeys::Alt,
                               'F');
    EXPECT_EQ(main.clips().count(), 2);
    EXPECT_FALSE(main.isVisible());

    // The tray click shows the window at the default opacity, 240.
    main.TrayIcon1Click();
    EXPECT_TRUE(main.isVisible());
    EXPECT_EQ(fakes.windowStyler->opacity[main.winId()], 240);
}

// The position saved at exit is the window's outer corner, and the next start puts it there: a
// window manager that gives windows a frame (here 1, 20, 1 and 5 pixels) never makes the main
// window creep, as it places the main window, which draws its own caption, without one.
TEST_F(MainWindowTest, RestartsLeaveTheFrameWhereItWas) {
    fakes.windowStyler->margins = platform::FrameMargins{1, 20, 1, 5};
    WriteIni("[Others]\nFirstUse=0\nSetMinimized=0\n[Position]\nPositionX=300\nPositionY=200\n");
    auto windows = Start();
    // Five restarts in a row: any offset by the frame would add up from one run to the next.
    for (int run = 1; run <= 5; ++run) {
        SCOPED_TRACE(run);
        TQuilletMain& main = *windows->main;
        main.resize(269, 300);  // within the offscreen screen of 800 × 600, so no clamp moves it
        main.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
        EXPECT_EQ(main.geometry().topLeft(), QPoint(300, 200));
        // Drawing its own caption, the window has no frame, so its outer rectangle is its
        // geometry.
        EXPECT_EQ(main.frameGeometry(), main.geometry());
        // Each run confirms the exit, so the position is written.
        ModalWatcher confirm([](QWidget* dialog) {
            QTest::mouseClick(Button(dialog, QStringLiteral("확인")), Qt::LeftButton);
        });
        ASSERT_TRUE(main.close());
        QFile ini(file(QStringLiteral("options.ini")));
        ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
        const QByteArray text = ini.readAll();
        EXPECT_TRUE(text.contains("PositionX=300\n")) << text.toStdString();
        EXPECT_TRUE(text.contains("PositionY=200\n")) << text.toStdString();
        // The old windows go before new ones are built on the same platform, and these read the
        // ini just written.
        windows.reset();
        windows = std::make_unique<AppWindows>(*platform, dir.path() + QLatin1Char('/'));
    }
}

TEST_F(MainWindowTest, TheClipCounterGrowsToItsText) {
    {
        auto db = store::ClipDatabase::OpenClipDatabase(file(QStringLiteral("ClipsData.db")));
        // One recursive statement puts 20000 text rows into ClipsData directly through SQLite.
        sqlite3_exec(db.nativeHandle(),
                     "with recursive n(i) as (select 1 union all select i + 1 from n where i < "
                     "20000) insert into ClipsData (DataFormat, Title, Content) select 1, 't', "
                     "'x' from n;",
                     nullptr, nullptr, nullptr);
    }
    WriteIni("[Others]\nSetMinimized=0\n");
    auto windows = Start();
    TQuilletMain& main = *windows->main;
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    // Selects row 19999, out of 20000.
    main.browser().SetCurrentRow(19999);
    const QLabel* panel = main.findChild<QLabel*>(QStringLiteral("ClipCountPanel"));
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->text(), QStringLiteral("Clips: 20000 / 2"));
    QTest::qWait(50);  // the status bar lays the panel out again
    // The panel is at least as wide as its text and at least 89 pixels.
    EXPECT_GE(panel->width(), panel->fontMetrics().horizontalAdvance(panel->text()));
    EXPECT_GE(panel->width(), 89);
}

// An image clip stored without content (a region of zero size) is shown as an empty picture:
// no error at start or at any later show, and the clipboard is emptied as its capture did.
TEST_F(MainWindowTest, EmptyImageClipIsShownWithoutAnError) {
    {
        auto db = store::ClipDatabase::OpenClipDatabase(file(QStringLiteral("ClipsData.db")));
        store::ClipRow row;
        row.DataFormat = store::kImageClip;
        // An image clip whose stored content is empty.
        db.InsertRegionShot(row, QByteArray());
    }
    WriteIni("[Others]\nSetMinimized=0\n");
    // Text on the clipboard before start, so its clearing can be seen.
    fakes.clipboardReader->setText("before");
    // Made before Start, so any box during start or a later show is caught.
    ModalWatcher noBox([](QWidget* box) { box->close(); });
    auto windows = Start();
    TQuilletMain& main = *windows->main;
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    main.hide();
    // The tray click runs a later show of the same clip.
    main.TrayIcon1Click();
    // Time for a box that would open late to appear.
    QTest::qWait(100);
    EXPECT_FALSE(noBox.seen());
    EXPECT_FALSE(fakes.clipboardReader->offerValue);
    EXPECT_FALSE(fakes.clipboardReader->textValue);
}

// A first show whose selection failed is over all the same: the tray click that shows the
// window again neither repeats the error nor puts a clip on the clipboard.
TEST_F(MainWindowTest, FailedFirstSelectionIsNotRunAgain) {
    {
        auto db = store::ClipDatabase::OpenClipDatabase(file(QStringLiteral("ClipsData.db")));
        store::ClipRow row;
        row.DataFormat = store::kImageClip;
        // Content that starts like a BMP but holds no picture, so the first show's selection
        // fails.
        db.InsertRegionShot(row, QByteArray("BM not a picture"));
    }
    WriteIni("[Others]\nSetMinimized=0\n");
    fakes.clipboardReader->setText("the user's");
    auto windows = Start();
    TQuilletMain& main = *windows->main;
    {
        // The scope ends this watcher before the second one starts watching.
        ModalWatcher firstBox([](QWidget* box) { box->close(); });
        main.show();
        // Waits up to 5 seconds for the error box of the first show.
        ASSERT_TRUE(QTest::qWaitFor([&] { return firstBox.seen(); }, 5000));
    }
    main.hide();
    ModalWatcher secondBox([](QWidget* box) { box->close(); });
    main.TrayIcon1Click();
    QTest::qWait(100);
    EXPECT_FALSE(secondBox.seen());
    // The user's clipboard text is untouched, and nothing was written to the clipboard.
    EXPECT_EQ(fakes.clipboardReader->textValue, "the user's");
    EXPECT_TRUE(fakes.clipboardWriter->writes.empty());
}

// Without a notification area nothing could bring a hidden or invisible window back: it stays
// shown and opaque until one appears.
TEST_F(MainWindowTest, WithoutANotificationAreaTheWindowStaysInReach) {
    // No notification area at start.
    fakes.notificationArea->present = false;
    auto windows = Start();  // SetMinimized is on by default
    TQuilletMain& main = *windows->main;
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    // Though SetMinimized is on by default, the window is shown opaque at 240.
    EXPECT_EQ(fakes.windowStyler->opacity[main.winId()], 240);
    // Minimising keeps it shown while there is no tray to bring it back.
    main.Minimise();
    EXPECT_TRUE(main.isVisible());

    // Once an area appears, minimising hides the window.
    fakes.notificationArea->setAvailable(true);
    main.Minimise();
    EXPECT_FALSE(main.isVisible());

    // The area goes away while the window is hidden there: the window comes back.
    fakes.notificationArea->setAvailable(false);
    EXPECT_TRUE(main.isVisible());
}

TEST_F(MainWindowTest, StartedInvisibleTheWindowComesBackWhenTheNotificationAreaGoes) {
    auto windows = Start();
    TQuilletMain& main = *windows->main;
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    // Started invisible with the default SetMinimized.
    ASSERT_EQ(fakes.windowStyler->opacity[main.winId()], 0);
    // When the area goes, the window becomes opaque at 240.
    fakes.notificationArea->setAvailable(false);
    EXPECT_EQ(fakes.windowStyler->opacity[main.winId()], 240);
}

TEST_F(MainWindowTest, CaptionShowsTheTitleAndNamedButtons) {
    auto windows = Start();
    TQuilletMain& main = *windows->main;
    // Frameless, so its only caption is CaptionBar.
    EXPECT_TRUE(main.windowFlags() & Qt::FramelessWindowHint);
    CaptionBar& caption = main.caption();
    QStringList labels;
    for (const QLabel* label : caption.findChildren<QLabel*>())
        labels << label->text();
    EXPECT_EQ(labels, QStringList{QStringLiteral("Quillet V5.0.5")});
    EXPECT_EQ(caption.minimiseButton().toolTip(), QStringLiteral("최소화"));
    EXPECT_EQ(caption.minimiseButton().accessibleName(), QStringLiteral("최소화"));
    EXPECT_EQ(caption.closeButton().toolTip(), QStringLiteral("닫기"));
    EXPECT_EQ(caption.closeButton().accessibleName(), QStringLiteral("닫기"));
    // Above the menu bar.
    const QMenuBar* bar = main.findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    const QLayout* top = main.menuWidget()->layout();
    ASSERT_NE(top, nullptr);
    // The caption is item 0 of the menu widget's layout and the menu bar item 1.
    EXPECT_EQ(top->indexOf(&caption), 0);
    EXPECT_EQ(top->indexOf(bar), 1);
}

TEST_F(MainWindowTest, CaptionButtonsMinimiseToTheTrayAndAskBeforeClosing) {
    WriteIni("[Others]\nSetMinimized=0\n");
    auto windows = Start();
    TQuilletMain& main = *windows->main;
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    // Marked before its first show as a window that the window manager leaves where it is put.
    EXPECT_TRUE(fakes.windowStyler->selfPlaced.count(main.winId()));

    QString caption;
    ModalWatcher watcher([&](QWidget* dialog) {
        caption = dialog->windowTitle();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    // The caption's close button asks, as the exit does; Escape refuses.
    QTest::mouseClick(&main.caption().closeButton(), Qt::LeftButton);
    EXPECT_EQ(caption, QStringLiteral("프로그램 종료?"));
    EXPECT_TRUE(main.isVisible());
    EXPECT_TRUE(main.databaseOpen());

    // Minimise hides the window to the tray, and the tray click shows it again.
    QTest::mouseClick(&main.caption().minimiseButton(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !main.isVisible(); }));
    main.TrayIcon1Click();
    EXPECT_TRUE(main.isVisible());
}

TEST_F(MainWindowTest, DraggingTheCaptionMovesTheWindow) {
    WriteIni("[Others]\nSetMinimized=0\nFirstUse=0\n[Position]\nPositionX=100\nPositionY=90\n");
    auto windows = Start();
    TQuilletMain& main = *windows->main;
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    ASSERT_EQ(main.pos(), QPoint(100, 90));
    CaptionBar& caption = main.caption();
    // Dragged from (30, 8) to (60, 20), 30 right and 12 down: (100 + 30, 90 + 12) = (130, 102).
    QTest::mousePress(&caption, Qt::LeftButton, {}, QPoint(30, 8));
    QTest::mouseMove(&caption, QPoint(60, 20));
    QTest::mouseRelease(&caption, Qt::LeftButton, {}, QPoint(60, 20));
    EXPECT_EQ(main.pos(), QPoint(130, 102));
}

TEST_F(MainWindowTest, MenuAndTrayOpenTheSameOptionsDialogWhoseOkMovesTheWindow) {
    WriteIni("[Others]\nSetMinimized=0\n");
    auto windows = Start();
    TQuilletMain& main = *windows->main;
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    ASSERT_NE(windows->options, nullptr);

    QWidget* fromMenu = nullptr;
    {
        // The dialog opened from the menu is recorded and closed with Escape.
        ModalWatcher watcher([&](QWidget* dialog) {
            fromMenu = dialog;
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        main.menuItem(QStringLiteral("Options1"))->trigger();
    }
    // The menu opened the dialog that AppWindows holds.
    EXPECT_EQ(fromMenu, windows->options.get());

    // From the tray, with the window hidden at the top: switching that edge off and confirming
    // brings it back 2 pixels inside, and writes the autostart entry.
    const int height = main.frameGeometry().height();
    // Hidden at the top, with 3 pixels of the window on screen.
    main.move(40, 3 - height);
    QWidget* fromTray = nullptr;
    {
        ModalWatcher watcher([&](QWidget* dialog) {
            fromTray = dialog;
            // Clicking the box for the top edge turns auto-hide off there before OK.
            windows->options->box(QStringLiteral("화면 위 모서리를 떠날 시 자동 숨김"))->click();
            QTest::mouseClick(Button(dialog, QStringLiteral("확인")), Qt::LeftButton);
        });
        main.trayIcon().item(QStringLiteral("Options2"))->trigger();
    }
    EXPECT_EQ(fromTray, windows->options.get());
    EXPECT_FALSE(main.settings().AutoHideTop);
    // Confirmed with that edge off, the window comes back 2 pixels inside at the top.
    EXPECT_EQ(main.pos(), QPoint(40, 2));
    // One autostart call, enabling it for the running executable, as RunAtWindowsStart defaults to
    // 1.
    ASSERT_EQ(fakes.autostart->calls.size(), 1u);
    EXPECT_TRUE(fakes.autostart->calls[0].enabled);
    EXPECT_EQ(QString::fromStdString(fakes.autostart->calls[0].executablePath),
              QCoreApplication::applicationFilePath());
}

TEST_F(MainWindowTest, TransparencyItemPreviewsAndStoresTheOpacity) {
    WriteIni("[Others]\nSetMinimized=0\n");
    auto windows = Start();
    TQuilletMain& main = *windows->main;
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    ASSERT_EQ(fakes.windowStyler->opacity[main.winId()], 240);

    int previewed = -1;
    ModalWatcher watcher([&](QWidget* dialog) {
        EXPECT_EQ(dialog, windows->transparency.get());
        QSlider& slider = windows->transparency->slider();
        // Focus on the slider, so the key reaches it.
        slider.setFocus();
        // Left lowers 240 to 235, and the styler gets it while the dialog is still open.
        QTest::keyClick(&slider, Qt::Key_Left);
        previewed = fakes.windowStyler->opacity[main.winId()];
        // OK stores the previewed value in the settings.
        QTest::mouseClick(Button(dialog, QStringLiteral("확인")), Qt::LeftButton);
    });
    main.menuItem(QStringLiteral("ChangeProgramsTransparency1"))->trigger();
    EXPECT_EQ(previewed, 235);
    EXPECT_EQ(main.settings().TransparentValue, 235);
    EXPECT_EQ(fakes.windowStyler->opacity[main.winId()], 235);
}

TEST_F(MainWindowTest, WindowMovedToTheTopEdgeHidesThereAndComesBackUnderThePointer) {
    WriteIni("[Others]\nSetMinimized=0\n");
    auto windows = Start();
    TQuilletMain& main = *windows->main;
    // The pointer watch is set up for the window's id before the first show.
    EXPECT_EQ(fakes.pointerState->watched, main.winId());
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    // Far from the window, the pointer does not hold it on screen.
    fakes.pointerState->position = {5000, 5000};
    const int height = main.frameGeometry().height();

    // Moved to y = 1 at the top edge, the window hides, leaving 3 pixels: y = 3 − height.
    main.move(30, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return main.pos() == QPoint(30, 3 - height); }));
    EXPECT_EQ(main.autoHide().MoveAction(), TMoveActionEnum::ToTop);

    // Also while hidden to the tray.
    main.hide();
    // With the pointer at the top edge above it, the window comes back to y = −1, even while
    // hidden.
    fakes.pointerState->position = {60, 0};
    ASSERT_TRUE(QTest::qWaitFor([&] { return main.pos() == QPoint(30, -1); }));
}

}  // namespace
}  // namespace quillet::app
