#include "X11ClipboardReader.h"
#include "X11ClipboardReplies.h"
#include "XcbReply.h"

#include <xcb/res.h>
#include <xcb/xcb.h>

#include <QByteArray>
#include <QImageReader>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <system_error>

namespace quillet::platform {

namespace {

// Reads that run at once (the targets and the text of a change are asked for together; an event
// handler may read while an outer read waits) each need a requestor window of their own: some
// owners (xclip among them) take the deletion of any property of the requestor for "send the
// next increment", so reading the targets beside a text that comes in increments made such an
// owner skip one. A pool that is walked round keeps an answer that comes too late from landing
// in a later read of the same target.
constexpr unsigned kSlotPool = 16;

const std::array<const char*, 6> kTextTargets = {
    "UTF8_STRING", "text/plain;charset=utf-8", "STRING", "TEXT", "text/plain", "COMPOUND_TEXT"};

const char* const kPasswordHint = "x-kde-passwordManagerHint";

// Capped, so that an unbounded budget cannot overflow the clock.
std::chrono::steady_clock::time_point DeadlineAfter(ClipboardReader::Budget budget) {
    return std::chrono::steady_clock::now() +
           std::clamp<ClipboardReader::Budget>(budget, ClipboardReader::Budget::zero(),
                                               std::chrono::hours(24));
}

bool Contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

class X11ClipboardReader::Conversion {
  public:
    Conversion(X11ClipboardReader& reader, std::uint32_t target, std::uint32_t window,
               std::uint32_t property)
        : reader_(reader) {
        transfer.target = target;
        transfer.window = window;
        transfer.property = property;
        reader_.transfers_.push_back(&transfer);
    }
    ~Conversion() {
        auto& list = reader_.transfers_;
        list.erase(std::find(list.begin(), list.end(), &transfer));
        X11ClipboardConnection& connection = *reader_.connection_;
        if (connection.valid()) {
            if (transfer.ownerAsked)
                xcb_discard_reply(connection.connection(), transfer.ownerSequence);
            xcb_delete_property(connection.connection(), transfer.window, transfer.property);
            xcb_flush(connection.connection());
        }
    }
    Conversion(const Conversion&) = delete;
    Conversion& operator=(const Conversion&) = delete;

    Transfer transfer;

  private:
    X11ClipboardReader& reader_;
};

X11ClipboardReader::X11ClipboardReader(std::shared_ptr<X11ClipboardConnection> connection,
                                       std::size_t maxBytes)
    : connection_(std::move(connection)),
      maxBytes_(maxBytes),
      clipboard_(connection_->atom("CLIPBOARD")) {
    listener_ =
        connection_->addListener([this](const xcb_generic_event_t& event) { onEvent(event); });
}

X11ClipboardReader::~X11ClipboardReader() {
    connection_->removeListener(listener_);
}

void X11ClipboardReader::onEvent(const xcb_generic_event_t& event) {
    switch (event.response_type & 0x7f) {
        case XCB_SELECTION_NOTIFY: {
            const auto& notify = reinterpret_cast<const xcb_selection_notify_event_t&>(event);
            if (notify.selection != clipboard_)
                return;
            for (Transfer* transfer : transfers_) {
                // A refusal names no property, so only its target tells which read it answers.
                if (!transfer->answered && transfer->window == notify.requestor &&
                    transfer->target == notify.target &&
                    (notify.property == transfer->property || notify.property == XCB_ATOM_NONE)) {
                    transfer->answered = true;
                    transfer->refused = notify.property == XCB_ATOM_NONE;
                    // The owner wrote the property before telling us; that write is no chunk.
                    transfer->newValues = 0;
                    return;
                }
            }
            return;
        }
        case XCB_PROPERTY_NOTIFY: {
            const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(event);
            if (notify.state != XCB_PROPERTY_NEW_VALUE)
                return;
            for (Transfer* transfer : transfers_) {
                if (transfer->answered && transfer->window == notify.window &&
                    transfer->property == notify.atom)
                    ++transfer->newValues;
            }
            return;
        }
        default:
            return;
    }
}

bool X11ClipboardReader::addSlot() {
    const Slot made{connection_->createHiddenWindow(),
                    connection_->atom("QUILLET_CLIPBOARD_" + std::to_string(slots_.size()))};
    if (made.window == 0 || made.property == XCB_ATOM_NONE)
        return false;
    slots_.push_back(made);
    return true;
}

X11ClipboardReader::Slot X11ClipboardReader::freeSlot() {
    for (unsigned tries = 0; tries < kSlotPool; ++tries) {
        const unsigned index = nextSlot_++ % kSlotPool;
        if (index >= slots_.size() && !addSlot())
            return {};
        const Slot slot = slots_[index];
        const bool busy = std::any_of(transfers_.begin(), transfers_.end(),
                                      [&](const Transfer* t) { return t->window == slot.window; });
        if (!busy)
            return slot;
    }
    return {};
}

std::optional<X11ClipboardReader::Property> X11ClipboardReader::takeProperty(
    std::uint32_t window, std::uint32_t property) {
    xcb_connection_t* c = connection_->connection();
    // The whole value at once: only a read that reaches the end deletes the property, and the
    // deletion is what asks an owner for its next chunk.
    XcbReply<xcb_get_property_reply_t> reply{xcb_get_property_reply(
        c,
        xcb_get_property(c, 1, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0,
                         std::uint32_t(std::min<std::size_t>(maxBytes_ / 4 + 1, UINT32_MAX / 4))),
        nullptr)};
    connection_->drain();
    if (!reply || reply->type == XCB_ATOM_NONE)
        return std::nullopt;
    Property result;
    if (reply->bytes_after != 0) {
        xcb_delete_property(c, window, property);
        xcb_flush(c);
        result.complete = false;
        return result;
    }
    result.type = reply->type;
    result.format = reply->format;
    const auto* value = static_cast<const char*>(xcb_get_property_value(reply.get()));
    result.bytes.assign(value, std::size_t(xcb_get_property_value_length(reply.get())));
    return result;
}

std::unique_ptr<X11ClipboardReader::Conversion> X11ClipboardReader::start(std::uint32_t target) {
    if (!connection_->valid() || target == XCB_ATOM_NONE)
        return nullptr;
    const Slot slot = freeSlot();
    if (slot.window == 0)
        return nullptr;
    auto conversion = std::make_unique<Conversion>(*this, target, slot.window, slot.property);
    xcb_connection_t* c = connection_->connection();
    const xcb_window_t window = slot.window;
    const std::uint32_t property = slot.property;
    // What an earlier, abandoned read left there must not pass for this answer.
    xcb_delete_property(c, window, property);
    xcb_convert_selection(c, window, clipboard_, target, property, XCB_CURRENT_TIME);
    // Asked right behind the request: the server handles a client's requests in order, so the
    // owner it names is the one the request was passed on to.
    conversion->transfer.ownerSequence = xcb_get_selection_owner(c, clipboard_).sequence;
    conversion->transfer.ownerAsked = true;
    xcb_flush(c);
    return conversion;
}

std::optional<X11ClipboardReader::Property> X11ClipboardReader::finish(Conversion& conversion,
                                                                       Wait& wait,
                                                                       std::uint32_t owner) {
    Transfer& transfer = conversion.transfer;
    if (!connection_->valid())
        return std::nullopt;
    xcb_connection_t* c = connection_->connection();
    if (transfer.ownerAsked) {
        transfer.ownerAsked = false;
        XcbReply<xcb_get_selection_owner_reply_t> reply{xcb_get_selection_owner_reply(
            c, xcb_get_selection_owner_cookie_t{transfer.ownerSequence}, nullptr)};
        connection_->drain();
        // Another window's answer would pass its content off as this one's.
        if (owner != XCB_WINDOW_NONE && (!reply || reply->owner != owner))
            return std::nullopt;
    }
    const auto progressed = [&] {
        if (wait.stall > Budget::zero())
            wait.deadline = std::max(wait.deadline, Clock::now() + wait.stall);
    };
    if (!connection_->waitUntil([&] { return transfer.answered; }, wait.deadline) ||
        transfer.refused)
        return std::nullopt;
    progressed();

    const std::uint32_t incr = connection_->atom("INCR");
    std::optional<Property> first = takeProperty(transfer.window, transfer.property);
    if (!first || !first->complete || first->bytes.size() > maxBytes_)
        return std::nullopt;
    if (first->type != incr || incr == XCB_ATOM_NONE)
        return first;

    // A large content comes in chunks: taking the INCR property above asked for the first one;
    // each chunk taken asks for the next, and an empty chunk ends the transfer.
    Property whole;
    whole.type = XCB_ATOM_NONE;
    for (;;) {
        if (!connection_->waitUntil([&] { return transfer.newValues > 0; }, wait.deadline))
            return std::nullopt;
        transfer.newValues = 0;
        std::optional<Property> chunk = takeProperty(transfer.window, transfer.property);
        if (!chunk)
            continue;
        if (!chunk->complete)
            return std::nullopt;
        progressed();
        if (chunk->bytes.empty()) {
            if (whole.type == XCB_ATOM_NONE)
                whole.type = chunk->type;
            return whole;
        }
        if (!x11replies::AppendIncrement(whole.bytes, chunk->bytes, maxBytes_))
            return std::nullopt;
        whole.type = chunk->type;
        whole.format = chunk->format;
    }
}

std::optional<X11ClipboardReader::Property> X11ClipboardReader::convert(std::uint32_t target,
                                                                        Wait& wait,
                                                                        std::uint32_t owner) {
    std::unique_ptr<Conversion> conversion = start(target);
    if (!conversion)
        return std::nullopt;
    return finish(*conversion, wait, owner);
}

std::optional<std::vector<std::string>> X11ClipboardReader::targetNames(
    std::optional<Property> answer) {
    if (!answer || answer->format != 32)
        return std::nullopt;
    std::vector<std::string> names =
        connection_->atomNames(x11replies::TargetAtoms(answer->format, answer->bytes));
    names.erase(std::remove(names.begin(), names.end(), std::string()), names.end());
    return names;
}

const std::set<std::string>& X11ClipboardReader::readableImageTypes() {
    if (!imageTypes_) {
        imageTypes_.emplace();
        for (const QByteArray& type : QImageReader::supportedMimeTypes())
            imageTypes_->insert(type.toStdString());
    }
    return *imageTypes_;
}

ClipboardOffer X11ClipboardReader::offerOf(const std::vector<std::string>& names) {
    ClipboardOffer result;
    result.formats = names;
    const auto& imageTypes = readableImageTypes();
    for (const std::string& name : names) {
        if (std::find(kTextTargets.begin(), kTextTargets.end(), name) != kTextTargets.end())
            result.text = true;
        if (imageTypes.count(name))
            result.image = true;
    }
    return result;
}

std::optional<bool> X11ClipboardReader::secretMark(const std::vector<std::string>& names,
                                                   Wait& wait, std::uint32_t owner) {
    if (!Contains(names, kPasswordHint))
        return false;
    // A hint that cannot be read might have said "secret": better no offer than a kept password.
    std::optional<Property> hint = convert(connection_->atom(kPasswordHint), wait, owner);
    if (!hint)
        return std::nullopt;
    return x11replies::IsSecretHint(hint->bytes);
}

std::optional<std::string> X11ClipboardReader::readText(
    const std::vector<std::string>& names, Wait& wait, std::uint32_t owner,
    std::optional<std::optional<Property>> utf8) {
    const auto chosen = std::find_if(kTextTargets.begin(), kTextTargets.end(),
                                     [&](const char* t) { return Contains(names, t); });
    if (chosen == kTextTargets.end())
        return std::nullopt;
    const std::string target = *chosen;
    std::optional<Property> content = target == "UTF8_STRING" && utf8
                                          ? std::move(*utf8)
                                          : convert(connection_->atom(target), wait, owner);
    if (!content)
        return std::nullopt;
    std::string typeName;
    if (target != "UTF8_STRING" && target != "text/plain;charset=utf-8" && target != "STRING")
        typeName = connection_->atomNames({content->type}).front();
    return x11replies::DecodeText(target, typeName, std::move(content->bytes));
}

std::optional<ClipboardImage> X11ClipboardReader::readImage(const std::vector<std::string>& names,
                                                            Wait& wait, std::uint32_t owner) {
    const auto& readable = readableImageTypes();
    std::string chosen;
    for (const char* preferred : {"image/png", "image/bmp"}) {
        if (chosen.empty() && readable.count(preferred) && Contains(names, preferred))
            chosen = preferred;
    }
    for (const std::string& name : names) {
        if (chosen.empty() && readable.count(name))
            chosen = name;
    }
    if (chosen.empty())
        return std::nullopt;
    std::optional<Property> content = convert(connection_->atom(chosen), wait, owner);
    if (!content)
        return std::nullopt;
    ClipboardImage result;
    result.mimeType = chosen;
    result.bytes.assign(content->bytes.begin(), content->bytes.end());
    return result;
}

std::optional<ClipboardOffer> X11ClipboardReader::offer(Budget budget) {
    Wait wait{DeadlineAfter(budget)};
    const std::optional<std::vector<std::string>> names =
        targetNames(convert(connection_->atom("TARGETS"), wait, XCB_WINDOW_NONE));
    if (!names)
        return std::nullopt;
    ClipboardOffer result = offerOf(*names);
    const std::optional<bool> secret = secretMark(*names, wait, XCB_WINDOW_NONE);
    if (!secret)
        return std::nullopt;
    result.secret = *secret;
    return result;
}

std::optional<std::string> X11ClipboardReader::text(Budget budget) {
    Wait wait{DeadlineAfter(budget)};
    const std::optional<std::vector<std::string>> names =
        targetNames(convert(connection_->atom("TARGETS"), wait, XCB_WINDOW_NONE));
    if (!names)
        return std::nullopt;
    return readText(*names, wait, XCB_WINDOW_NONE, std::nullopt);
}

std::optional<ClipboardImage> X11ClipboardReader::image(Budget budget) {
    Wait wait{DeadlineAfter(budget)};
    const std::optional<std::vector<std::string>> names =
        targetNames(convert(connection_->atom("TARGETS"), wait, XCB_WINDOW_NONE));
    if (!names)
        return std::nullopt;
    return readImage(*names, wait, XCB_WINDOW_NONE);
}

class X11ClipboardReader::Opening {
  public:
    std::unique_ptr<Conversion> targets;
    std::unique_ptr<Conversion> utf8;
};

std::shared_ptr<X11ClipboardReader::Opening> X11ClipboardReader::open() {
    // The owner may be replaced, and may exit, at any moment: its targets and the text most
    // owners offer are asked for in one go, before anything is waited for.
    auto opening = std::make_shared<Opening>();
    opening->targets = start(connection_->atom("TARGETS"));
    opening->utf8 = start(connection_->atom("UTF8_STRING"));
    return opening;
}

ClipboardChange X11ClipboardReader::snapshot(std::uint32_t owner, Budget budget,
                                             std::shared_ptr<Opening> opening) {
    ClipboardChange change;
    Wait wait{DeadlineAfter(budget), budget};
    if (!opening)
        opening = open();
    std::unique_ptr<Conversion> targets = std::move(opening->targets);
    std::unique_ptr<Conversion> utf8 = std::move(opening->utf8);
    // Asked of the server while the owner answers; its window is gone once it has exited.
    change.ownerPath = executablePathOf(owner);
    std::optional<std::vector<std::string>> names =
        targets ? targetNames(finish(*targets, wait, owner)) : std::nullopt;
    std::optional<Property> utf8Answer = utf8 ? finish(*utf8, wait, owner) : std::nullopt;
    if (!names)
        return change;
    ClipboardOffer offer = offerOf(*names);
    const std::optional<bool> secret = secretMark(*names, wait, owner);
    if (!secret)
        return change;
    offer.secret = *secret;
    change.offer = std::move(offer);
    if (change.offer->secret)
        return change;
    if (change.offer->text)
        change.text =
            readText(*names, wait, owner,
                     std::optional<std::optional<Property>>(std::in_place, std::move(utf8Answer)));
    else if (change.offer->image)
        change.image = readImage(*names, wait, owner);
    return change;
}

void X11ClipboardReader::prepare() {
    if (!connection_->valid())
        return;
    while (slots_.size() < kSlotPool && addSlot()) {
    }
    for (const char* name : kTextTargets)
        connection_->atom(name);
    for (const char* name : {"TARGETS", "INCR", "image/png", "image/bmp", kPasswordHint})
        connection_->atom(name);
    readableImageTypes();
    pidOf(connection_->window());
}

std::string X11ClipboardReader::ownerExecutablePath() {
    if (!connection_->valid())
        return {};
    xcb_connection_t* c = connection_->connection();
    XcbReply<xcb_get_selection_owner_reply_t> owner{
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, clipboard_), nullptr)};
    connection_->drain();
    if (!owner || owner->owner == XCB_WINDOW_NONE)
        return {};
    return executablePathOf(owner->owner);
}

std::string X11ClipboardReader::executablePathOf(std::uint32_t window) {
    const std::uint32_t pid = pidOf(window);
    if (pid == 0)
        return {};
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink(
        std::filesystem::path("/proc") / std::to_string(pid) / "exe", error);
    if (error)
        return {};
    return exe.string();
}

std::uint32_t X11ClipboardReader::pidOf(std::uint32_t window) {
    if (!connection_->valid() || window == XCB_WINDOW_NONE)
        return 0;
    xcb_connection_t* c = connection_->connection();
    if (!resourceExtension_) {
        // Client ids came with version 1.2 of the extension; the version must be asked first.
        const xcb_query_extension_reply_t* res = xcb_get_extension_data(c, &xcb_res_id);
        bool usable = false;
        if (res && res->present) {
            XcbReply<xcb_res_query_version_reply_t> version{
                xcb_res_query_version_reply(c, xcb_res_query_version(c, 1, 2), nullptr)};
            usable = version && (version->server_major > 1 ||
                                 (version->server_major == 1 && version->server_minor >= 2));
        }
        connection_->drain();
        resourceExtension_ = usable;
    }
    if (!*resourceExtension_)
        return 0;

    // The window's creator, not a _NET_WM_PID property: selection owners keep windows that no
    // window manager ever sees, and such windows carry no such property.
    xcb_res_client_id_spec_t clientId{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    XcbReply<xcb_res_query_client_ids_reply_t> ids{
        xcb_res_query_client_ids_reply(c, xcb_res_query_client_ids(c, 1, &clientId), nullptr)};
    connection_->drain();
    if (!ids)
        return 0;
    std::uint32_t pid = 0;
    for (auto it = xcb_res_query_client_ids_ids_iterator(ids.get()); it.rem > 0;
         xcb_res_client_id_value_next(&it)) {
        if ((it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) &&
            xcb_res_client_id_value_value_length(it.data) >= 1) {
            pid = *xcb_res_client_id_value_value(it.data);
            break;
        }
    }
    return pid;
}

}  // namespace quillet::platform
