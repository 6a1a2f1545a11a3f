/*
 * Turns a grabbed screen picture into a QImage and files screenshots as image clips.
 * StoreScreenshotClip encodes the image as BMP and inserts a row through the store's database. It
 * then lists the row, puts the image on the clipboard and updates the view through the sink.
 * FullScreen1Click feeds it a full-screen grab.
 */
#include "ScreenCapture.h"

#include "capture/BmpEncoder.h"
#include "capture/ClipCapture.h"
#include "capture/ClipboardWriter.h"
#include "platform/ScreenGrabber.h"
#include "store/ClipStore.h"
#include "store/DateTimeText.h"

namespace quillet::screenshot {

QImage ToImage(const platform::ScreenPicture& picture) {
    // A picture with no area, or with fewer than four bytes per pixel (a 1920 by 1080 picture
    // needs 8,294,400), gives a null image, and FullScreen1Click then stores nothing.
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() < size_t(picture.width) * size_t(picture.height) * 4)
        return {};
    // Blue, green, red, unused: the memory layout of an RGB32 pixel on a little-endian machine.
    const QImage view(picture.pixels.data(), picture.width, picture.height, picture.width * 4,
                      QImage::Format_RGB32);
    // The view only wraps the picture's bytes; the copy gives the image a buffer of its own, so it
    // outlives the picture.
    return view.copy();
}

ScreenCapture::ScreenCapture(store::ClipStore& store, platform::ScreenGrabber& grabber,
                             capture::ClipboardWriter& clipboard, capture::CaptureSink& sink,
                             capture::ClipCapture& capture)
    : store_(store), grabber_(grabber), clipboard_(clipboard), sink_(sink), capture_(capture) {}

void ScreenCapture::FullScreen1Click() {
    const QImage image = ToImage(grabber_.grabPrimaryScreen());
    if (image.isNull())
        return;
    StoreScreenshotClip(image, ScreenshotKind::FullScreen);
}

void ScreenCapture::StoreScreenshotClip(const QImage& image, ScreenshotKind kind) {
    if (!store_.isOpen())
        return;
    capture_.setLastClipText(QString());
    sink_.ClearPreviewReadOnly();
    const QByteArray bmp = capture::EncodeBmp(image);

    store::ClipRow row;
    row.DataFormat = store::kImageClip;
    row.Title = QStringLiteral("Graphic: ") + store::DateTimeText();
    row.Source = QStringLiteral("Created by Quillet");
    row.Size = qint32(bmp.size());
    row.TimeStamp = store::DateTimeText();
    row.FormatList = QStringLiteral("Image by Quillet");
    // Stored first and listed after, so that a failed insert leaves no entry without a row.
    row.ID = kind == ScreenshotKind::FullScreen ? store_.database().InsertFullScreenShot(row, bmp)
                                                : store_.database().InsertRegionShot(row, bmp);
    // The row already carries the ID from the insert and is moved here, so it must not be read
    // after this line.
    sink_.AppendClip(std::move(row));
    clipboard_.writeImage(image);
    sink_.Repaint();
    sink_.PlayNotificationSound(QStringLiteral("ok.wav"));
    sink_.ShowStatusMessage(QStringLiteral("Clip Captured"));
    sink_.SelectNewestClip();
}

}  // namespace quillet::screenshot
