#include "app/AutoHideTick.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace quillet::app {

static void PrintTo(const WindowPosition& p, std::ostream* out) {
    *out << "(" << p.X << ", " << p.Y << ")";
}

namespace {

using Edge = TMoveActionEnum;
constexpr PixelSize kScreen{1920, 1080};
constexpr AutoHideEdges kAllEdges{};

// A sequence of ticks with the pointer and the button held as they are: where the window stands
// after each tick that moved it, until a tick moves it no more.
struct SlideCase {
    const char* name;
    WindowRect window;
    platform::ScreenPoint pointer;
    bool leftButtonDown = false;
    AutoHideEdges edges = kAllEdges;
    PixelSize screen = kScreen;
    Edge moveActionBefore = Edge::ToTop;
    std::vector<WindowPosition> steps;
    Edge moveActionAfter = Edge::ToTop;
    bool heldBack = false;
};

void PrintTo(const SlideCase& c, std::ostream* out) {
    *out << c.name;
}

// The positions from `from` in strides of `stride` up to and including `to`.
std::vector<WindowPosition> Run(WindowPosition from, WindowPosition stride, int count) {
    std::vector<WindowPosition> run;
    for (int i = 1; i <= count; ++i)
        run.push_back({from.X + stride.X * i, from.Y + stride.Y * i});
    return run;
}

std::vector<WindowPosition> Then(std::vector<WindowPosition> run, WindowPosition last) {
    run.push_back(last);
    return run;
}

class Slide : public testing::TestWithParam<SlideCase> {};

TEST_P(Slide, MovesStepByStepThenStays) {
    const SlideCase& c = GetParam();
    WindowRect window = c.window;
    Edge moveAction = c.moveActionBefore;
    std::vector<WindowPosition> steps;
    AutoHideTickResult tick;
    for (int i = 0; i < 100; ++i) {
        tick = AutoHideTick(window, c.pointer, c.leftButtonDown, c.screen, c.edges, moveAction);
        moveAction = tick.MoveAction;
        if (tick.position == window.position)
            break;
        steps.push_back(tick.position);
        window.position = tick.position;
    }
    EXPECT_EQ(steps, c.steps);
    EXPECT_EQ(moveAction, c.moveActionAfter);
    EXPECT_EQ(tick.heldBack, c.heldBack);
    // Standing still is standing still for good: the next tick agrees.
    EXPECT_EQ(
        AutoHideTick(window, c.pointer, c.leftButtonDown, c.screen, c.edges, moveAction).position,
        window.position);
}

// A window 700 pixels high and 285 wide; the pointer far from it unless it is the point.
constexpr PixelSize kTall{285, 700};
constexpr platform::ScreenPoint kAway{1500, 900};

INSTANTIATE_TEST_SUITE_P(
    AutoHide, Slide,
    testing::Values(
        // Up 50 a tick until the top is at -649, then to 3 - 700.
        SlideCase{"HidesAtTheTop",
                  {{400, 1}, kTall},
                  kAway,
                  false,
                  kAllEdges,
                  kScreen,
                  Edge::ToRight,
                  Then(Run({400, 1}, {0, -50}, 13), {400, -697}),
                  Edge::ToTop},
        // The pointer in row 0 above the hidden window: down 50 a tick until the top is -51 or
        // more, then to -1, one pixel beyond the edge.
        SlideCase{"ComesBackAtTheTop",
                  {{400, -697}, kTall},
                  {500, 0},
                  false,
                  kAllEdges,
                  kScreen,
                  Edge::ToLeft,
                  Then(Run({400, -697}, {0, 50}, 13), {400, -1}),
                  Edge::ToTop},
        // Row 3, just below the hidden window's last row, counts as over it.
        SlideCase{"RowBelowTheStripIsOver",
                  {{400, -697}, kTall},
                  {500, 3},
                  false,
                  kAllEdges,
                  kScreen,
                  Edge::ToTop,
                  Then(Run({400, -697}, {0, 50}, 13), {400, -1}),
                  Edge::ToTop},
        // Its own left column does not count: the pointer is not over it, and it stays hidden.
        SlideCase{"LeftColumnIsNotOver",
                  {{400, -697}, kTall},
                  {400, 0},
                  false,
                  kAllEdges,
                  kScreen,
                  Edge::ToTop,
                  {},
                  Edge::ToTop},
        SlideCase{"HidesAtTheLeft",
                  {{0, 300}, kTall},
                  kAway,
                  false,
                  kAllEdges,
                  kScreen,
                  Edge::ToTop,
                  Then(Run({0, 300}, {-50, 0}, 5), {-282, 300}),
                  Edge::ToLeft},
        SlideCase{"ComesBackAtTheLeft",
                  {{-282, 300}, kTall},
                  {0, 400},
                  false,
                  kAllEdges,
                  kScreen,
                  Edge::ToTop,
                  Then(Run({-282, 300}, {50, 0}, 5), {-1, 300}),
                  Edge::ToLeft},
        // The right edge: L + W >= SW - 1 docks; hidden at SW - 3, revealed at SW - W + 1.
        SlideCase{"HidesAtTheRight",
                  {{1634, 300}, kTall},
                  kAway,
                  false,
                  kAllEdges,
                  kScreen,
                  Edge::ToTop,
                  Then(Run({1634, 300}, {50, 0}, 5), {1917, 300}),
                  Edge::ToRight},
        SlideCase{"ComesBackAtTheRight",
                  {{1917, 300}, kTall},
                  {1919, 400},
                  false,
                  kAllEdges,
                  kScreen,
                  Edge::ToTop,
                  Then(Run({1917, 300}, {-50, 0}, 5), {1636, 300}),
                  Edge::ToRight},
        SlideCase{"HidesAtTheBottom",
                  {{400, 379}, kTall},
                  {100, 100},
                  false,
                  kAllEdges,
                  kScreen,
                  Edge::ToTop,
                  Then(Run({400, 379}, {0, 50}, 14), {400, 1077}),
                  Edge::ToBottom},
        SlideCase{"ComesBackAtTheBottom",
                  {{400, 1077}, kTall},
                  {500, 1079},
                  false,
                  kAllEdges,
                  kScreen,
                  Edge::ToTop,
                  Then(Run({400, 1077}, {0, -50}, 13), {400, 381}),
                  Edge::ToBottom},
        // Both edges in the same ticks; the top, tested second, names the edge.
        SlideCase{
            "CornerMovesDiagonally",
            {{0, 0}, {285, 200}},
            kAway,
            false,
            kAllEdges,
            kScreen,
            Edge::ToBottom,
            {{-50, -50}, {-100, -100}, {-150, -150}, {-200, -197}, {-250, -197}, {-282, -197}},
            Edge::ToTop},
        // Auto-hide off at the top: the window stays, and the tick still names the edge.
        SlideCase{"EdgeSwitchedOffStays",
                  {{400, 0}, kTall},
                  kAway,
                  false,
                  AutoHideEdges{false, true, true, true},
                  kScreen,
                  Edge::ToRight,
                  {},
                  Edge::ToTop},
        // Row 2 is two pixels inside: no test holds, nothing is named.
        SlideCase{"TopAtRowTwoNeverHides",
                  {{400, 2}, kTall},
                  kAway,
                  false,
                  kAllEdges,
                  kScreen,
                  Edge::ToLeft,
                  {},
                  Edge::ToLeft},
        // Docked at row 1 with the pointer over it: the reveal test (T <= 0) does not hold.
        SlideCase{"DockedAtRowOneWithThePointerOverStays",
                  {{400, 1}, kTall},
                  {500, 300},
                  false,
                  kAllEdges,
                  kScreen,
                  Edge::ToRight,
                  {},
                  Edge::ToRight},
        // The button held outside: no hide step moves it, and the tick says so.
        SlideCase{"HeldButtonKeepsItDocked",
                  {{400, -1}, kTall},
                  kAway,
                  true,
                  kAllEdges,
                  kScreen,
                  Edge::ToTop,
                  {},
                  Edge::ToTop,
                  true},
        // Held over a hidden window, nothing would move anyway: nothing is held back.
        SlideCase{"HeldButtonOverNothingToHide",
                  {{400, -697}, kTall},
                  kAway,
                  true,
                  kAllEdges,
                  kScreen,
                  Edge::ToTop,
                  {},
                  Edge::ToTop,
                  false},
        // Revealing does not look at the button.
        SlideCase{"HeldButtonStillReveals",
                  {{400, -697}, kTall},
                  {500, 0},
                  true,
                  kAllEdges,
                  kScreen,
                  Edge::ToTop,
                  Then(Run({400, -697}, {0, 50}, 13), {400, -1}),
                  Edge::ToTop},
        // A window on a second monitor right of the primary one is judged against the primary
        // screen: it is beyond its right edge, and hides there.
        SlideCase{"SecondMonitorCountsAsBeyondThePrimary",
                  {{2500, 300}, kTall},
                  {2600, 100},
                  false,
                  kAllEdges,
                  kScreen,
                  Edge::ToTop,
                  {{1917, 300}},
                  Edge::ToRight}),
    [](const testing::TestParamInfo<SlideCase>& info) { return std::string(info.param.name); });

TEST(AutoHideTick, SumsBeyondTheIntRangeDoNotWrapAround) {
    constexpr int kMax = std::numeric_limits<int>::max();
    // Right and bottom edge sums past the int range: beyond both edges, hidden there.
    const AutoHideTickResult hidden = AutoHideTick({{kMax - 10, kMax - 5}, {285, 700}}, kAway,
                                                   false, kScreen, kAllEdges, Edge::ToTop);
    EXPECT_EQ(hidden.position, (WindowPosition{1917, 1077}));
    EXPECT_EQ(hidden.MoveAction, Edge::ToBottom);
    // The pointer over it there: one reveal step along both edges.
    const AutoHideTickResult revealed =
        AutoHideTick({{kMax - 10, kMax - 5}, {285, 700}}, {kMax - 5, kMax - 3}, false, kScreen,
                     kAllEdges, Edge::ToTop);
    EXPECT_EQ(revealed.position, (WindowPosition{kMax - 60, kMax - 55}));
}

struct CanMoveCase {
    const char* name;
    WindowPosition position;
    AutoHideEdges edges;
    bool canMove;
};

void PrintTo(const CanMoveCase& c, std::ostream* out) {
    *out << c.name;
}

class CanMove : public testing::TestWithParam<CanMoveCase> {};

// No tick moves a window that CanMove says no to, wherever the pointer is and whatever the
// button does; one that it says yes to is moved by some tick.
TEST_P(CanMove, AgreesWithTheTick) {
    const CanMoveCase& c = GetParam();
    const WindowRect window{c.position, kTall};
    EXPECT_EQ(AutoHideCanMove(window, kScreen, c.edges), c.canMove);
    bool moved = false;
    for (int x = -300; x <= 2300; x += 7)
        for (int y = -800; y <= 1400; y += 13)
            for (bool held : {false, true})
                moved =
                    moved ||
                    !(AutoHideTick(window, {x, y}, held, kScreen, c.edges, Edge::ToTop).position ==
                      c.position);
    EXPECT_EQ(moved, c.canMove);
}

INSTANTIATE_TEST_SUITE_P(
    AutoHide, CanMove,
    testing::Values(CanMoveCase{"MidScreen", {400, 200}, kAllEdges, false},
                    CanMoveCase{"TwoPixelsInsideEveryEdge", {2, 2}, kAllEdges, false},
                    CanMoveCase{"DockedAtTheTop", {400, 1}, kAllEdges, true},
                    CanMoveCase{"HiddenAtTheTop", {400, -697}, kAllEdges, true},
                    CanMoveCase{"HiddenAtTheTopWithTheTopOff",
                                {400, -697},
                                AutoHideEdges{false, true, true, true},
                                false},
                    CanMoveCase{"DockedAtTheRight", {1634, 300}, kAllEdges, true},
                    CanMoveCase{"DockedAtTheRightWithOnlyTheRightOff",
                                {1634, 300},
                                AutoHideEdges{true, true, false, true},
                                false},
                    CanMoveCase{"DockedAtTheBottom", {400, 379}, kAllEdges, true},
                    CanMoveCase{
                        "AllOff", {-100, -100}, AutoHideEdges{false, false, false, false}, false}),
    [](const testing::TestParamInfo<CanMoveCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillet::app
