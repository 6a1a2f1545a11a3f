#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Plain values that travel between the clipboard services and the program.
namespace quillet::platform {

// What a clipboard owner offers, in the platform's own terms.
struct ClipboardOffer {
    // The names of the formats on offer, in the owner's own order (UTF-8): X11 target names,
    // or Windows format names.
    std::vector<std::string> formats;
    // The content can be read as text.
    bool text = false;
    // The content can be read as a picture that the program can decode.
    bool image = false;
    // The owner marks the content as secret (a password manager): it must not be kept.
    bool secret = false;
};

// A picture as an owner hands it over: its encoded bytes and their type ("image/png",
// "image/bmp", ...).
struct ClipboardImage {
    std::string mimeType;
    std::vector<std::uint8_t> bytes;
};

// A picture that the program puts on the clipboard: rows top-down, four bytes per pixel in the
// order blue, green, red, alpha. Without `alpha` the fourth byte means nothing and the picture
// is opaque.
struct ClipboardPicture {
    int width = 0;
    int height = 0;
    bool alpha = false;
    std::vector<std::uint8_t> pixels;
};

// One change of the clipboard, with what the new content offered, taken the moment the change
// was announced: a content is gone once the next copy replaces it (on X11 its owner may exit at
// once), so reading it later could lose it or read the next one instead.
struct ClipboardChange {
    // The program's own write (through ClipboardWriter); nothing else is filled in then.
    bool ownWrite = false;
    // What the new owner offered; nothing when the clipboard was emptied, when its owner did
    // not answer within the read budget, or when the next copy replaced it before it could be
    // read.
    std::optional<ClipboardOffer> offer;
    // The content as text, taken when the offer counts as text and is not secret; nothing when
    // the owner did not hand it over.
    std::optional<std::string> text;
    // The content as a picture, taken when the offer counts as a picture and not as text and is
    // not secret; nothing when the owner did not hand it over.
    std::optional<ClipboardImage> image;
    // The full path of the new owner's executable (UTF-8); empty when there is no owner or its
    // path cannot be found (an owner that has exited, a process of another user).
    std::string ownerPath;
    // How long before its delivery the change was announced: the time its reading took.
    std::chrono::microseconds age{0};
};

// The owner of the clipboard's content went away (its program ended or closed the window that
// held the content) and left the clipboard empty. `stamp` marks the moment in the platform's
// own terms, for ClipboardWriter::takeOverText and takeOverImage.
struct ClipboardOwnerGone {
    std::uint64_t stamp = 0;
};

}  // namespace quillet::platform
