#include "ImageDecoder.h"

#include <QByteArray>

namespace quillet::capture {

QImage DecodeImage(const platform::ClipboardImage& picture) {
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(picture.bytes.data()),
                                static_cast<qsizetype>(picture.bytes.size()));
    // The type's subtype names Qt's reader ("png", "bmp", "jpeg"); one Qt does not know by that
    // name (such as "x-ms-bmp") is recognised by its content instead.
    const std::string& mime = picture.mimeType;
    const auto slash = mime.find('/');
    const std::string subtype = slash == std::string::npos ? mime : mime.substr(slash + 1);
    QImage image = QImage::fromData(bytes, subtype.c_str());
    if (image.isNull())
        image = QImage::fromData(bytes);
    return image;
}

}  // namespace quillet::capture
