/*
 * Sends _NET_WM_PING client messages to one window from a background thread with its own X
 * connection, and times how long each takes to be answered. The constructor blocks until the
 * thread connects or gives up, and the destructor stops and joins it. Atomics carry the thread's
 * results to callers: connected_, answered_, the longest answered wait in longest_, and
 * waitingSince_ for the ping still in flight.
 */
#include "PingProbe.h"

#include <poll.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace quillet::e2e {

namespace {

using Clock = std::chrono::steady_clock;

std::int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
        .count();
}

// Gives XCB_ATOM_NONE when the intern request fails.
xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    auto* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

}  // namespace

PingProbe::PingProbe(std::uint32_t window, int intervalMs)
    : window_(window), intervalMs_(intervalMs) {
    thread_ = std::thread([this] { run(); });
    // The connection is made on the thread; wait for it so that running() tells the truth.
    while (!connected_ && !stop_)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

PingProbe::~PingProbe() {
    stop_ = true;
    thread_.join();
}

// A ping still in flight counts up to now: sent 120 ms ago with longest_ at 40 gives 120.
double PingProbe::longestPauseMs() const {
    double longest = longest_;
    if (const std::int64_t since = waitingSince_; since != 0)
        longest = std::max(longest, double(NowNs() - since) / 1e6);
    return longest;
}

void PingProbe::run() {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        stop_ = true;
        return;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_atom_t protocols = Atom(c, "WM_PROTOCOLS");
    const xcb_atom_t ping = Atom(c, "_NET_WM_PING");
    // The answer goes to the root window, to those who listen for its changes or its
    // children's (toolkits pick either).
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // Without this mask the answer, which goes to the root window, would never reach this
    // connection.
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
    connected_ = true;

    std::uint32_t serial = 0;
    const pollfd idle{xcb_get_file_descriptor(c), POLLIN, 0};
    while (!stop_) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window_;
        message.type = protocols;
        message.data.data32[0] = ping;
        // The time stamp is no time at all: the program takes a ping's time as the server's
        // current time, and a made-up one would turn its clock.
        message.data.data32[1] = XCB_CURRENT_TIME;
        message.data.data32[2] = window_;
        // The serial matches an answer to this ping, so a late answer to an earlier ping does not
        // count.
        message.data.data32[3] = ++serial;
        xcb_send_event(c, 0, window_, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(c);
        const std::int64_t sent = NowNs();
        waitingSince_ = sent;
        bool answered = false;
        while (!answered && !stop_ && !xcb_connection_has_error(c)) {
            xcb_generic_event_t* event = xcb_poll_for_event(c);
            if (!event) {
                pollfd fd = idle;
                // The 10 ms wait keeps stop_ checked often while no event arrives.
                poll(&fd, 1, 10);
                continue;
            }
            // The 0x7f mask drops the flag that marks an event as sent by a client, which the
            // answer always is.
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                const auto* reply = reinterpret_cast<xcb_client_message_event_t*>(event);
                answered = reply->type == protocols && reply->data.data32[0] == ping &&
                           reply->data.data32[3] == serial;
            }
            std::free(event);
        }
        // This is reached only on stop or a broken connection; waitingSince_ stays set, so
        // longestPauseMs keeps counting that ping.
        if (!answered)
            break;
        waitingSince_ = 0;
        longest_ = std::max(longest_.load(), double(NowNs() - sent) / 1e6);
        ++answered_;
        // stop_ is not checked during this sleep, so the destructor may wait up to intervalMs_ to
        // join.
        std::this_thread::sleep_for(std::chrono::milliseconds(intervalMs_));
    }
    xcb_disconnect(c);
}

}  // namespace quillet::e2e
