// What docking at the screen edges costs the real program while nothing moves: its CPU time over
// 60 s (or SECONDS) in each of three states, away from every edge, docked and shown, docked and
// hidden, as a share of one core, beside the cost of one pointer query to the X server. Also the
// pace of a slide. Needs an X display with a window manager:
//
//   tests/e2e/x-session.sh build/bench/auto_hide_bench [SECONDS]
//
// The program runs from a private copy of the program folder, as the end-to-end tests run it;
// xdotool moves its window and the pointer. Its CPU time is the sum over its threads of the
// time the kernel ran them (CpuMeter).
#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <vector>

#include "XSessionTools.h"
#include "app/AutoHide.h"
#include "app/AutoHideTick.h"
#include "platform/x11/X11PointerState.h"

namespace {

using namespace quillet::e2e;

constexpr double kGoalPercent = 0.1;
constexpr int kGoalSeconds = 60;
constexpr QPoint kFarAway{1700, 1000};
const QString kMainTitle = QStringLiteral("Quillet V5.0.5");

// The time the kernel has run the threads of one process, summed from samples of each thread's
// own counter (/proc/PID/task/TID/schedstat, nanoseconds): a thread that ends between two
// samples (the toolkit's pooled threads end after 30 s idle) loses at most what it ran since the
// last one, and a thread that starts counts from its start.
class CpuMeter {
  public:
    explicit CpuMeter(qint64 pid) : tasks_(QStringLiteral("/proc/%1/task").arg(pid)) {
        read(last_);
    }

    // Adds what every thread has run since the last sample.
    void sample() {
        std::map<QString, qint64> now;
        read(now);
        for (const auto& [thread, ns] : now) {
            const auto before = last_.find(thread);
            totalNs_ += ns - (before == last_.end() ? 0 : before->second);
        }
        last_ = std::move(now);
    }

    double ms() const { return double(totalNs_) / 1e6; }
    bool readable() const { return !last_.empty(); }

  private:
    void read(std::map<QString, qint64>& into) const {
        for (const QString& thread : tasks_.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile stat(tasks_.filePath(thread + QStringLiteral("/schedstat")));
            if (stat.open(QIODevice::ReadOnly))
                into[thread] = stat.readAll().split(' ').value(0).toLongLong();
        }
    }

    QDir tasks_;
    std::map<QString, qint64> last_;
    qint64 totalNs_ = 0;
};

double ThreadCpuNs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
}

// Reads the outer rectangle of one top-level window again and again on one connection.
class FrameReader {
  public:
    explicit FrameReader(const QString& window) : connection_(xcb_connect(nullptr, nullptr)) {
        outer_ = xcb_window_t(window.toULong());
        for (;;) {
            auto* tree =
                xcb_query_tree_reply(connection_, xcb_query_tree(connection_, outer_), nullptr);
            if (!tree)
                break;
            const bool top = tree->parent == tree->root;
            const xcb_window_t parent = tree->parent;
            std::free(tree);
            if (top)
                break;
            outer_ = parent;
        }
    }
    ~FrameReader() { xcb_disconnect(connection_); }

    QPoint topLeft() const {
        auto* g =
            xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, outer_), nullptr);
        if (!g)
            return {};
        const QPoint at(g->x, g->y);
        std::free(g);
        return at;
    }

  private:
    xcb_connection_t* connection_;
    xcb_window_t outer_ = 0;
};

void MoveWindow(const QString& window, QPoint to) {
    RunTool(QStringLiteral("xdotool"), {QStringLiteral("windowmove"), window,
                                        QString::number(to.x()), QString::number(to.y())});
}

// How many steps the tick takes from `from` to where it stops, with the pointer at `pointer`.
int StepsOf(QPoint from, QSize size, QPoint pointer) {
    using namespace quillet::app;
    WindowRect window{{from.x(), from.y()}, {size.width(), size.height()}};
    int steps = 0;
    for (;;) {
        const AutoHideTickResult tick = AutoHideTick(window, {pointer.x(), pointer.y()}, false,
                                                     {1920, 1080}, {}, TMoveActionEnum::ToTop);
        if (tick.position == window.position)
            return steps;
        window.position = tick.position;
        ++steps;
    }
}

// A slide followed from the server's side: the time from the window's first step away from
// `start` to its arrival at `end`, and how many of the positions between were seen.
struct Slide {
    int positionsSeen = 0;
    double ms = -1;
};

Slide FollowSlide(const FrameReader& frame, QPoint start, QPoint end) {
    Slide slide;
    QElapsedTimer clock;
    clock.start();
    QPoint last = frame.topLeft();
    double left = -1;
    while (clock.elapsed() < 5000) {
        const QPoint now = frame.topLeft();
        if (now == last)
            continue;
        if (last == start)
            left = clock.nsecsElapsed() / 1e6;
        if (left >= 0)
            ++slide.positionsSeen;
        last = now;
        if (now == end) {
            if (left >= 0)
                slide.ms = clock.nsecsElapsed() / 1e6 - left;
            break;
        }
    }
    return slide;
}

struct StateResult {
    const char* name;
    double cpuMs = -1;
    bool held = false;  // the window stood where it should for the whole run
};

StateResult Measure(const char* name, qint64 pid, const FrameReader& frame, QPoint expected,
                    int seconds) {
    StateResult result{name};
    const bool before = WaitFor([&] { return frame.topLeft() == expected; }, 5000);
    // Let the last ticks of getting there pass.
    QThread::msleep(1000);
    CpuMeter cpu(pid);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < seconds * 1000) {
        QThread::msleep(500);
        cpu.sample();
    }
    result.held = before && frame.topLeft() == expected;
    if (cpu.readable())
        result.cpuMs = cpu.ms();
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    const int seconds = argc > 1 ? std::atoi(argv[1]) : kGoalSeconds;
    if (seconds <= 0) {
        std::fprintf(stderr, "usage: auto_hide_bench [SECONDS]\n");
        return 2;
    }

    // One pointer query, as auto-hide makes it, measured in this process.
    quillet::platform::X11PointerState pointer;
    if (!pointer.read()) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    constexpr int kQueries = 20000;
    QElapsedTimer wall;
    wall.start();
    const double cpuBefore = ThreadCpuNs();
    for (int i = 0; i < kQueries; ++i)
        pointer.read();
    const double queryCpuUs = (ThreadCpuNs() - cpuBefore) / 1e3 / kQueries;
    const double queryWallUs = wall.nsecsElapsed() / 1e3 / kQueries;

    ProgramFolder program;
    {
        QFile ini(program.file(QStringLiteral("options.ini")));
        if (!ini.open(QIODevice::WriteOnly))
            return 2;
        ini.write(
            "[Others]\nSetMinimized=0\nFirstUse=0\n[Sound]\nEnableSound=0\n"
            "[Position]\nPositionX=400\nPositionY=200\n");
    }
    QTemporaryDir elsewhere;
    MovePointer(kFarAway);
    auto run = program.start(elsewhere.path());
    const QString window = WaitForWindow(kMainTitle, run->processId());
    if (window.isEmpty()) {
        std::fprintf(stderr, "the program's window did not show\n");
        return 2;
    }
    const qint64 pid = run->processId();
    const FrameReader frame(window);
    const int height = FrameRect(window).height();
    const QPoint away(400, 200), shown(400, -1), hidden(400, 3 - height);
    WaitFor([&] { return frame.topLeft() == away; });
    QThread::msleep(1000);

    // The pace of a slide, from the top at row 1 to hidden and back.
    const QSize size = FrameRect(window).size();
    MoveWindow(window, {400, 1});
    const Slide hide = FollowSlide(frame, {400, 1}, hidden);
    const int hideSteps = StepsOf({400, 1}, size, kFarAway);
    MovePointer({500, 0});
    const Slide reveal = FollowSlide(frame, hidden, shown);
    const int revealSteps = StepsOf(hidden, size, {500, 0});

    std::vector<StateResult> results;
    // Moved while it stands revealed, before the pointer leaves: a move in the middle of a
    // slide could be overtaken by the slide's next step.
    MoveWindow(window, away);
    WaitFor([&] { return frame.topLeft() == away; });
    MovePointer(kFarAway);
    results.push_back(Measure("away from every edge", pid, frame, away, seconds));
    MovePointer({500, 300});
    MoveWindow(window, {400, 0});
    results.push_back(Measure("docked and shown", pid, frame, shown, seconds));
    MovePointer(kFarAway);
    results.push_back(Measure("docked and hidden", pid, frame, hidden, seconds));

    const bool exited = ExitConfirmed(*run, window);

    std::printf("auto-hide, the program's CPU time while nothing moves (%d s a state)\n", seconds);
    std::printf("one pointer query, back to back in this process: %.1f us CPU, %.1f us wall\n",
                queryCpuUs, queryWallUs);
    // A docked window is looked at every kDockedPollMs; each look wakes the program and makes
    // one query.
    const double looks = seconds * 1000.0 / quillet::app::AutoHide::kDockedPollMs;
    const double lookUs = results.back().cpuMs * 1000.0 / looks;
    std::printf(
        "one look of the docked program (waking, one query, the tick): about %.0f us "
        "CPU; every 2 ms that would be %.1f %% of a core\n",
        lookUs, lookUs / 2000.0 * 100.0);
    // The first step leaves the start, so a slide of N steps lasts N - 1 intervals.
    const auto printSlide = [](const char* what, const Slide& slide, int steps) {
        std::printf(
            "%s: %d steps of up to 50 px (%d seen) in %.1f ms: %.2f ms a step "
            "(pace about 2 ms)\n",
            what, steps, slide.positionsSeen, slide.ms,
            steps > 1 && slide.ms >= 0 ? slide.ms / (steps - 1) : -1.0);
    };
    printSlide("hide slide", hide, hideSteps);
    printSlide("reveal slide", reveal, revealSteps);
    std::printf("%-22s %10s %10s %10s  %s\n", "state", "CPU", "of a core", "goal", "");
    bool allMet = exited;
    for (const StateResult& r : results) {
        const double percent = r.cpuMs / (seconds * 1000.0) * 100.0;
        const char* verdict = "met";
        if (r.cpuMs < 0 || !r.held)
            verdict = "MISSED (the window did not stay in this state)";
        else if (seconds < kGoalSeconds)
            verdict = "MISSED (measured over fewer seconds than the goal's 60)";
        else if (percent > kGoalPercent)
            verdict = "MISSED";
        const bool met =
            r.cpuMs >= 0 && r.held && seconds >= kGoalSeconds && percent <= kGoalPercent;
        allMet = allMet && met;
        std::printf("%-22s %7.1f ms %9.3f %% %8.1f %%  %s\n", r.name, r.cpuMs, percent,
                    kGoalPercent, verdict);
    }
    if (!exited)
        std::printf("MISSED: the program did not end at the confirmed exit\n");
    return allMet ? 0 : 1;
}
