// The program as a new user meets it on a plain X11 desktop (Xvfb, openbox, trayer): it lives in
// the notification area and ends only when asked, keeps its place across restarts, centres its
// dialogs as they are seen, shows the empty picture of a zero-size region quietly, and is never
// lost on a desktop without a notification area.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QProcess>
#include <QRect>
#include <QThread>

#include <cstdlib>
#include <memory>

#include "StoredClips.h"
#include "XSessionTools.h"

namespace quillet::e2e {
namespace {

const QString kExitQuestion = QStringLiteral("프로그램 종료?");
// The caption of the error box, as of every window titled after the program.
const QString kErrorBox = QStringLiteral("Quillet");

void Exec(const QString& database, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(database.toUtf8().constData(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// Another program that copies `text` and keeps it on the clipboard while it lives.
std::unique_ptr<QProcess> Copy(const QByteArray& text) {
    auto xclip = std::make_unique<QProcess>();
    xclip->start(QStringLiteral("xclip"), {QStringLiteral("-selection"),
                                           QStringLiteral("clipboard"), QStringLiteral("-quiet")});
    xclip->waitForStarted();
    xclip->write(text);
    xclip->waitForBytesWritten(5000);  // written now: the test waits without an event loop
    xclip->closeWriteChannel();
    return xclip;
}

bool Gone(const QString& title, qint64 pid) {
    return WaitFor([&] { return FindWindows(title, pid).isEmpty(); });
}

// Whether `inner` is centred on `outer`: their centres at most half a pixel apart on each axis,
// as a whole-pixel placement allows when one size is odd and the other even.
::testing::AssertionResult Centred(const QRect& inner, const QRect& outer) {
    const int dx = (2 * inner.x() + inner.width()) - (2 * outer.x() + outer.width());
    const int dy = (2 * inner.y() + inner.height()) - (2 * outer.y() + outer.height());
    if (std::abs(dx) <= 1 && std::abs(dy) <= 1)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "centres apart by (" << dx / 2.0 << ", " << dy / 2.0 << ") pixels";
}

// Opens a main-menu item from the keyboard: Alt reaches the menu bar, then `keys` walk to it.
void OpenFromMenu(const QString& window, const QString& keys) {
    TypeKeys(window, QStringLiteral("alt"));
    QThread::msleep(200);
    RunTool(QStringLiteral("xdotool"),
            QStringList{QStringLiteral("key")} + keys.split(QLatin1Char(' ')));
}

// --- Hidden in the notification area, the program outlives every other window ------------------

// The ways another window of the program closes while the main window is hidden.
enum class Closing { RegionWindowWithEscape, ExitQuestionFromTheTrayCancelled, ErrorBoxDismissed };

class ClosingWhileHiddenTest : public RunningQuillet,
                               public ::testing::WithParamInterface<Closing> {
  protected:
    void hideInTheTray() {
        tray = std::make_unique<TrayHost>();
        ASSERT_TRUE(WaitFor([&] { return TrayIconWindows(run->processId()).size() == 1; }, 10000));
        icon = TrayIconWindows(run->processId()).front();
        Minimise(window);
        ASSERT_TRUE(Gone(kMainTitle, run->processId())) << "still on the screen";
    }

    void closeAWindow(Closing how) {
        const qint64 pid = run->processId();
        switch (how) {
            case Closing::RegionWindowWithEscape: {
                RunTool(QStringLiteral("xdotool"),
                        {QStringLiteral("key"), QStringLiteral("ctrl+alt+d")});
                const QString region = WaitForWindow(QStringLiteral("Region"), pid);
                ASSERT_FALSE(region.isEmpty());
                TypeKeys(region, QStringLiteral("Escape"));
                ASSERT_TRUE(Gone(QStringLiteral("Region"), pid));
                break;
            }
            case Closing::ExitQuestionFromTheTrayCancelled: {
                ClickOn(icon, QStringLiteral("3"));
                ASSERT_TRUE(WaitFor([&] { return TrayIconWindows(pid).size() == 2; }));
                // "종료" is the last item.
                RunTool(QStringLiteral("xdotool"),
                        {QStringLiteral("key"), QStringLiteral("Up"), QStringLiteral("Return")});
                const QString question = WaitForWindow(kExitQuestion, pid);
                ASSERT_FALSE(question.isEmpty());
                TypeKeys(question, QStringLiteral("Escape"));
                ASSERT_TRUE(Gone(kExitQuestion, pid));
                break;
            }
            case Closing::ErrorBoxDismissed: {
                // The table goes away under the program: the next capture fails.
                Exec(database(), "alter table ClipsData rename to Elsewhere;");
                const auto owner = Copy("lost while the table is away");
                const QString box = WaitForWindow(kErrorBox, pid);
                ASSERT_FALSE(box.isEmpty()) << "no error box";
                TypeKeys(box, QStringLiteral("Return"));
                ASSERT_TRUE(Gone(kErrorBox, pid));
                Exec(database(), "alter table Elsewhere rename to ClipsData;");
                break;
            }
        }
    }

    std::unique_ptr<TrayHost> tray;
    QString icon;
};

TEST_P(ClosingWhileHiddenTest, LeavesTheProgramRunningUntilTheConfirmedExit) {
    const QByteArray optionsBefore = Options();
    hideInTheTray();
    closeAWindow(GetParam());

    EXPECT_FALSE(run->waitForFinished(1500)) << "the program ended";
    EXPECT_EQ(Options(), optionsBefore) << "settings written without a confirmed exit";
    // Still in the tray, and its icon still brings it back.
    ClickOn(icon, QStringLiteral("1"));
    ASSERT_FALSE(WaitForWindow(kMainTitle, run->processId()).isEmpty());
    EXPECT_TRUE(ExitConfirmed(*run, window));
    EXPECT_TRUE(Options().contains("FirstUse=0"));
}

INSTANTIATE_TEST_SUITE_P(Windows, ClosingWhileHiddenTest,
                         ::testing::Values(Closing::RegionWindowWithEscape,
                                           Closing::ExitQuestionFromTheTrayCancelled,
                                           Closing::ErrorBoxDismissed),
                         [](const auto& info) {
                             switch (info.param) {
                                 case Closing::RegionWindowWithEscape:
                                     return "RegionWindowWithEscape";
                                 case Closing::ExitQuestionFromTheTrayCancelled:
                                     return "ExitQuestionFromTheTrayCancelled";
                                 case Closing::ErrorBoxDismissed:
                                     return "ErrorBoxDismissed";
                             }
                             return "";
                         });

// --- The window stays where the user left it ---------------------------------------------------

class PlaceE2E : public RunningQuillet {
  protected:
    void Prepare() override {
        WriteOptions(
            "[Position]\nPositionX=300\nPositionY=200\n[Others]\nFirstUse=0\nSetMinimized=0\n"
            "[Sound]\nEnableSound=0\n");
    }

    // The frame's corner once the window manager has framed the window.
    QPoint FrameCornerSoon(QPoint expected) const {
        WaitFor([&] { return FrameRect(window).topLeft() == expected; }, 3000);
        return FrameRect(window).topLeft();
    }
};

TEST_F(PlaceE2E, FiveRestartsLeaveTheWindowWhereItWas) {
    EXPECT_EQ(FrameCornerSoon({300, 200}), QPoint(300, 200));
    RunTool(QStringLiteral("xdotool"), {QStringLiteral("windowmove"), QStringLiteral("--sync"),
                                        window, QStringLiteral("640"), QStringLiteral("120")});
    const QPoint moved = FrameRect(window).topLeft();
    for (int restart = 1; restart <= 5; ++restart) {
        SCOPED_TRACE(restart);
        ASSERT_TRUE(ExitConfirmed(*run, window));
        EXPECT_TRUE(Options().contains("PositionX=" + QByteArray::number(moved.x()) + '\n'))
            << Options().toStdString();
        EXPECT_TRUE(Options().contains("PositionY=" + QByteArray::number(moved.y()) + '\n'))
            << Options().toStdString();
        run = program.start(elsewhere.path());
        window = WaitForWindow(kMainTitle, run->processId());
        ASSERT_FALSE(window.isEmpty()) << DescribeProgram(*run).toStdString();
        EXPECT_EQ(FrameCornerSoon(moved), moved);
    }
}

// Hidden in the tray and brought back by a click that comes the moment the pointer reaches the
// icon: the window comes back where it was, and stays there, every time. (While the window
// manager frames the window again, the toolkit reported it at the screen's corner for a moment,
// and auto-hide slid it away into that corner.)
TEST_F(PlaceE2E, BroughtBackFromTheTrayWhereItWas) {
    EXPECT_EQ(FrameCornerSoon({300, 200}), QPoint(300, 200));
    TrayHost tray;
    ASSERT_TRUE(WaitFor([&] { return TrayIconWindows(run->processId()).size() == 1; }, 10000));
    const QString icon = TrayIconWindows(run->processId()).front();
    for (int round = 1; round <= 5; ++round) {
        SCOPED_TRACE(round);
        Minimise(window);
        ASSERT_TRUE(Gone(kMainTitle, run->processId()));
        MovePointer({960, 540});
        ClickOn(icon, QStringLiteral("1"));
        ASSERT_FALSE(WaitForWindow(kMainTitle, run->processId()).isEmpty());
        // Longer than a slide into a corner would take.
        QThread::msleep(600);
        EXPECT_EQ(FrameRect(window).topLeft(), QPoint(300, 200));
    }
}

TEST_F(PlaceE2E, DialogsAreCentredAsTheUserSeesThem) {
    const QRect screen(0, 0, 1920, 1080);
    for (const QPoint corner : {QPoint(300, 200), QPoint(1200, 60)}) {
        SCOPED_TRACE(corner.x());
        RunTool(QStringLiteral("xdotool"),
                {QStringLiteral("windowmove"), QStringLiteral("--sync"), window,
                 QString::number(corner.x()), QString::number(corner.y())});
        // The about box, the first and the second time: over the main window.
        for (int opening = 1; opening <= 2; ++opening) {
            OpenFromMenu(window, QStringLiteral("Left Down Up Return"));
            const QString about = WaitForWindow(QStringLiteral("About"), run->processId());
            ASSERT_FALSE(about.isEmpty());
            WaitFor([&] { return FrameRect(about).height() > 231; });  // framed
            EXPECT_TRUE(Centred(FrameRect(about), FrameRect(window))) << "opening " << opening;
            TypeKeys(about, QStringLiteral("Escape"));
            ASSERT_TRUE(Gone(QStringLiteral("About"), run->processId()));
        }
        // The exit question: on the screen.
        AskToClose(window);
        const QString question = WaitForWindow(kExitQuestion, run->processId());
        ASSERT_FALSE(question.isEmpty());
        WaitFor([&] { return FrameRect(question).height() > 129; });
        EXPECT_TRUE(Centred(FrameRect(question), screen));
        TypeKeys(question, QStringLiteral("Escape"));
        ASSERT_TRUE(Gone(kExitQuestion, run->processId()));
    }
}

// --- The empty picture of a zero-size region ---------------------------------------------------

class EmptyImageE2E : public RunningQuillet {
  protected:
    void Prepare() override {
        // A click without a drag in the region window stores this, as the newest clip.
        Exec(database(),
             "insert into ClipsData (DataFormat, Title, Source, Size, TimeStamp, Content, "
             "Modified, FormatList) Values(2, 'Graphic: t', 'Created by Quillet', 0, 't', "
             "zeroblob(0), 0, 'Image by Quillet');");
    }
};

TEST_F(EmptyImageE2E, IsShownWithoutAnErrorAtStartSelectionAndRestore) {
    QThread::msleep(1000);
    EXPECT_TRUE(FindWindows(kErrorBox, run->processId()).isEmpty()) << "error box at start";

    // Another clip becomes the newest; selecting the empty picture again empties the clipboard.
    const auto owner = Copy("newer text");
    ASSERT_EQ(ClipsSoon(2).size(), 2u);
    RunTool(QStringLiteral("xdotool"),
            {QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("120"),
             QStringLiteral("300"), QStringLiteral("click"), QStringLiteral("1")});
    TypeKeys(window, QStringLiteral("End"));
    EXPECT_TRUE(WaitFor([] {
        return RunTool(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"),
                                                 QStringLiteral("clipboard")})
            .isEmpty();
    })) << "the clipboard still holds the text";
    QThread::msleep(500);
    EXPECT_TRUE(FindWindows(kErrorBox, run->processId()).isEmpty()) << "error box at selection";

    // Hidden in the tray and brought back.
    TrayHost tray;
    ASSERT_TRUE(WaitFor([&] { return TrayIconWindows(run->processId()).size() == 1; }, 10000));
    Minimise(window);
    ASSERT_TRUE(Gone(kMainTitle, run->processId()));
    ClickOn(TrayIconWindows(run->processId()).front(), QStringLiteral("1"));
    ASSERT_FALSE(WaitForWindow(kMainTitle, run->processId()).isEmpty());
    QThread::msleep(1000);
    EXPECT_TRUE(FindWindows(kErrorBox, run->processId()).isEmpty()) << "error box at restore";
}

// --- A desktop without a notification area ----------------------------------------------------

class NoTrayE2E : public RunningQuillet {
  protected:
    void Prepare() override {
        WriteOptions("[Others]\nSetMinimized=1\n[Sound]\nEnableSound=0\n");  // start invisible
    }
};

TEST_F(NoTrayE2E, TheWindowIsNeverLost) {
    // Started opaque: nothing could bring an invisible window back.
    const QString opaque = QStringLiteral("_NET_WM_WINDOW_OPACITY(CARDINAL) = 4042322160");  // 240
    EXPECT_TRUE(WaitFor([&] {
        return WindowProperty(window, QStringLiteral("_NET_WM_WINDOW_OPACITY")) == opaque;
    })) << WindowProperty(window, QStringLiteral("_NET_WM_WINDOW_OPACITY")).toStdString();
    Minimise(window);
    QThread::msleep(1000);
    EXPECT_FALSE(FindWindows(kMainTitle, run->processId()).isEmpty()) << "minimised into nothing";

    // A tray host starts: the usual rules hold.
    TrayHost tray;
    ASSERT_TRUE(WaitFor([&] { return TrayIconWindows(run->processId()).size() == 1; }, 10000));
    Minimise(window);
    ASSERT_TRUE(Gone(kMainTitle, run->processId()));

    // It goes away with the window hidden in it: the window comes back.
    tray.stop();
    EXPECT_FALSE(WaitForWindow(kMainTitle, run->processId()).isEmpty());
    EXPECT_EQ(run->state(), QProcess::Running);
}

}  // namespace
}  // namespace quillet::e2e
