#pragma once

#include <QByteArray>
#include <QThreadPool>

#include <future>

#include "platform/ClipboardContent.h"

namespace quillet::capture {

// Turns pictures that other programs copied into the BMP files that image clips store, on a
// thread of its own, one picture after the other in the order they were given. A change waits
// before it is captured; decoding its picture meanwhile (a screen-sized PNG takes about 50 ms)
// leaves only the insert for its turn.
class BackgroundBmpEncoder {
  public:
    BackgroundBmpEncoder();
    // Work not yet begun is dropped; the picture in progress is finished first.
    ~BackgroundBmpEncoder();
    BackgroundBmpEncoder(const BackgroundBmpEncoder&) = delete;
    BackgroundBmpEncoder& operator=(const BackgroundBmpEncoder&) = delete;

    // Starts encoding a copy of `picture`; the result is what EncodeBmp(DecodeImage(picture))
    // gives, an empty array for a picture that cannot be decoded or stored.
    std::future<QByteArray> Start(const platform::ClipboardImage& picture);

  private:
    QThreadPool pool_;
};

}  // namespace quillet::capture
