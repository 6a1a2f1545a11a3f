#include "BackgroundBmpEncoder.h"

#include <memory>

#include "BmpEncoder.h"
#include "ImageDecoder.h"

namespace quillet::capture {

BackgroundBmpEncoder::BackgroundBmpEncoder() {
    // One at a time: pictures queued in quick succession would otherwise each hold their
    // decoded pixels at once.
    pool_.setMaxThreadCount(1);
    pool_.setObjectName(QStringLiteral("bmp encoder"));
}

BackgroundBmpEncoder::~BackgroundBmpEncoder() {
    pool_.clear();
    pool_.waitForDone();
}

std::future<QByteArray> BackgroundBmpEncoder::Start(const platform::ClipboardImage& picture) {
    auto task = std::make_shared<std::packaged_task<QByteArray()>>(
        [picture] { return EncodeBmp(DecodeImage(picture)); });
    std::future<QByteArray> result = task->get_future();
    pool_.start([task] { (*task)(); });
    return result;
}

}  // namespace quillet::capture
