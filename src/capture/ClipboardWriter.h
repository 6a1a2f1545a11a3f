#pragma once

#include <QImage>
#include <QString>

namespace quillet::platform {
class ClipboardWriter;
struct ClipboardOwnerGone;
struct ClipboardPicture;
}  // namespace quillet::platform

namespace quillet::capture {

// `image` as the platform takes a picture: opaque unless it has an alpha channel.
platform::ClipboardPicture ToClipboardPicture(const QImage& image);

// Every write of the program's own to the system clipboard goes through here, in the toolkit's
// terms. The platform marks the change each write causes as the program's own, so that it is
// never stored as a new clip; clear() is the one write whose change is announced like any other.
class ClipboardWriter {
  public:
    // `platform` must outlive this object.
    explicit ClipboardWriter(platform::ClipboardWriter& platform) : platform_(platform) {}

    // Replaces the clipboard's content with `text`.
    void writeText(const QString& text);
    // Replaces the clipboard's content with `image`; a null image empties the clipboard, as
    // clear() does.
    void writeImage(const QImage& image);
    // Empties the clipboard.
    void clear();
    // Puts `text` or `image` back on the clipboard after its owner went away as `gone` reports,
    // unless another program has copied since.
    void takeOverText(const platform::ClipboardOwnerGone& gone, const QString& text);
    void takeOverImage(const platform::ClipboardOwnerGone& gone, const QImage& image);

  private:
    platform::ClipboardWriter& platform_;
};

}  // namespace quillet::capture
