#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "X11ClipboardConnection.h"
#include "platform/ClipboardReader.h"

namespace quillet::platform {

// Reads the CLIPBOARD selection by converting it into properties of the connection's hidden
// window, the large transfers (INCR) included. Without a display every read gives nothing.
// Lives on, and is used from, the connection's thread.
//
// The offer lists the owner's TARGETS. It counts as text when one of UTF8_STRING,
// text/plain;charset=utf-8, STRING, TEXT, text/plain or COMPOUND_TEXT is offered; as a picture
// when a MIME type that the toolkit's image readers know is offered; as secret when the
// target x-kde-passwordManagerHint is offered and holds "secret" (an owner that does not hand
// the hint over within the budget gives no offer at all).
class X11ClipboardReader final : public ClipboardReader {
  public:
    // The most bytes one read accepts; a larger content is refused (reads give nothing).
    static constexpr std::size_t kDefaultMaxBytes = std::size_t(256) << 20;

    explicit X11ClipboardReader(std::shared_ptr<X11ClipboardConnection> connection,
                                std::size_t maxBytes = kDefaultMaxBytes);
    ~X11ClipboardReader() override;

    std::optional<ClipboardOffer> offer(Budget budget) override;
    // Asks for UTF8_STRING, text/plain;charset=utf-8, STRING (Latin-1), TEXT, text/plain,
    // COMPOUND_TEXT, the first of these on offer, and decodes the answer as
    // x11replies::DecodeText does.
    std::optional<std::string> text(Budget budget) override;
    // Prefers image/png, then image/bmp, then the owner's first other readable type.
    std::optional<ClipboardImage> image(Budget budget) override;
    // Found through the process id that the X Resource extension gives for the client that
    // made the owner window; empty for a client on another machine or a server without that
    // extension. Blocks for one round trip to the server (never on the owner).
    std::string ownerExecutablePath() override;

    // Everything a change offers, read at once from `owner`, the window that has just taken the
    // clipboard: its offer, then its text, or else its picture (neither for a secret), and the
    // path of its executable. The targets and the likeliest text are asked for together, so that
    // an owner that answers at once is read in one round trip. Only answers that `owner` itself
    // gives are taken: once another window owns the clipboard, what is left unread stays so.
    // `budget` bounds every wait for an answer; a large transfer that keeps coming may take
    // longer, as long as no part of it is late by more than `budget`.
    // `opening`, when given, holds the first questions, asked earlier by open().
    class Opening;
    ClipboardChange snapshot(std::uint32_t owner, Budget budget,
                             std::shared_ptr<Opening> opening = nullptr);
    // The first questions of a snapshot (the targets and the likeliest text), asked at once:
    // called the moment a change is announced, even while another read is in progress, they
    // reach the owner while it still holds the clipboard. Nothing is waited for here.
    std::shared_ptr<Opening> open();

    // The path of the executable of the client that made `window`; empty when not found.
    std::string executablePathOf(std::uint32_t window);

    // Does ahead the work that the first read would do once: interns the atoms, looks up the
    // image readers (which loads their plugins) and asks for the X Resource extension, so that
    // the first change is read as quickly as any later one.
    void prepare();

  private:
    using Clock = X11ClipboardConnection::Clock;

    struct Property {
        std::uint32_t type = 0;
        std::uint8_t format = 0;
        std::string bytes;
        // False when the value was longer than a read may take: the bytes are left out.
        bool complete = true;
    };
    // One conversion in progress; the event listener fills it in.
    struct Transfer {
        std::uint32_t target = 0;
        // The window that asked, and its property that the answer is written to.
        std::uint32_t window = 0;
        std::uint32_t property = 0;
        bool answered = false;
        bool refused = false;
        int newValues = 0;
        // Who owned the clipboard right after the request was made, asked with it.
        unsigned ownerSequence = 0;
        bool ownerAsked = false;
    };
    // A conversion that has been asked for; ends the transfer when it goes.
    class Conversion;
    // How long to wait: until `deadline`, or, with a `stall` budget, until `stall` has passed
    // without any part of the answer coming.
    struct Wait {
        Clock::time_point deadline;
        Budget stall{0};
    };

    // Asks the owner to convert the clipboard to `target`; nothing when it cannot be asked.
    std::unique_ptr<Conversion> start(std::uint32_t target);
    // The answer to `conversion`; nothing when refused, late, too large, or (with an `owner`)
    // when another window than `owner` owned the clipboard when the request reached it.
    std::optional<Property> finish(Conversion& conversion, Wait& wait, std::uint32_t owner);
    // start and finish at once.
    std::optional<Property> convert(std::uint32_t target, Wait& wait, std::uint32_t owner);

    void onEvent(const xcb_generic_event_t& event);
    std::optional<Property> takeProperty(std::uint32_t window, std::uint32_t property);
    std::optional<std::vector<std::string>> targetNames(std::optional<Property> answer);
    ClipboardOffer offerOf(const std::vector<std::string>& names);
    // The secret mark, when the hint is offered; nothing when it is offered but not handed over.
    std::optional<bool> secretMark(const std::vector<std::string>& names, Wait& wait,
                                   std::uint32_t owner);
    // The text in the first text target of `names`; `utf8` is the answer to UTF8_STRING when it
    // was asked for already.
    std::optional<std::string> readText(const std::vector<std::string>& names, Wait& wait,
                                        std::uint32_t owner,
                                        std::optional<std::optional<Property>> utf8);
    std::optional<ClipboardImage> readImage(const std::vector<std::string>& names, Wait& wait,
                                            std::uint32_t owner);
    // A requestor window and property that no read in progress uses; 0s when there is none.
    struct Slot {
        std::uint32_t window = 0;
        std::uint32_t property = 0;
    };
    Slot freeSlot();
    // Makes the next slot of the pool; false when it cannot be made.
    bool addSlot();
    const std::set<std::string>& readableImageTypes();
    // The process id of the client that made `window`; 0 when it cannot be found.
    std::uint32_t pidOf(std::uint32_t window);

    std::shared_ptr<X11ClipboardConnection> connection_;
    std::size_t maxBytes_;
    std::uint32_t clipboard_ = 0;
    int listener_ = 0;
    std::vector<Transfer*> transfers_;
    // Made as they are first needed.
    std::vector<Slot> slots_;
    unsigned nextSlot_ = 0;
    std::optional<bool> resourceExtension_;
    std::optional<std::set<std::string>> imageTypes_;
};

}  // namespace quillet::platform
