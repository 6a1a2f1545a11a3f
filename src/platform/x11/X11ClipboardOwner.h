#pragma once

#include <QTimer>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "X11ClipboardConnection.h"
#include "platform/ClipboardContent.h"

namespace quillet::platform {

// Offers the program's own content as the owner of the CLIPBOARD selection, from the
// connection's hidden window. A text is offered as UTF8_STRING, text/plain;charset=utf-8, STRING
// (Latin-1, '?' for what it cannot hold) and TEXT; a picture as image/png and image/bmp, each
// encoded when first asked for. An answer larger than one request can carry, or than
// kChunkBytes, goes out in chunks (INCR). Lives on, and is used from, the connection's thread.
class X11ClipboardOwner {
  public:
    // The largest part of an answer sent at once.
    static constexpr std::size_t kChunkBytes = std::size_t(1) << 20;
    // A chunked answer whose receiver has not asked for the next part for this long is dropped.
    static constexpr std::chrono::seconds kStalledTransfer{10};

    struct Content {
        std::optional<std::string> text;
        std::optional<ClipboardPicture> picture;
    };

    explicit X11ClipboardOwner(std::shared_ptr<X11ClipboardConnection> connection);
    ~X11ClipboardOwner();

    X11ClipboardOwner(const X11ClipboardOwner&) = delete;
    X11ClipboardOwner& operator=(const X11ClipboardOwner&) = delete;

    // The window that owns the clipboard while it holds the program's content; 0 without a
    // display.
    std::uint32_t window() const;

    // Takes the clipboard and offers `content`. With a server `time`, only when no client has
    // taken the clipboard since that time (the server's own compare-and-set). Returns whether
    // the clipboard is the program's now. Blocks for one round trip to the server.
    bool own(Content content, std::uint32_t time);

    // Empties the clipboard, whoever owned it.
    void clear();

  private:
    // The content on offer, with the encodings made so far.
    struct Offered {
        Content content;
        std::map<std::uint32_t, std::shared_ptr<const std::string>> encoded;
    };
    // A chunked answer in progress.
    struct Outgoing {
        std::uint32_t requestor = 0;
        std::uint32_t property = 0;
        std::uint32_t type = 0;
        std::shared_ptr<const std::string> data;
        std::size_t offset = 0;
        std::chrono::steady_clock::time_point lastAsked;
    };

    void onEvent(const xcb_generic_event_t& event);
    void answer(const xcb_selection_request_event_t& request);
    // Writes `data` to the requestor's property, at once or as the start of a chunked answer.
    void send(std::uint32_t requestor, std::uint32_t property, std::uint32_t type,
              std::shared_ptr<const std::string> data);
    void sendNext(Outgoing& outgoing);
    void finished(std::uint32_t requestor);
    void dropStalled();
    // The bytes answering `target`, encoded now if need be, and their type; nothing for a target
    // that is not on offer.
    std::shared_ptr<const std::string> dataFor(std::uint32_t target, std::uint32_t& type);
    std::size_t chunkBytes() const;

    std::shared_ptr<X11ClipboardConnection> connection_;
    std::uint32_t clipboard_ = 0;
    std::map<std::string, std::uint32_t> atoms_;
    int listener_ = 0;
    std::unique_ptr<Offered> offered_;
    std::list<Outgoing> outgoing_;
    QTimer stallCheck_;
};

}  // namespace quillet::platform
