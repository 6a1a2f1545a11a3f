// The pictures that other programs put on the clipboard (PNG, JPEG, BMP, GIF, ... as they name
// them), decoded on capture and stored as BMP files.
#include <QCoreApplication>
#include <QImage>
#include <QImageReader>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "browser/BmpImage.h"
#include "capture/BmpEncoder.h"
#include "capture/ImageDecoder.h"

namespace {

std::vector<std::string> gTypes;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication application(*argc, *argv);
    // Every type the program takes a picture in, and a few it does not know.
    for (const QByteArray& type : QImageReader::supportedMimeTypes())
        gTypes.push_back(type.toStdString());
    gTypes.insert(gTypes.end(), {"image/x-ms-bmp", "image/unknown", "text/plain", "png", ""});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    quillet::platform::ClipboardImage picture;
    picture.mimeType = gTypes[data[0] % gTypes.size()];
    picture.bytes.assign(data + 1, data + size);
    const QImage image = quillet::capture::DecodeImage(picture);
    if (image.isNull())
        return 0;
    // Stored as a BMP file of 32 bits per pixel that the preview reads back as the same size.
    const QByteArray bmp = quillet::capture::EncodeBmp(image);
    if (bmp.isEmpty())
        return 0;
    if (bmp.size() != 54 + qsizetype(image.width()) * image.height() * 4)
        std::abort();
    const QImage stored = quillet::browser::DecodeBmp(bmp);
    if (stored.size() != image.size())
        std::abort();
    return 0;
}
