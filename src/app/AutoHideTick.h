#pragma once

#include "WindowPlacement.h"
#include "platform/PlatformTypes.h"

namespace quillet::app {

// The screen edge that an auto-hide step works on.
enum class TMoveActionEnum { ToTop = 0, ToLeft = 1, ToBottom = 2, ToRight = 3 };

// How far one auto-hide step moves the window, in pixels.
inline constexpr int AutoHideStep = 50;

// The main window's outer rectangle as the user sees it on the screen.
struct WindowRect {
    WindowPosition position;
    PixelSize size;
};

struct AutoHideTickResult {
    // Where the window is to be after the tick; the position it had when nothing moved.
    WindowPosition position;
    // The edge the last test that held named; the one passed in when no test held.
    TMoveActionEnum MoveAction = TMoveActionEnum::ToTop;
    // A hide step would have moved the window but did nothing because the left mouse button is
    // held down: the window slides as soon as the button is released.
    bool heldBack = false;
};

// One tick of the auto-hide timer on the primary screen of size `screen`: `pointer` is the mouse
// pointer's screen position and `leftButtonDown` whether its left button is held, both read at
// the start of the tick.
//
// The pointer is over the window when L < x < L + W and T <= y <= T + H. Then the tests L <= 0
// (left), T <= 0 (top), L + W > SW + 1 (right), T + H > SH - 1 (bottom) are made in this order,
// each that holds setting MoveAction and, when that edge is in `edges`, moving the window one
// reveal step back towards the screen (a window within a step of the edge goes to 1 pixel
// beyond it). Otherwise the tests are L <= 1, T <= 1, L + W >= SW - 1, T + H >= SH - 1, each
// running one hide step (a window within a step of hiding keeps 3 pixels on the screen), which
// does nothing while the left button is held. Each test reads the position the steps before it
// left, so a window in a corner moves along both edges in one tick.
AutoHideTickResult AutoHideTick(WindowRect window, platform::ScreenPoint pointer,
                                bool leftButtonDown, PixelSize screen, AutoHideEdges edges,
                                TMoveActionEnum moveAction);

// Whether any tick could move `window` from where it is, whatever the pointer and the button
// do: it is at or beyond an edge (one of the hide tests holds) whose auto-hide is on. When this
// is false, ticks only ever change MoveAction, until the window, the screen or the edges change.
bool AutoHideCanMove(WindowRect window, PixelSize screen, AutoHideEdges edges);

}  // namespace quillet::app
