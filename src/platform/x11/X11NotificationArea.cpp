/*
 * Tells whether a system tray host is running, and tells a watcher when that changes, over an xcb
 * connection of its own. The constructor interns the per-screen selection atom. If XFixes is
 * present, it also asks for owner-change events on the root window and hooks a socket notifier to
 * readEvents(). available() asks the server for the selection's current owner. readEvents() drains
 * the connection and, when any selection notification arrived, posts onChange_ through the event
 * loop.
 */
#include "X11NotificationArea.h"

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <QMetaObject>
#include <QSocketNotifier>
#include <cstdlib>
#include <string>

#include "XcbDisplay.h"
#include "XcbReply.h"

namespace quillet::platform {

X11NotificationArea::X11NotificationArea() {
    const XcbDisplay display = ConnectToDisplay(nullptr);
    connection_ = display.connection;
    if (!connection_ || !display.root)
        return;
    // The name ends in the screen number, so screen 0 gives _NET_SYSTEM_TRAY_S0.
    const std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(display.screenNumber);
    XcbReply<xcb_intern_atom_reply_t> atom{xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, uint16_t(name.size()), name.c_str()),
        nullptr)};
    if (!atom)
        return;
    selection_ = atom->atom;

    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(connection_, &xcb_xfixes_id);
    if (!xfixes || !xfixes->present)
        return;
    // XFixes expects its version to be asked before other requests; if the answer fails, no events
    // are selected and no change is ever reported.
    XcbReply<xcb_xfixes_query_version_reply_t> version{xcb_xfixes_query_version_reply(
        connection_, xcb_xfixes_query_version(connection_, 1, 0), nullptr)};
    if (!version)
        return;
    // XFixes event codes are offsets from this base; left at zero it also means no events were
    // selected, which readEvents() checks before matching.
    xfixesFirstEvent_ = xfixes->first_event;
    // A host that starts takes the selection; one that ends loses it with its window or its
    // connection.
    xcb_xfixes_select_selection_input(connection_, display.root, selection_,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    // Sends the selection request now rather than leaving it buffered until some later request.
    xcb_flush(connection_);
    notifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection_),
                                                  QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { readEvents(); });
}

X11NotificationArea::~X11NotificationArea() {
    notifier_.reset();
    if (connection_)
        xcb_disconnect(connection_);
}

bool X11NotificationArea::available() {
    // A missing connection, a missing atom or a broken connection all count as no host.
    if (!connection_ || !selection_ || xcb_connection_has_error(connection_))
        return false;
    XcbReply<xcb_get_selection_owner_reply_t> owner{xcb_get_selection_owner_reply(
        connection_, xcb_get_selection_owner(connection_, selection_), nullptr)};
    // The reply may have brought events along; they are read now, not left behind the socket.
    readEvents();
    return owner && owner->owner != XCB_WINDOW_NONE;
}

void X11NotificationArea::watch(ChangeHandler onChange) {
    onChange_ = std::move(onChange);
}

void X11NotificationArea::readEvents() {
    bool changed = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        // Every event is freed, but only an XFixes selection notification marks a change; several
        // in one read still give a single report.
        changed =
            changed || (xfixesFirstEvent_ && (event->response_type & 0x7f) ==
                                                 xfixesFirstEvent_ + XCB_XFIXES_SELECTION_NOTIFY);
        std::free(event);
    }
    if (xcb_connection_has_error(connection_))
        notifier_.reset();  // a broken connection would signal forever
    // Told from the event loop, never from inside available() or a nested read.
    if (changed)
        QMetaObject::invokeMethod(
            &context_,
            [this] {
                if (onChange_)
                    onChange_();
            },
            Qt::QueuedConnection);
}

}  // namespace quillet::platform
