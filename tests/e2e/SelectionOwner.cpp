/*
 * Creates an input-only window on its own X connection, claims CLIPBOARD with it, and asks the
 * server for the owner to confirm the claim. With answer true, serve() runs on a thread: it
 * answers TARGETS and each offered target, and sends values over the increment size with the INCR
 * protocol. It also notes a SelectionClear in replaced_. The destructor sets stop_, joins the
 * thread and only then disconnects, because the thread uses the connection.
 */
#include "SelectionOwner.h"

#include <poll.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace quillet::e2e {

namespace {

xcb_atom_t Atom(xcb_connection_t* c, const std::string& name) {
    auto* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, uint16_t(name.size()), name.c_str()), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

}  // namespace

SelectionOwner::SelectionOwner(Targets targets, bool answer, std::size_t increment)
    : targets_(std::move(targets)), increment_(increment) {
    connection_ = xcb_connect(nullptr, nullptr);
    // On a failed connection no window is made, owns_ stays false and no thread starts.
    if (xcb_connection_has_error(connection_))
        return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    window_ = xcb_generate_id(connection_);
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, 0, nullptr);
    const xcb_atom_t clipboard = Atom(connection_, "CLIPBOARD");
    xcb_set_selection_owner(connection_, window_, clipboard, XCB_CURRENT_TIME);
    auto* owner = xcb_get_selection_owner_reply(
        connection_, xcb_get_selection_owner(connection_, clipboard), nullptr);
    owns_ = owner && owner->owner == window_;
    std::free(owner);
    // Without the thread nothing reads events, so requestors never get a SelectionNotify.
    if (answer)
        thread_ = std::thread([this] { serve(); });
}

SelectionOwner::~SelectionOwner() {
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
    if (connection_)
        xcb_disconnect(connection_);
}

void SelectionOwner::serve() {
    const xcb_atom_t targetsAtom = Atom(connection_, "TARGETS");
    // Asked only by an owner that hands over in increments: each name asked is a round trip
    // before the first request is answered, and a quick copy must not wait for it.
    const xcb_atom_t incrAtom =
        increment_ != 0 ? Atom(connection_, "INCR") : xcb_atom_t(XCB_ATOM_NONE);
    std::vector<xcb_atom_t> offered{targetsAtom};
    for (const auto& target : targets_)
        offered.push_back(Atom(connection_, target.first));
    // Transfers in increments under way: the requestor asks for the next one by deleting the
    // property that holds the last.
    struct Increments {
        xcb_window_t requestor;
        xcb_atom_t property;
        xcb_atom_t type;
        // Points into targets_, which serve() never changes.
        const std::string* bytes;
        std::size_t sent;
    };
    std::vector<Increments> transfers;
    pollfd fd{xcb_get_file_descriptor(connection_), POLLIN, 0};
    while (!stop_) {
        xcb_generic_event_t* event = xcb_poll_for_event(connection_);
        if (!event) {
            // The 20 ms wait keeps stop_ checked while no event arrives.
            poll(&fd, 1, 20);
            continue;
        }
        // Serving goes on after the selection is taken.
        if ((event->response_type & 0x7f) == XCB_SELECTION_CLEAR)
            replaced_ = true;
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
            const auto* notify = reinterpret_cast<xcb_property_notify_event_t*>(event);
            const auto transfer =
                std::find_if(transfers.begin(), transfers.end(), [&](const Increments& t) {
                    return t.requestor == notify->window && t.property == notify->atom;
                });
            // Each deletion by the requestor brings the next chunk: 10 bytes at increment 4 go as
            // 4, 4, 2, then an empty chunk that ends the transfer.
            if (notify->state == XCB_PROPERTY_DELETE && transfer != transfers.end()) {
                // An empty increment ends the transfer.
                const std::size_t size =
                    std::min(increment_, transfer->bytes->size() - transfer->sent);
                xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, transfer->requestor,
                                    transfer->property, transfer->type, 8, uint32_t(size),
                                    transfer->bytes->data() + transfer->sent);
                transfer->sent += size;
                if (size == 0)
                    transfers.erase(transfer);
                xcb_flush(connection_);
            }
        }
        if ((event->response_type & 0x7f) == XCB_SELECTION_REQUEST) {
            auto* request = reinterpret_cast<xcb_selection_request_event_t*>(event);
            // A request with no property (0) gets its answer in a property named after the target.
            xcb_atom_t property = request->property ? request->property : request->target;
            // The list is written as 32-bit atoms and includes TARGETS itself.
            if (request->target == targetsAtom) {
                xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request->requestor,
                                    property, XCB_ATOM_ATOM, 32, uint32_t(offered.size()),
                                    offered.data());
            } else if (auto found = std::find(offered.begin() + 1, offered.end(), request->target);
                       found != offered.end()) {
                const std::string& bytes = targets_[size_t(found - offered.begin() - 1)].second;
                // Only a value longer than the increment goes in chunks: at increment 4, 4 bytes
                // go whole and 5 bytes go as INCR.
                if (increment_ != 0 && bytes.size() > increment_) {
                    // Deletions on the requestor's window reach this connection as PropertyNotify
                    // only with this mask set.
                    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
                    xcb_change_window_attributes(connection_, request->requestor, XCB_CW_EVENT_MASK,
                                                 &events);
                    const uint32_t total = uint32_t(bytes.size());
                    // The INCR property holds the total size, and no data goes until the requestor
                    // deletes it.
                    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request->requestor,
                                        property, incrAtom, 32, 1, &total);
                    transfers.push_back({request->requestor, property, request->target, &bytes, 0});
                } else {
                    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request->requestor,
                                        property, request->target, 8, uint32_t(bytes.size()),
                                        bytes.data());
                }
            } else {
                // An unknown target is refused by answering with no property.
                property = XCB_ATOM_NONE;
            }
            // Every request, including a refused one, gets a SelectionNotify, so the requestor
            // does not wait for a timeout.
            xcb_selection_notify_event_t notify{};
            notify.response_type = XCB_SELECTION_NOTIFY;
            notify.time = request->time;
            notify.requestor = request->requestor;
            notify.selection = request->selection;
            notify.target = request->target;
            notify.property = property;
            xcb_send_event(connection_, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT,
                           reinterpret_cast<const char*>(&notify));
            xcb_flush(connection_);
        }
        std::free(event);
    }
}

}  // namespace quillet::e2e
