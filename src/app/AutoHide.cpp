#include "app/AutoHide.h"

#include "app/MainWindowFrame.h"
#include "app/Settings.h"
#include "platform/PointerState.h"

namespace quillet::app {

AutoHide::AutoHide(MainWindowFrame& window, platform::PointerState& pointer,
                   const Settings& settings, QObject* parent)
    : QObject(parent), window_(window), pointer_(pointer), settings_(settings) {
    // A coarse timer may fire up to 5 % late; the slide's pace is what the steps are measured
    // against.
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &AutoHide::Timer1Timer);
    window_.setChangeHandler([this] { wake(); });
    wake();
}

AutoHide::~AutoHide() {
    pointer_.watchCrossings(0, nullptr);
    window_.setChangeHandler(nullptr);
}

void AutoHide::watchCrossings(platform::NativeWindow nativeWindow) {
    pointer_.watchCrossings(nativeWindow, [this] { wake(); });
}

void AutoHide::wake() {
    // A tick due sooner stays due: the window's own moves wake auto-hide too, and must not
    // hurry a slide beyond its pace.
    if (timer_.isActive() && timer_.remainingTime() <= kTickMs)
        return;
    // Nor may the window manager's answers to the moves of a slide that it keeps refusing.
    if (timer_.isActive() && refusedMoves_ > kMostRefusedMoves)
        return;
    scheduleAfter(kTickMs);
}

void AutoHide::scheduleAfter(int ms) {
    // A running timer keeps its rhythm: the steps of a slide come every kTickMs, however long
    // each tick took, rather than kTickMs after the end of the last one.
    if (timer_.isActive() && timer_.interval() == ms)
        return;
    timer_.start(ms);
}

void AutoHide::Timer1Timer() {
    const WindowRect before = window_.frame();
    const bool movedByOthers =
        seen_ && !(*seen_ == before.position) && !(asked_ && *asked_ == before.position);
    seen_ = before.position;
    refusedMoves_ = asked_ && !(*asked_ == before.position) ? refusedMoves_ + 1 : 0;
    asked_.reset();
    const PixelSize screen = window_.screenSize();
    const AutoHideEdges edges = AutoHideEdgesOf(settings_);
    const std::optional<platform::PointerReading> pointer = pointer_.read();
    if (!pointer) {
        // Nothing to go by: try again at the slow pace while a move is possible at all.
        pace_ = AutoHideCanMove(before, screen, edges) ? Pace::Docked : Pace::Stopped;
    } else {
        const AutoHideTickResult tick = AutoHideTick(
            before, pointer->position, pointer->leftButtonDown, screen, edges, moveAction_);
        moveAction_ = tick.MoveAction;
        if (!(tick.position == before.position) && movedByOthers) {
            // Not yet: the same tick once the window has been seen there twice.
            scheduleAfter(kSettleMs);
            return;
        }
        if (!(tick.position == before.position)) {
            window_.moveTo(tick.position);
            asked_ = tick.position;
            pace_ = Pace::Sliding;
        } else if (tick.heldBack) {
            pace_ = Pace::ButtonHeld;
        } else if (AutoHideCanMove(before, screen, edges)) {
            pace_ = Pace::Docked;
        } else {
            pace_ = Pace::Stopped;
        }
    }
    switch (pace_) {
        case Pace::Sliding:
            // A window manager that puts the window back after every step would keep the
            // ticks coming at full pace for ever.
            scheduleAfter(refusedMoves_ > kMostRefusedMoves ? kDockedPollMs : kTickMs);
            break;
        case Pace::ButtonHeld:
            scheduleAfter(kButtonHeldMs);
            break;
        case Pace::Docked:
            scheduleAfter(kDockedPollMs);
            break;
        case Pace::Stopped:
            // Moving, resizing, the screen or the edges wake it again.
            timer_.stop();
            break;
    }
}

}  // namespace quillet::app
