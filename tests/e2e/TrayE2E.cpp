// The notification area icon under a real tray host (trayer), with the real program under X.
#include <gtest/gtest.h>

#include <QProcess>
#include <QThread>

#include <memory>

#include "StoredClips.h"
#include "XSessionTools.h"

namespace quillet::e2e {
namespace {

class TrayE2E : public RunningQuillet {
  protected:
    QStringList iconWindows() const { return TrayIconWindows(run->processId()); }
    void startTrayHost() { trayHost = std::make_unique<TrayHost>(); }

    std::unique_ptr<TrayHost> trayHost;
};

TEST_F(TrayE2E, IconAppearsWhenAHostStartsAndItsMenuRunsTheCommands) {
    // No host yet: nowhere to show the icon.
    QThread::msleep(500);
    EXPECT_TRUE(iconWindows().isEmpty());

    startTrayHost();
    ASSERT_TRUE(WaitFor([&] { return iconWindows().size() == 1; }, 10000));
    const QString icon = iconWindows().front();

    ClickOn(icon, QStringLiteral("3"));
    ASSERT_TRUE(WaitFor([&] { return iconWindows().size() == 2; })) << "no menu";
    // The first item takes the whole screen.
    RunTool(QStringLiteral("xdotool"),
            {QStringLiteral("key"), QStringLiteral("Down"), QStringLiteral("Return")});
    const auto clips = ClipsSoon(1);
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(clips[0].dataFormat, 2);
    EXPECT_EQ(clips[0].formatList, QStringLiteral("Image by Quillet"));
    EXPECT_TRUE(WaitFor([&] { return iconWindows().size() == 1; })) << "the menu stayed";
}

TEST_F(TrayE2E, MinimisingHidesTheWindowAndALeftClickBringsItBack) {
    startTrayHost();
    ASSERT_TRUE(WaitFor([&] { return iconWindows().size() == 1; }, 10000));
    const QString icon = iconWindows().front();

    Minimise(window);
    ASSERT_TRUE(WaitFor([&] { return FindWindows(kMainTitle, run->processId()).isEmpty(); }, 10000))
        << "still on the screen";
    // Hidden, not iconified: nothing left in a taskbar to click.
    const QString hidden = WindowProperty(window, QStringLiteral("WM_STATE"));
    EXPECT_FALSE(hidden.contains(QStringLiteral("Iconic"))) << hidden.toStdString();

    ClickOn(icon, QStringLiteral("1"));
    ASSERT_FALSE(WaitForWindow(kMainTitle, run->processId()).isEmpty());
    // Shown again as a tool window that stays on top.
    const QString state = WindowProperty(window, QStringLiteral("_NET_WM_STATE"));
    EXPECT_TRUE(state.contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR")))
        << state.toStdString();
    EXPECT_TRUE(state.contains(QStringLiteral("_NET_WM_STATE_ABOVE"))) << state.toStdString();
}

// The window manager drops a window's state marks when it is hidden: a dialog shown a second
// time must carry them again.
TEST_F(TrayE2E, ExitDialogShownAgainStaysOutOfTheTaskbar) {
    for (int showing = 1; showing <= 2; ++showing) {
        SCOPED_TRACE(showing);
        AskToClose(window);
        const QString dialog = WaitForWindow(QStringLiteral("프로그램 종료?"), run->processId());
        ASSERT_FALSE(dialog.isEmpty());
        const QString state = WindowProperty(dialog, QStringLiteral("_NET_WM_STATE"));
        EXPECT_TRUE(state.contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR")))
            << state.toStdString();
        EXPECT_TRUE(state.contains(QStringLiteral("_NET_WM_STATE_SKIP_PAGER")))
            << state.toStdString();
        TypeKeys(dialog, QStringLiteral("Escape"));
        ASSERT_TRUE(WaitFor([&] {
            return FindWindows(QStringLiteral("프로그램 종료?"), run->processId()).isEmpty();
        }));
    }
    EXPECT_EQ(run->state(), QProcess::Running);
}

}  // namespace
}  // namespace quillet::e2e
