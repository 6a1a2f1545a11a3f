/*
 * Sets window-manager hints on native windows, and reads back the frame the window manager gives
 * them, through an xcb connection opened on first use. The hints are the
 * above/skip-taskbar/skip-pager states, the dock window type and the opacity value. Each setter
 * writes a property and then waits one round trip, so the change is on the server before the
 * caller goes on. If the window manager advertises _NET_REQUEST_FRAME_EXTENTS, frameMargins()
 * first asks it to estimate the frame and listens briefly for the answer. It then reads
 * _NET_FRAME_EXTENTS.
 */
#include "X11WindowStyler.h"

#include <poll.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace quillet::platform {

X11WindowStyler::X11WindowStyler() = default;

X11WindowStyler::~X11WindowStyler() {
    if (connection_)
        xcb_disconnect(connection_);
}

// Opened on first use and kept; a failed connect is closed and left null, so each later call tries
// again.
bool X11WindowStyler::connected() {
    if (!connection_) {
        connection_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection_)) {
            xcb_disconnect(connection_);
            connection_ = nullptr;
        }
    }
    return connection_ != nullptr;
}

// Interns without only-if-exists, so the server creates the atom if needed; XCB_ATOM_NONE comes
// back when the request fails.
std::uint32_t X11WindowStyler::atom(const char* name) {
    auto cookie = xcb_intern_atom(connection_, 0, uint16_t(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection_, cookie, nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const std::uint32_t result = reply->atom;
    std::free(reply);
    return result;
}

void X11WindowStyler::makeToolWindow(NativeWindow window) {
    if (!connected())
        return;
    const auto win = xcb_window_t(window);
    const xcb_atom_t netWmState = atom("_NET_WM_STATE");
    std::vector<xcb_atom_t> states;
    // Keep what the toolkit has put there already; add ours once.
    auto cookie = xcb_get_property(connection_, 0, win, netWmState, XCB_ATOM_ATOM, 0, 64);
    if (auto* reply = xcb_get_property_reply(connection_, cookie, nullptr)) {
        const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        // The value length is in bytes, hence the division by four to count atoms; a missing
        // property leaves the list empty.
        states.assign(values, values + xcb_get_property_value_length(reply) / 4);
        std::free(reply);
    }
    for (const char* name :
         {"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}) {
        const xcb_atom_t a = atom(name);
        // Checked one by one so that a state the toolkit already set is not listed twice.
        if (std::find(states.begin(), states.end(), a) == states.end())
            states.push_back(a);
    }
    // The whole list, old states and new, replaces the property as format-32 atoms.
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, win, netWmState, XCB_ATOM_ATOM, 32,
                        uint32_t(states.size()), states.data());
    // A round trip: the server has applied the change before the toolkit maps the window.
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}

void X11WindowStyler::makeSelfPlaced(NativeWindow window) {
    if (!connected())
        return;
    // Replaces the toolkit's normal type, which it writes only when it makes the window or its
    // flags change.
    const xcb_atom_t dock = atom("_NET_WM_WINDOW_TYPE_DOCK");
    // A single atom replaces the whole type list, so the dock type is the only one left.
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, xcb_window_t(window),
                        atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1, &dock);
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}

void X11WindowStyler::setOpacity(NativeWindow window, std::uint8_t alpha) {
    if (!connected())
        return;
    // The property scales 0..255 to the whole 32-bit range; compositors read it.
    const std::uint32_t value = std::uint32_t(alpha) * 0x01010101u;
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, xcb_window_t(window),
                        atom("_NET_WM_WINDOW_OPACITY"), XCB_ATOM_CARDINAL, 32, 1, &value);
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}

bool X11WindowStyler::managerSupports(std::uint32_t root, std::uint32_t name) {
    auto cookie =
        xcb_get_property(connection_, 0, root, atom("_NET_SUPPORTED"), XCB_ATOM_ATOM, 0, 4096);
    // Reads up to 4096 atoms of the root's _NET_SUPPORTED list; a missing list or a failed request
    // counts as unsupported.
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection_, cookie, nullptr);
    if (!reply)
        return false;
    const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
    const auto* end = values + xcb_get_property_value_length(reply) / 4;
    const bool found = std::find(values, end, name) != end;
    std::free(reply);
    return found;
}

std::optional<FrameMargins> X11WindowStyler::frameMargins(NativeWindow window) {
    if (!connected())
        return std::nullopt;
    const auto win = xcb_window_t(window);
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, win), nullptr);
    if (!geometry)
        return std::nullopt;
    // The geometry reply names the window's root, where the request is sent and where the
    // supported list lives.
    const xcb_window_t root = geometry->root;
    std::free(geometry);
    const xcb_atom_t extents = atom("_NET_FRAME_EXTENTS");
    const xcb_atom_t request = atom("_NET_REQUEST_FRAME_EXTENTS");

    // A window that was never mapped has no frame yet; the window manager estimates the one it
    // will give it, from the window's type and hints, and writes it into the property.
    if (managerSupports(root, request)) {
        const std::uint32_t propertyChanges = XCB_EVENT_MASK_PROPERTY_CHANGE;
        // Property-change events are selected on the window so this connection sees the manager
        // write the extents.
        xcb_change_window_attributes(connection_, win, XCB_CW_EVENT_MASK, &propertyChanges);
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = win;
        message.type = request;
        // Sent to the root with the substructure masks, the form in which window managers take
        // client requests.
        xcb_send_event(connection_, 0, root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(connection_);
        // Waits at most 200 ms; without an answer the property is read anyway and may hold an
        // older value or none.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
        bool answered = false;
        while (!answered && std::chrono::steady_clock::now() < deadline) {
            xcb_generic_event_t* event = xcb_poll_for_event(connection_);
            // With nothing queued, it waits up to 10 ms on the socket before looking again,
            // instead of spinning.
            if (!event) {
                pollfd fd{xcb_get_file_descriptor(connection_), POLLIN, 0};
                poll(&fd, 1, 10);
                continue;
            }
            if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
                const auto* notify = reinterpret_cast<xcb_property_notify_event_t*>(event);
                // Only a change of _NET_FRAME_EXTENTS on this window ends the wait; other events
                // are freed and skipped.
                answered = notify->window == win && notify->atom == extents;
            }
            std::free(event);
        }
        // This connection listens only while it asks; events left over are dropped.
        const std::uint32_t none = 0;
        // The round trip after this brings in any property events sent before the mask was
        // cleared, and the loop below drops them.
        xcb_change_window_attributes(connection_, win, XCB_CW_EVENT_MASK, &none);
        std::free(
            xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_))
            std::free(event);
    }

    auto cookie = xcb_get_property(connection_, 0, win, extents, XCB_ATOM_CARDINAL, 0, 4);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection_, cookie, nullptr);
    if (!reply)
        return std::nullopt;
    std::optional<FrameMargins> margins;
    // Accepted only as exactly four 32-bit values, 16 bytes; any other shape gives no margins.
    if (reply->format == 32 && xcb_get_property_value_length(reply) == 16) {
        const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        // left, right, top, bottom
        margins = FrameMargins{int(v[0]), int(v[2]), int(v[1]), int(v[3])};
    }
    std::free(reply);
    return margins;
}

}  // namespace quillet::platform
