#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

namespace quillet::e2e {

// Pings a top-level window the way a window manager checks that a program still answers
// (_NET_WM_PING), again and again from a thread of its own, and keeps the longest time that a
// ping stayed unanswered. The program answers a ping only from its user-interface thread, in
// its event loop, so that time is the longest pause of the program's event handling.
class PingProbe {
  public:
    // Starts pinging `window` every `intervalMs`.
    explicit PingProbe(std::uint32_t window, int intervalMs = 50);
    ~PingProbe();

    PingProbe(const PingProbe&) = delete;
    PingProbe& operator=(const PingProbe&) = delete;

    // The longest time, in milliseconds, that a ping has waited for its answer so far; a ping
    // still waiting counts with the time it has waited until now.
    double longestPauseMs() const;
    // Starts measuring the longest pause afresh.
    void restart() { longest_ = 0; }
    // How many pings were answered.
    int answered() const { return answered_; }
    // False when no connection to the display could be made.
    bool running() const { return connected_; }

  private:
    void run();

    std::uint32_t window_;
    int intervalMs_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> connected_{false};
    std::atomic<int> answered_{0};
    std::atomic<double> longest_{0};
    // When the ping now waiting was sent (steady clock, ns); 0 when none waits.
    std::atomic<std::int64_t> waitingSince_{0};
    std::thread thread_;
};

}  // namespace quillet::e2e
