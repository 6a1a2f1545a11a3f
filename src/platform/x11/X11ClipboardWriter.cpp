/*
 * Turns the program's clipboard writes into calls on the shared X11ClipboardService, handing it
 * either text or a picture. Plain writes pass no timestamp, while take-overs pass the stamp from
 * the owner-gone report.
 */
#include "X11ClipboardWriter.h"
#include "X11ClipboardService.h"

namespace quillet::platform {

namespace {

// A picture counts as empty when a side is not positive or its pixels hold fewer than four bytes
// per pixel; a 2×3 picture needs at least 24 bytes.
bool Empty(const ClipboardPicture& picture) {
    return picture.width <= 0 || picture.height <= 0 ||
           picture.pixels.size() < std::size_t(picture.width) * std::size_t(picture.height) * 4;
}

}  // namespace

X11ClipboardWriter::X11ClipboardWriter(std::shared_ptr<X11ClipboardService> service)
    : service_(std::move(service)) {}

void X11ClipboardWriter::writeText(std::string utf8) {
    service_->own({std::move(utf8), std::nullopt}, std::nullopt);
}

void X11ClipboardWriter::writeImage(ClipboardPicture picture) {
    if (Empty(picture)) {
        clear();
        return;
    }
    service_->own({std::nullopt, std::move(picture)}, std::nullopt);
}

void X11ClipboardWriter::clear() {
    service_->clear();
}

void X11ClipboardWriter::takeOverText(ClipboardOwnerGone gone, std::string utf8) {
    service_->own({std::move(utf8), std::nullopt}, std::uint32_t(gone.stamp));
}

void X11ClipboardWriter::takeOverImage(ClipboardOwnerGone gone, ClipboardPicture picture) {
    // Unlike writeImage, an empty picture here leaves the clipboard as it is rather than clearing
    // it.
    if (Empty(picture))
        return;
    service_->own({std::nullopt, std::move(picture)}, std::uint32_t(gone.stamp));
}

}  // namespace quillet::platform
