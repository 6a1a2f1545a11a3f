#include "ClipboardWriter.h"

#include "platform/ClipboardWriter.h"

namespace quillet::capture {

platform::ClipboardPicture ToClipboardPicture(const QImage& image) {
    platform::ClipboardPicture picture;
    if (image.isNull())
        return picture;
    picture.alpha = image.hasAlphaChannel();
    // Both formats hold each pixel as one 32-bit word 0xAARRGGBB, which in memory is blue,
    // green, red, alpha; their rows need no padding.
    const QImage pixels =
        image.convertToFormat(picture.alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    picture.width = pixels.width();
    picture.height = pixels.height();
    const uchar* bits = pixels.constBits();
    picture.pixels.assign(bits, bits + pixels.sizeInBytes());
    return picture;
}

void ClipboardWriter::writeText(const QString& text) {
    platform_.writeText(text.toStdString());
}

void ClipboardWriter::writeImage(const QImage& image) {
    // A null image would still be offered as a picture that no reader can convert.
    if (image.isNull()) {
        platform_.clear();
        return;
    }
    platform_.writeImage(ToClipboardPicture(image));
}

void ClipboardWriter::clear() {
    platform_.clear();
}

void ClipboardWriter::takeOverText(const platform::ClipboardOwnerGone& gone, const QString& text) {
    platform_.takeOverText(gone, text.toStdString());
}

void ClipboardWriter::takeOverImage(const platform::ClipboardOwnerGone& gone, const QImage& image) {
    if (!image.isNull())
        platform_.takeOverImage(gone, ToClipboardPicture(image));
}

}  // namespace quillet::capture
