#pragma once

#include <QImage>

#include "platform/ClipboardContent.h"

namespace quillet::capture {

// The picture that another program put on the clipboard, decoded by the type it named: the
// type's subtype names the toolkit's reader ("image/png" → "png"); a type the toolkit knows by
// another name (such as "image/x-ms-bmp") is recognised by the bytes instead. A null image when
// the bytes cannot be decoded: they come from another program and may be anything.
QImage DecodeImage(const platform::ClipboardImage& picture);

}  // namespace quillet::capture
