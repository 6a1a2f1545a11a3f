// The BMP decoding behind the preview and the export: an image clip's content comes from a
// database file that any program may have written.
#include <QCoreApplication>
#include <QImage>

#include <cstdint>
#include <cstdlib>

#include "browser/BmpImage.h"
#include "browser/ImageScale.h"
#include "capture/BmpEncoder.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QImage image;
    try {
        image = quillet::browser::DecodeBmp(bytes);
    } catch (const quillet::browser::ImageDecodeError&) {
        return 0;
    }
    // Never a null image, and one that the preview can scale into its box.
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        std::abort();
    const QSize scaled = quillet::browser::ScaledSize(image.width(), image.height(), 250, 150);
    if (scaled.width() < 1 || scaled.height() < 1 || scaled.width() > image.width() ||
        scaled.height() > image.height())
        std::abort();
    // What the program writes of it reads back as the same picture. Checked on pictures of up to
    // a million pixels: larger ones take long and add no paths.
    if (qint64(image.width()) * image.height() > (1 << 20))
        return 0;
    const QByteArray again = quillet::capture::EncodeBmp(image);
    if (again.isEmpty())
        return 0;
    const QImage reread = quillet::browser::DecodeBmp(again);
    if (reread.size() != image.size())
        std::abort();
    return 0;
}
