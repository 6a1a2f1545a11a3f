/*
 * Reads the pointer's root position and left-button state on demand, and reports when the pointer
 * enters or leaves one watched window. Crossings arrive two ways. The socket notifier runs
 * drain(), which reports at once. Events pulled into xcb's queue by read()'s round trip are taken
 * by takeQueued() and reported later through a posted call. Either path turns any number of
 * crossings in one batch into a single handler call.
 */
#include "X11PointerState.h"
#include "XcbDisplay.h"
#include "XcbReply.h"

#include <xcb/xcb.h>

#include <QObject>
#include <QSocketNotifier>

#include <utility>

namespace quillet::platform {

X11PointerState::X11PointerState(const char* displayName) : context_(std::make_unique<QObject>()) {
    const XcbDisplay display = ConnectToDisplay(displayName);
    connection_ = display.connection;
    root_ = display.root;
    if (!connection_ || !root_)
        return;
    notifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection_),
                                                  QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, context_.get(),
                     [this] { drain(); });
}

X11PointerState::~X11PointerState() {
    notifier_.reset();
    if (connection_)
        xcb_disconnect(connection_);
}

bool X11PointerState::valid() const {
    // Rechecked on each call, so once the connection breaks, read() returns nothing from then on.
    return connection_ && root_ && !xcb_connection_has_error(connection_);
}

std::optional<PointerReading> X11PointerState::read() {
    if (!valid())
        return std::nullopt;
    XcbReply<xcb_query_pointer_reply_t> reply{
        xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, root_), nullptr)};
    // Runs right after the reply, even a failed one, so events read in along with it are not
    // stranded in xcb's queue.
    takeQueued();
    if (!reply)
        return std::nullopt;
    PointerReading reading;
    reading.position = {reply->root_x, reply->root_y};
    // Only button 1 is looked at; other button and modifier bits in the mask are ignored.
    reading.leftButtonDown = (reply->mask & XCB_KEY_BUT_MASK_BUTTON_1) != 0;
    return reading;
}

void X11PointerState::watchCrossings(NativeWindow window, CrossingHandler onCross) {
    // The previous window's selection is cleared first, so at most one window sends crossings to
    // this connection.
    if (watched_ && valid())
        select(watched_, XCB_EVENT_MASK_NO_EVENT);
    onCross_ = std::move(onCross);
    // An empty handler turns watching off: watched_ becomes 0 and nothing new is selected.
    watched_ = onCross_ ? std::uint32_t(window) : 0;
    if (watched_ && valid())
        select(watched_, XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_LEAVE_WINDOW);
}

void X11PointerState::select(std::uint32_t window, std::uint32_t mask) {
    // Unchecked: a window that is gone answers with an error event, which drain() drops.
    xcb_change_window_attributes(connection_, window, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection_);
}

bool X11PointerState::isCrossingOf(std::uint32_t window, const void* event) {
    const auto* generic = static_cast<const xcb_generic_event_t*>(event);
    const std::uint8_t type = generic->response_type & 0x7f;
    // Masking off bit 7, the flag for events sent by another client, lets a sent crossing match
    // too.
    if (type != XCB_ENTER_NOTIFY && type != XCB_LEAVE_NOTIFY)
        return false;
    // Enter and leave events share one layout.
    return static_cast<const xcb_enter_notify_event_t*>(event)->event == window;
}

void X11PointerState::drain() {
    if (!connection_)
        return;
    bool crossed = false;
    while (xcb_generic_event_t* raw = xcb_poll_for_event(connection_)) {
        XcbReply<xcb_generic_event_t> event{raw};
        crossed = crossed || (watched_ && isCrossingOf(watched_, raw));
    }
    // A broken connection leaves its socket readable for good: the notifier would fire again
    // and again without end.
    if (xcb_connection_has_error(connection_) && notifier_)
        notifier_->setEnabled(false);
    if (crossed)
        reportCrossing();
}

void X11PointerState::takeQueued() {
    bool crossed = false;
    // Reads nothing from the socket, only what is already queued, so this does not block.
    while (xcb_generic_event_t* raw = xcb_poll_for_queued_event(connection_)) {
        XcbReply<xcb_generic_event_t> event{raw};
        crossed = crossed || (watched_ && isCrossingOf(watched_, raw));
    }
    if (crossed)
        postCrossing();
}

void X11PointerState::postCrossing() {
    // A report already posted covers this one; the flag is cleared when it runs, so later
    // crossings post again.
    if (crossingPosted_)
        return;
    crossingPosted_ = true;
    QMetaObject::invokeMethod(
        context_.get(),
        [this] {
            // Cleared before the handler runs, so a crossing found during the handler posts a new
            // report.
            crossingPosted_ = false;
            reportCrossing();
        },
        Qt::QueuedConnection);
}

void X11PointerState::reportCrossing() {
    // The handler may replace itself.
    if (const CrossingHandler handler = onCross_)
        handler();
}

}  // namespace quillet::platform
