// The auto-hide timer on a fake window and a fake pointer: which ticks come, how soon, and what
// they move.
#include "app/AutoHide.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <ostream>
#include <vector>

#include "FakeFrame.h"
#include "app/Settings.h"
#include "platform/fake/FakePlatform.h"

namespace quillet::app {

static void PrintTo(const WindowPosition& p, std::ostream* out) {
    *out << "(" << p.X << ", " << p.Y << ")";
}

namespace {

using Pace = AutoHide::Pace;
using test::FakeFrame;

class AutoHideTest : public ::testing::Test {
  protected:
    // Runs the event loop until `done` or `ms` have passed; returns `done()`.
    static bool RunUntil(const std::function<bool()>& done, int ms = 3000) {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return done();
    }

    // Runs the event loop for `ms`, whatever happens.
    static void RunFor(int ms) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    FakeFrame window;
    platform::fake::FakePointerState pointer;
    Settings settings;
    AutoHide autoHide{window, pointer, settings};
};

TEST_F(AutoHideTest, WindowAwayFromEveryEdgeGetsNoTicks) {
    pointer.position = {1500, 900};
    ASSERT_TRUE(RunUntil([&] { return pointer.reads > 0; }));
    EXPECT_EQ(autoHide.pace(), Pace::Stopped);
    const int reads = pointer.reads;
    // Not even a slow poll: nothing moves until the window does.
    RunFor(300);
    EXPECT_EQ(pointer.reads, reads);
    EXPECT_TRUE(window.moves.empty());
}

TEST_F(AutoHideTest, WindowMovedToTheTopSlidesAwayInStepsThenWaits) {
    pointer.position = {1500, 900};
    window.movedTo({400, 1});
    ASSERT_TRUE(RunUntil([&] { return window.position == WindowPosition{400, 3 - 678}; }));
    std::vector<WindowPosition> expected;
    for (int y = -49; y >= -649; y -= 50)
        expected.push_back({400, y});
    expected.push_back({400, -675});
    EXPECT_EQ(window.moves, expected);
    EXPECT_EQ(autoHide.MoveAction(), TMoveActionEnum::ToTop);
    // Hidden and still: looked at seldom.
    ASSERT_TRUE(RunUntil([&] { return autoHide.pace() == Pace::Docked; }));
}

TEST_F(AutoHideTest, EachTickPicksThePaceOfTheNext) {
    window.position = {400, 1};
    pointer.position = {1500, 900};
    autoHide.Timer1Timer();
    EXPECT_EQ(autoHide.pace(), Pace::Sliding);
    EXPECT_EQ(autoHide.nextTickInMs(), AutoHide::kTickMs);

    // The button held outside holds the hide back, and is looked at often.
    window.position = {400, -1};
    pointer.leftButtonDown = true;
    autoHide.Timer1Timer();
    EXPECT_EQ(window.position, (WindowPosition{400, -1}));
    EXPECT_EQ(autoHide.pace(), Pace::ButtonHeld);
    EXPECT_EQ(autoHide.nextTickInMs(), AutoHide::kButtonHeldMs);
    // Released: it slides.
    pointer.leftButtonDown = false;
    autoHide.Timer1Timer();
    EXPECT_EQ(window.position, (WindowPosition{400, -51}));

    // Revealed with the pointer over it: docked and still.
    window.position = {400, -1};
    pointer.position = {500, 200};
    autoHide.Timer1Timer();
    EXPECT_EQ(autoHide.pace(), Pace::Docked);
    EXPECT_EQ(autoHide.nextTickInMs(), AutoHide::kDockedPollMs);

    // The edge switched off: no tick can move it, none comes.
    settings.AutoHideTop = false;
    autoHide.Timer1Timer();
    EXPECT_EQ(autoHide.pace(), Pace::Stopped);
    EXPECT_EQ(autoHide.nextTickInMs(), -1);
    // Switched on again: the caller wakes auto-hide, and a tick is due at once.
    settings.AutoHideTop = true;
    autoHide.wake();
    EXPECT_EQ(autoHide.nextTickInMs(), AutoHide::kTickMs);
}

// Shown again, the window is reported at the screen's corner for a moment before the window
// manager has placed it: a slide starts only from where the window has been seen twice.
TEST_F(AutoHideTest, ASlideStartsOnlyFromWhereTheWindowWasSeenTwice) {
    pointer.position = {1500, 900};
    autoHide.Timer1Timer();  // seen at (400, 300), away from every edge

    window.position = {0, 0};
    autoHide.Timer1Timer();
    EXPECT_TRUE(window.moves.empty()) << "slid from a passing report";
    EXPECT_EQ(autoHide.nextTickInMs(), AutoHide::kSettleMs);
    window.position = {400, 300};
    autoHide.Timer1Timer();
    EXPECT_TRUE(window.moves.empty());

    // Put at the edge by the user, it slides once it is seen there again.
    window.position = {400, 1};
    autoHide.Timer1Timer();
    EXPECT_TRUE(window.moves.empty());
    autoHide.Timer1Timer();
    EXPECT_EQ(window.moves, (std::vector<WindowPosition>{{400, -49}}));
    // Its own steps need no second look.
    autoHide.Timer1Timer();
    EXPECT_EQ(window.moves.back(), (WindowPosition{400, -99}));
}

TEST_F(AutoHideTest, ACrossingLooksAgainAtOnce) {
    constexpr platform::NativeWindow kNative = 77;
    autoHide.watchCrossings(kNative);
    EXPECT_EQ(pointer.watched, kNative);
    window.position = {400, -675};
    pointer.position = {1500, 900};
    autoHide.Timer1Timer();
    ASSERT_EQ(autoHide.nextTickInMs(), AutoHide::kDockedPollMs);

    pointer.position = {500, 0};
    pointer.cross();
    EXPECT_EQ(autoHide.nextTickInMs(), AutoHide::kTickMs);
    ASSERT_TRUE(RunUntil([&] { return window.position == WindowPosition{400, -1}; }));
}

TEST_F(AutoHideTest, AWindowManagerThatRefusesTheMovesIsNotAskedAtFullPaceForEver) {
    window.position = {400, 1};
    window.refuseMoves = true;
    pointer.position = {1500, 900};
    // The first tick moves, and each one after it finds the move refused.
    for (int i = 0; i <= AutoHide::kMostRefusedMoves; ++i)
        autoHide.Timer1Timer();
    EXPECT_EQ(autoHide.nextTickInMs(), AutoHide::kTickMs);
    autoHide.Timer1Timer();
    EXPECT_EQ(autoHide.pace(), Pace::Sliding);
    EXPECT_EQ(autoHide.nextTickInMs(), AutoHide::kDockedPollMs);
    EXPECT_EQ(window.moves.size(), size_t(AutoHide::kMostRefusedMoves) + 2);
    // Its answers to the moves do not bring the fast ticks back.
    window.movedTo({400, 1});
    EXPECT_EQ(autoHide.nextTickInMs(), AutoHide::kDockedPollMs);
    // A move that takes ends the rest.
    window.refuseMoves = false;
    autoHide.Timer1Timer();
    autoHide.Timer1Timer();
    EXPECT_EQ(autoHide.nextTickInMs(), AutoHide::kTickMs);
}

TEST_F(AutoHideTest, WithoutAPointerToReadADockedWindowIsTriedAgainSlowly) {
    pointer.available = false;
    window.position = {400, 1};
    autoHide.Timer1Timer();
    EXPECT_TRUE(window.moves.empty());
    EXPECT_EQ(autoHide.nextTickInMs(), AutoHide::kDockedPollMs);
    window.position = {400, 300};
    autoHide.Timer1Timer();
    EXPECT_EQ(autoHide.nextTickInMs(), -1);
}

TEST_F(AutoHideTest, ScreenChangeOrResizeWakesIt) {
    pointer.position = {1500, 900};
    ASSERT_TRUE(RunUntil([&] { return autoHide.pace() == Pace::Stopped && pointer.reads > 0; }));
    // A smaller screen puts the window at its bottom edge; the frame reports the change.
    window.screen = {800, 600};
    window.handler();
    ASSERT_TRUE(RunUntil([&] { return window.position.Y == 600 - 3; }));
    EXPECT_EQ(autoHide.MoveAction(), TMoveActionEnum::ToBottom);
}

}  // namespace
}  // namespace quillet::app
