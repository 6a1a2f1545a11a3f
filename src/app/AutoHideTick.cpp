#include "app/AutoHideTick.h"

#include <cstdint>
#include <limits>

namespace quillet::app {
namespace {

using Wide = std::int64_t;

// Positions may come from anywhere (a settings file, the window manager): every sum is made in
// 64 bits and saturated when it becomes a position again.
int Saturated(Wide value) {
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    return static_cast<int>(value);
}

// The geometry every test of one tick reads, with the position the steps before it left.
struct Geometry {
    Wide L, T, W, H, SW, SH;
};

void RevealStep(TMoveActionEnum edge, Geometry& g) {
    constexpr Wide S = AutoHideStep;
    switch (edge) {
        case TMoveActionEnum::ToTop:
            g.T = g.T >= -(S + 1) ? -1 : g.T + S;
            break;
        case TMoveActionEnum::ToLeft:
            g.L = g.L >= -(S + 1) ? -1 : g.L + S;
            break;
        case TMoveActionEnum::ToRight:
            g.L = g.L <= g.SW - g.W + S + 1 ? g.SW - g.W + 1 : g.L - S;
            break;
        case TMoveActionEnum::ToBottom:
            g.T = g.T <= g.SH - g.H + S + 1 ? g.SH - g.H + 1 : g.T - S;
            break;
    }
}

// Returns whether the step would have moved the window but was held back by the button.
bool HideStep(TMoveActionEnum edge, bool leftButtonDown, Geometry& g) {
    constexpr Wide S = AutoHideStep;
    Geometry next = g;
    switch (edge) {
        case TMoveActionEnum::ToTop:
            next.T = g.T <= S + 1 - g.H ? 3 - g.H : g.T - S;
            break;
        case TMoveActionEnum::ToLeft:
            next.L = g.L <= S + 1 - g.W ? 3 - g.W : g.L - S;
            break;
        case TMoveActionEnum::ToRight:
            next.L = g.L > g.SW - S ? g.SW - 3 : g.L + S;
            break;
        case TMoveActionEnum::ToBottom:
            next.T = g.T > g.SH - S ? g.SH - 3 : g.T + S;
            break;
    }
    const bool moves = next.L != g.L || next.T != g.T;
    if (leftButtonDown)
        return moves;
    g = next;
    return false;
}

}  // namespace

AutoHideTickResult AutoHideTick(WindowRect window, platform::ScreenPoint pointer,
                                bool leftButtonDown, PixelSize screen, AutoHideEdges edges,
                                TMoveActionEnum moveAction) {
    Geometry g{window.position.X,  window.position.Y, window.size.Width,
               window.size.Height, screen.Width,      screen.Height};
    const Wide x = pointer.x;
    const Wide y = pointer.y;
    AutoHideTickResult result;
    result.MoveAction = moveAction;

    // Decided once, before any step moves the window.
    const bool over = g.L < x && x < g.L + g.W && g.T <= y && y <= g.T + g.H;
    // One test: it names the edge, and when that edge hides, a step is made on it.
    const auto test = [&](bool holds, TMoveActionEnum edge, bool enabled) {
        if (!holds)
            return;
        result.MoveAction = edge;
        if (!enabled)
            return;
        if (over)
            RevealStep(edge, g);
        else if (HideStep(edge, leftButtonDown, g))
            result.heldBack = true;
    };
    if (over) {
        test(g.L <= 0, TMoveActionEnum::ToLeft, edges.Left);
        test(g.T <= 0, TMoveActionEnum::ToTop, edges.Top);
        test(g.L + g.W > g.SW + 1, TMoveActionEnum::ToRight, edges.Right);
        test(g.T + g.H > g.SH - 1, TMoveActionEnum::ToBottom, edges.Bottom);
    } else {
        test(g.L <= 1, TMoveActionEnum::ToLeft, edges.Left);
        test(g.T <= 1, TMoveActionEnum::ToTop, edges.Top);
        test(g.L + g.W >= g.SW - 1, TMoveActionEnum::ToRight, edges.Right);
        test(g.T + g.H >= g.SH - 1, TMoveActionEnum::ToBottom, edges.Bottom);
    }
    result.position = {Saturated(g.L), Saturated(g.T)};
    return result;
}

bool AutoHideCanMove(WindowRect window, PixelSize screen, AutoHideEdges edges) {
    // The reveal tests are each narrower than the hide test of the same edge, and a step is made
    // only on an edge whose test holds: when no hide test of an active edge holds, no step runs.
    const Wide L = window.position.X;
    const Wide T = window.position.Y;
    const Wide W = window.size.Width;
    const Wide H = window.size.Height;
    return (edges.Left && L <= 1) || (edges.Top && T <= 1) ||
           (edges.Right && L + W >= Wide{screen.Width} - 1) ||
           (edges.Bottom && T + H >= Wide{screen.Height} - 1);
}

}  // namespace quillet::app
