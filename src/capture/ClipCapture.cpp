#include "ClipCapture.h"

#include <QByteArray>
#include <QImage>
#include <optional>
#include <utility>

#include "BmpEncoder.h"
#include "ClipboardFormats.h"
#include "ClipboardWriter.h"
#include "ImageDecoder.h"
#include "store/ClipStore.h"
#include "store/DateTimeText.h"

namespace quillet::capture {
namespace {

// A text clip's title: its first characters, as many as the grid's title column takes.
constexpr qsizetype kTitleLength = 40;

}  // namespace

ClipCapture::ClipCapture(store::ClipStore& store, ClipboardWriter& writer, CaptureSink& sink,
                         const bool& enableText, const bool& enableImage)
    : store_(store),
      writer_(writer),
      sink_(sink),
      enableText_(enableText),
      enableImage_(enableImage) {}

void ClipCapture::CaptureClipboard(platform::ClipboardChange change, std::future<QByteArray> bmp) {
    // Whatever this change brings, the earlier content is no longer on the clipboard.
    kept_.reset();
    if (!store_.isOpen() || !change.offer || change.offer->secret)
        return;
    if (change.offer->text) {
        // A content that can be read as text is a text, also when text capture is off and it
        // offers a picture as well.
        if (enableText_)
            CaptureText(change);
    } else if (change.offer->image && enableImage_) {
        CaptureImage(change, std::move(bmp));
    }
}

void ClipCapture::CaptureText(const platform::ClipboardChange& change) {
    sink_.ClearPreviewReadOnly();
    // No answer is not an empty text: storing one would record a clip the owner never gave.
    if (!change.text)
        return;
    const std::string& utf8 = *change.text;
    QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    const qsizetype zero = text.indexOf(QChar(u'\0'));
    if (zero >= 0)
        text.truncate(zero);

    if (text == lastClipText_) {
        // The newest text clip holds this very text: it is Quillet's to keep on the clipboard.
        kept_ = Kept{text, std::nullopt};
        sink_.PlayNotificationSound(QStringLiteral("fail.wav"));
        sink_.ShowStatusMessage(QStringLiteral("Duplicate Clip Ignored"));
        sink_.SelectNewestClip();
        return;
    }

    store::ClipRow row;
    row.DataFormat = store::kTextClip;
    row.Title = LeftWhole(text, kTitleLength);
    row.Source = ClipboardOwnerPath(change.ownerPath);
    // A text too long for a 32-bit size is far beyond SQLite's length limit: the insert refuses
    // it, so the narrowed size is never stored.
    row.Size = static_cast<qint32>(text.size());
    row.TimeStamp = store::DateTimeText();
    row.FormatList = FormatListText(change.offer->formats);
    row.ID = store_.database().InsertClip(row, text);
    // Only a stored text becomes the reference: after a failed insert the same text copied
    // again must be stored, not ignored as a duplicate of nothing.
    lastClipText_ = text;
    kept_ = Kept{text, std::nullopt};
    Announce(std::move(row));
}

void ClipCapture::CaptureImage(platform::ClipboardChange& change, std::future<QByteArray> encoded) {
    sink_.ClearPreviewReadOnly();
    if (!change.image)
        return;
    QByteArray bmp = encoded.valid() ? encoded.get() : EncodeBmp(DecodeImage(*change.image));
    if (bmp.isEmpty())
        return;

    store::ClipRow row;
    row.DataFormat = store::kImageClip;
    row.Title = QStringLiteral("Graphic ") + store::DateTimeText();
    row.Source = ClipboardOwnerPath(change.ownerPath);
    row.Size = static_cast<qint32>(bmp.size());  // EncodeBmp keeps files within 32 bits
    row.TimeStamp = store::DateTimeText();
    row.FormatList = FormatListText(change.offer->formats);
    row.ID = store_.database().InsertClipboardImage(row, bmp);
    bmp.clear();  // not needed any longer; pictures are large
    // Emptied only once the picture is stored: the newest clip is then no text, so the next
    // text is new whatever it is.
    lastClipText_.clear();
    // The owner's own encoding, small as a rule, is what is kept; it is decoded again only when
    // the owner goes away.
    kept_ = Kept{QString(), std::move(change.image)};
    Announce(std::move(row));
}

void ClipCapture::OwnerGone(const platform::ClipboardOwnerGone& gone) {
    if (!kept_)
        return;
    const Kept kept = *std::exchange(kept_, std::nullopt);
    if (kept.image)
        writer_.takeOverImage(gone, DecodeImage(*kept.image));
    else
        writer_.takeOverText(gone, kept.text);
}

void ClipCapture::Announce(store::ClipRow row) {
    sink_.AppendClip(std::move(row));
    sink_.PlayNotificationSound(QStringLiteral("ok.wav"));
    sink_.ShowStatusMessage(QStringLiteral("Clip Captured"));
    sink_.Repaint();
    sink_.SelectNewestClip();
}

}  // namespace quillet::capture
