#pragma once

#include <QObject>
#include <QTimer>

#include <optional>

#include "AutoHideTick.h"
#include "platform/PlatformTypes.h"

namespace quillet::platform {
class PointerState;
}

namespace quillet::app {

class MainWindowFrame;
struct Settings;

// Docks the main window at the edges of the primary screen: the timer's tick (AutoHideTick)
// slides the window off an edge it touches when the pointer leaves it, and back when the
// pointer touches the 3 pixels left on the screen.
//
// The ticks come every 2 ms while the window slides, and only then. A window that no tick could
// move (away from every edge whose auto-hide is on) needs no tick at all until it is moved or
// resized, the screen changes or the edges do (wake()). A docked window that stands still is
// looked at again at once when the pointer crosses into or out of it, and every kDockedPollMs
// besides, which catches what crossings cannot tell (the row just below a window hidden at the
// top, a strip covered by another window, a drag in another program); while the left button
// holds a hide back, every kButtonHeldMs. So a program that sits docked costs next to nothing:
// a look costs some 0.1 to 0.3 ms of the processor (measured on different days on the same
// machine), nearly all of it in waking up and in the round trip to the display server.
class AutoHide final : public QObject {
    Q_OBJECT
  public:
    // The time between two steps of a slide.
    static constexpr int kTickMs = 2;
    // How often a docked window that stands still is looked at.
    static constexpr int kDockedPollMs = 500;
    // How often the button is looked at while it holds back a hide.
    static constexpr int kButtonHeldMs = 10;
    // A slide starts from a place the window has been seen at before: when it stands somewhere
    // else than the last look saw it, and not where auto-hide moved it, it is looked at again
    // this much later. While the window manager frames a window that is shown again, the
    // window is reported for a moment at the screen's corner, and a slide from there would
    // carry it into that corner.
    static constexpr int kSettleMs = 100;
    // After this many moves in a row that the window manager did not carry out, a slide goes
    // on at the docked pace.
    static constexpr int kMostRefusedMoves = 50;

    enum class Pace {
        Stopped,     // no tick could move the window: none is due
        Sliding,     // the last tick moved the window: the next comes after kTickMs
        ButtonHeld,  // the button held a hide back: the next comes after kButtonHeldMs
        Docked,      // docked and still: the next comes after kDockedPollMs or a crossing
    };

    // Works on `window` with the edges of `settings`, which may change at any time; the first
    // tick comes from the event loop soon after. All three must outlive this object.
    AutoHide(MainWindowFrame& window, platform::PointerState& pointer, const Settings& settings,
             QObject* parent = nullptr);
    ~AutoHide() override;

    // Looks again at the pointer soon whenever it crosses into or out of `nativeWindow`, the
    // main window's own.
    void watchCrossings(platform::NativeWindow nativeWindow);

    // Something may have changed what a tick does (the edges in the settings, the window, the
    // screen): a tick comes within kTickMs.
    void wake();

    // One tick: reads the pointer, moves the window as AutoHideTick says, and sets the timer
    // for the next tick. The timer runs it; tests may too.
    void Timer1Timer();

    // The edge the last tick worked on.
    TMoveActionEnum MoveAction() const { return moveAction_; }
    Pace pace() const { return pace_; }
    // The interval at which ticks are due; -1 when none is.
    int nextTickInMs() const { return timer_.isActive() ? timer_.interval() : -1; }

  private:
    void scheduleAfter(int ms);

    MainWindowFrame& window_;
    platform::PointerState& pointer_;
    const Settings& settings_;
    QTimer timer_;
    TMoveActionEnum moveAction_ = TMoveActionEnum::ToTop;
    Pace pace_ = Pace::Stopped;
    // Where the last tick moved the window, while it slides.
    std::optional<WindowPosition> asked_;
    // Where the last tick found the window.
    std::optional<WindowPosition> seen_;
    // How many ticks in a row found the window elsewhere than the tick before had moved it.
    int refusedMoves_ = 0;
};

}  // namespace quillet::app
