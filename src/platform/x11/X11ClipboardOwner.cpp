#include "X11ClipboardOwner.h"
#include "X11ClipboardReplies.h"
#include "XcbReply.h"

#include <xcb/xcb.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>

#include <algorithm>
#include <vector>

namespace quillet::platform {

namespace {

const char* const kTextTargets[] = {"UTF8_STRING", "text/plain;charset=utf-8", "STRING", "TEXT"};
const char* const kPictureTargets[] = {"image/png", "image/bmp"};

// `picture` encoded in Qt's `format` ("png", "bmp"); empty when it cannot be.
std::string Encode(const ClipboardPicture& picture, const char* format) {
    const QImage image(picture.pixels.data(), picture.width, picture.height, picture.width * 4,
                       picture.alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // The fastest compression: the program that pastes waits for it, and a screen-sized
    // picture takes several times as long at the default level for a little less size.
    if (qstrcmp(format, "png") == 0)
        writer.setCompression(1);
    if (!writer.write(image))
        return {};
    return bytes.toStdString();
}

}  // namespace

X11ClipboardOwner::X11ClipboardOwner(std::shared_ptr<X11ClipboardConnection> connection)
    : connection_(std::move(connection)), clipboard_(connection_->atom("CLIPBOARD")) {
    for (const char* name : {"TARGETS", "INCR", "UTF8_STRING", "text/plain;charset=utf-8", "STRING",
                             "TEXT", "image/png", "image/bmp"})
        atoms_[name] = connection_->atom(name);
    listener_ =
        connection_->addListener([this](const xcb_generic_event_t& event) { onEvent(event); });
    stallCheck_.setInterval(std::chrono::seconds(1));
    QObject::connect(&stallCheck_, &QTimer::timeout, [this] { dropStalled(); });
}

X11ClipboardOwner::~X11ClipboardOwner() {
    connection_->removeListener(listener_);
}

std::uint32_t X11ClipboardOwner::window() const {
    return connection_->valid() ? connection_->window() : 0;
}

bool X11ClipboardOwner::own(Content content, std::uint32_t time) {
    if (!connection_->valid())
        return false;
    xcb_connection_t* c = connection_->connection();
    // In place before the clipboard is taken: a program may ask for the content as soon as the
    // server has made the change, while this thread still waits for the reply below.
    offered_ = std::make_unique<Offered>();
    offered_->content = std::move(content);
    xcb_set_selection_owner(c, connection_->window(), clipboard_, time);
    XcbReply<xcb_get_selection_owner_reply_t> owner{
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, clipboard_), nullptr)};
    const bool owns = owner && owner->owner == connection_->window();
    if (!owns)
        offered_.reset();
    connection_->drain();
    return owns;
}

void X11ClipboardOwner::clear() {
    offered_.reset();
    if (!connection_->valid())
        return;
    xcb_set_selection_owner(connection_->connection(), XCB_WINDOW_NONE, clipboard_,
                            XCB_CURRENT_TIME);
    xcb_flush(connection_->connection());
}

void X11ClipboardOwner::onEvent(const xcb_generic_event_t& event) {
    switch (event.response_type & 0x7f) {
        case XCB_SELECTION_REQUEST:
            answer(reinterpret_cast<const xcb_selection_request_event_t&>(event));
            return;
        case XCB_SELECTION_CLEAR: {
            const auto& clear = reinterpret_cast<const xcb_selection_clear_event_t&>(event);
            if (clear.selection != clipboard_ || !offered_)
                return;
            // A loss announced before the program took the clipboard again must not drop the
            // newer content: only the present owner counts.
            xcb_connection_t* c = connection_->connection();
            XcbReply<xcb_get_selection_owner_reply_t> owner{
                xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, clipboard_), nullptr)};
            if (!owner || owner->owner != connection_->window())
                offered_.reset();
            return;
        }
        case XCB_PROPERTY_NOTIFY: {
            const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(event);
            if (notify.state != XCB_PROPERTY_DELETE)
                return;
            // The receiver took the last part and asks for the next one.
            for (auto it = outgoing_.begin(); it != outgoing_.end(); ++it) {
                if (it->requestor == notify.window && it->property == notify.atom) {
                    sendNext(*it);
                    if (!it->data) {
                        const std::uint32_t requestor = it->requestor;
                        outgoing_.erase(it);
                        finished(requestor);
                    }
                    return;
                }
            }
            return;
        }
        default:
            return;
    }
}

void X11ClipboardOwner::answer(const xcb_selection_request_event_t& request) {
    xcb_connection_t* c = connection_->connection();
    // Clients from before ICCCM name no property; the target's name is used instead.
    std::uint32_t property = request.property != XCB_ATOM_NONE ? request.property : request.target;
    bool answered = false;
    if (offered_ && request.selection == clipboard_ && request.owner == connection_->window()) {
        if (request.target == atoms_["TARGETS"]) {
            std::vector<std::uint32_t> targets{atoms_["TARGETS"]};
            if (offered_->content.text) {
                for (const char* name : kTextTargets)
                    targets.push_back(atoms_[name]);
            } else if (offered_->content.picture) {
                for (const char* name : kPictureTargets)
                    targets.push_back(atoms_[name]);
            }
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor, property,
                                XCB_ATOM_ATOM, 32, std::uint32_t(targets.size()), targets.data());
            answered = true;
        } else {
            std::uint32_t type = XCB_ATOM_NONE;
            if (std::shared_ptr<const std::string> data = dataFor(request.target, type)) {
                send(request.requestor, property, type, std::move(data));
                answered = true;
            }
        }
    }
    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request.time;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    notify.property = answered ? property : std::uint32_t(XCB_ATOM_NONE);
    xcb_send_event(c, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&notify));
    xcb_flush(c);
}

std::shared_ptr<const std::string> X11ClipboardOwner::dataFor(std::uint32_t target,
                                                              std::uint32_t& type) {
    const Content& content = offered_->content;
    if (auto done = offered_->encoded.find(target); done != offered_->encoded.end()) {
        type = target == atoms_["TEXT"] ? atoms_["UTF8_STRING"] : target;
        return done->second;
    }
    std::shared_ptr<const std::string> data;
    if (content.text) {
        if (target == atoms_["UTF8_STRING"] || target == atoms_["text/plain;charset=utf-8"] ||
            target == atoms_["TEXT"]) {
            data = std::make_shared<const std::string>(*content.text);
        } else if (target == atoms_["STRING"]) {
            data = std::make_shared<const std::string>(x11replies::Utf8ToLatin1(*content.text));
        }
    } else if (content.picture) {
        if (target == atoms_["image/png"])
            data = std::make_shared<const std::string>(Encode(*content.picture, "png"));
        else if (target == atoms_["image/bmp"])
            data = std::make_shared<const std::string>(Encode(*content.picture, "bmp"));
        if (data && data->empty())
            data.reset();
    }
    if (!data)
        return nullptr;
    // TEXT lets the owner choose the encoding; UTF-8 holds every text.
    type = target == atoms_["TEXT"] ? atoms_["UTF8_STRING"] : target;
    offered_->encoded[target] = data;
    return data;
}

std::size_t X11ClipboardOwner::chunkBytes() const {
    return std::max<std::size_t>(1, std::min(kChunkBytes, connection_->maximumDataBytes()));
}

void X11ClipboardOwner::send(std::uint32_t requestor, std::uint32_t property, std::uint32_t type,
                             std::shared_ptr<const std::string> data) {
    xcb_connection_t* c = connection_->connection();
    if (data->size() <= chunkBytes()) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, requestor, property, type, 8,
                            std::uint32_t(data->size()), data->data());
        return;
    }
    // Chunks: the receiver deletes each part once it has taken it, which this program learns
    // of through the receiver's window; the first part follows the deletion of the INCR mark.
    outgoing_.remove_if(
        [&](const Outgoing& o) { return o.requestor == requestor && o.property == property; });
    if (requestor != connection_->window()) {
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(c, requestor, XCB_CW_EVENT_MASK, &mask);
    }
    const std::uint32_t size = std::uint32_t(std::min<std::size_t>(data->size(), UINT32_MAX));
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, requestor, property, atoms_["INCR"], 32, 1,
                        &size);
    outgoing_.push_back(
        {requestor, property, type, std::move(data), 0, std::chrono::steady_clock::now()});
    if (!stallCheck_.isActive())
        stallCheck_.start();
}

void X11ClipboardOwner::sendNext(Outgoing& outgoing) {
    xcb_connection_t* c = connection_->connection();
    const std::size_t left = outgoing.data->size() - outgoing.offset;
    const std::size_t part = std::min(left, chunkBytes());
    // A part of no bytes ends the transfer.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, outgoing.requestor, outgoing.property,
                        outgoing.type, 8, std::uint32_t(part),
                        outgoing.data->data() + outgoing.offset);
    xcb_flush(c);
    outgoing.offset += part;
    outgoing.lastAsked = std::chrono::steady_clock::now();
    if (part == 0)
        outgoing.data.reset();
}

void X11ClipboardOwner::finished(std::uint32_t requestor) {
    const bool more = std::any_of(outgoing_.begin(), outgoing_.end(),
                                  [&](const Outgoing& o) { return o.requestor == requestor; });
    if (!more && requestor != connection_->window() && connection_->valid()) {
        const std::uint32_t none = XCB_EVENT_MASK_NO_EVENT;
        xcb_change_window_attributes(connection_->connection(), requestor, XCB_CW_EVENT_MASK,
                                     &none);
        xcb_flush(connection_->connection());
    }
    if (outgoing_.empty())
        stallCheck_.stop();
}

void X11ClipboardOwner::dropStalled() {
    const auto now = std::chrono::steady_clock::now();
    for (auto it = outgoing_.begin(); it != outgoing_.end();) {
        if (now - it->lastAsked > kStalledTransfer) {
            const std::uint32_t requestor = it->requestor;
            it = outgoing_.erase(it);
            finished(requestor);
        } else {
            ++it;
        }
    }
}

}  // namespace quillet::platform
