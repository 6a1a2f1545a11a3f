#include "X11ClipboardMonitor.h"
#include "X11ClipboardReader.h"
#include "XcbReply.h"

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <QMetaObject>

namespace quillet::platform {

X11ClipboardMonitor::X11ClipboardMonitor(std::shared_ptr<X11ClipboardConnection> connection,
                                         X11ClipboardReader& reader, std::uint32_t ownWindow,
                                         ClipboardReader::Budget budget, Emit emit)
    : connection_(std::move(connection)),
      reader_(reader),
      ownWindow_(ownWindow),
      budget_(budget),
      emit_(std::move(emit)),
      clipboard_(connection_->atom("CLIPBOARD")) {
    listener_ =
        connection_->addListener([this](const xcb_generic_event_t& event) { onEvent(event); });
}

X11ClipboardMonitor::~X11ClipboardMonitor() {
    leave();
    connection_->removeListener(listener_);
}

void X11ClipboardMonitor::onEvent(const xcb_generic_event_t& event) {
    if (generation_ == 0 || !connection_->hasXfixes())
        return;
    if ((event.response_type & 0x7f) !=
        connection_->xfixesFirstEvent() + XCB_XFIXES_SELECTION_NOTIFY)
        return;
    const auto& notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t&>(event);
    if (notify.selection != clipboard_)
        return;
    if (notify.subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER) {
        // Asked here, in the middle of handing out events, rather than when the change's turn
        // comes: an earlier change may still be read, and this owner may be replaced meanwhile.
        const bool other = notify.owner != XCB_WINDOW_NONE && notify.owner != ownWindow_;
        announce(true, notify.owner, notify.timestamp, other ? reader_.open() : nullptr);
    } else
        announce(false, XCB_WINDOW_NONE, notify.timestamp);
}

void X11ClipboardMonitor::join(std::uint64_t generation) {
    const bool wasJoined = generation_ != 0;
    generation_ = generation;
    if (!wasJoined)
        selectEvents(true);
    if (!connection_->valid()) {
        announce(true, XCB_WINDOW_NONE, 0);
        return;
    }
    // The owner is asked after the events were selected, so that no change falls between the
    // two; a change announced in between already stands for what the owner query finds.
    xcb_connection_t* c = connection_->connection();
    XcbReply<xcb_get_selection_owner_reply_t> owner{
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, clipboard_), nullptr)};
    const std::uint64_t before = changesAnnounced_;
    connection_->drain();
    if (changesAnnounced_ == before)
        announce(true, owner ? owner->owner : std::uint32_t(XCB_WINDOW_NONE), 0);
}

void X11ClipboardMonitor::leave() {
    if (generation_ == 0)
        return;
    generation_ = 0;
    selectEvents(false);
}

void X11ClipboardMonitor::selectEvents(bool on) {
    if (!connection_->valid() || !connection_->hasXfixes())
        return;
    const std::uint32_t mask = on ? XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                        XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                        XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE
                                  : 0;
    xcb_xfixes_select_selection_input(connection_->connection(), connection_->window(), clipboard_,
                                      mask);
    xcb_flush(connection_->connection());
}

void X11ClipboardMonitor::announce(bool change, std::uint32_t owner, std::uint32_t time,
                                   std::shared_ptr<X11ClipboardReader::Opening> opening) {
    pending_.push_back({nextSequence_++, generation_, change, owner, time,
                        std::chrono::steady_clock::now(), std::move(opening)});
    if (change)
        ++changesAnnounced_;
    schedule();
}

void X11ClipboardMonitor::schedule() {
    if (scheduled_)
        return;
    scheduled_ = true;
    // Posted, so that reading never starts in the middle of handing out the connection's
    // events; inside a read's wait the posted call runs at once.
    QMetaObject::invokeMethod(
        &context_,
        [this] {
            scheduled_ = false;
            process();
        },
        Qt::QueuedConnection);
}

void X11ClipboardMonitor::process() {
    // Re-entered from the waits of take(): each run takes the oldest announcement not yet
    // taken, so a change that comes while an earlier owner is slow to answer is still read
    // while its own owner holds the clipboard.
    while (!pending_.empty()) {
        Announcement announcement = std::move(pending_.front());
        pending_.pop_front();
        done_.emplace(announcement.sequence, take(announcement));
        emitReady();
    }
}

X11ClipboardMonitor::Event X11ClipboardMonitor::take(const Announcement& announcement) {
    Event event;
    event.generation = announcement.generation;
    event.announced = announcement.announced;
    if (!announcement.change) {
        event.gone.stamp = announcement.time;
        return event;
    }
    ClipboardChange& change = event.change.emplace();
    // Nothing is read for a join that has ended, nor for the program's own write.
    if (announcement.generation != generation_ || announcement.owner == XCB_WINDOW_NONE)
        return event;
    if (announcement.owner == ownWindow_) {
        change.ownWrite = true;
        return event;
    }
    change = reader_.snapshot(announcement.owner, budget_, announcement.opening);
    return event;
}

void X11ClipboardMonitor::emitReady() {
    for (auto next = done_.find(nextToEmit_); next != done_.end(); next = done_.find(nextToEmit_)) {
        Event event = std::move(next->second);
        done_.erase(next);
        ++nextToEmit_;
        emit_(std::move(event));
    }
}

}  // namespace quillet::platform
