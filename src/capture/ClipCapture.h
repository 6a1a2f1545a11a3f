#pragma once

#include <QByteArray>
#include <QString>
#include <future>
#include <optional>

#include "platform/ClipboardContent.h"
#include "store/ClipRow.h"

namespace quillet::store {
class ClipStore;
}

namespace quillet::capture {

class ClipboardWriter;

// What capturing needs of the clip browser and the main window, which implement it. Every call
// is made on the user-interface thread.
class CaptureSink {
  public:
    virtual ~CaptureSink() = default;

    // Lets `ms` milliseconds pass while events keep being dispatched; the capture that waits
    // may be re-entered from inside. An error raised by an event handled meanwhile leaves the
    // wait and reaches the caller.
    virtual void WaitPumpingMessages(int ms) = 0;
    // Makes the preview memo editable again.
    virtual void ClearPreviewReadOnly() = 0;
    // Appends `row` to the clip list as the newest clip; `row` carries the ID the store gave it.
    virtual void AppendClip(store::ClipRow row) = 0;
    // Brings the grid up to date with the clip list.
    virtual void Repaint() = 0;
    // Selects the newest clip and shows it without putting it on the clipboard.
    virtual void SelectNewestClip() = 0;
    // Plays the event sound `fileName` ("ok.wav", "fail.wav") from the program's sound folder;
    // a sound that cannot be played is passed over silently.
    virtual void PlayNotificationSound(const QString& fileName) = 0;
    // Replaces the status bar's message with `text`.
    virtual void ShowStatusMessage(const QString& text) = 0;
    // Clears the mark that lets the next selection show a clip without copying it.
    virtual void ClearShowWithoutCopy() = 0;
};

// Turns what another program has put on the clipboard into a stored clip: a content that can be
// read as text becomes a text clip, one that offers only a picture an image clip; the filters
// switch either kind off, and a text equal to LastClipText is not stored again. It also puts a
// stored content back on the clipboard when its owner goes away.
class ClipCapture {
  public:
    // `store` takes the new clips; while it is closed nothing is captured. `writer` takes the
    // program's own writes (the take-overs). `enableText` and `enableImage` are the capture
    // filters, read at every capture. Every argument must outlive this object.
    ClipCapture(store::ClipStore& store, ClipboardWriter& writer, CaptureSink& sink,
                const bool& enableText, const bool& enableImage);

    // Stores what one clipboard change offered, as the platform took it when the change was
    // announced (the wait before it is the watcher's):
    // - Nothing happens (no clip, no sound, no status message) when the change offered nothing
    //   (the clipboard was emptied, its owner did not answer or was replaced before it could be
    //   read), marks the content secret, offers neither text nor a picture, offers a kind whose
    //   filter is off (a content that offers text is never taken as a picture), or did not
    //   hand over its text or a decodable picture.
    // - A text equal to LastClipText (same UTF-16 code units, up to the first zero character)
    //   plays "fail.wav", shows "Duplicate Clip Ignored" and selects the newest clip.
    // - Otherwise the clip is inserted, appended to the list, announced with "ok.wav" and "Clip
    //   Captured", the grid is repainted and the newest clip selected. A text clip sets
    //   LastClipText to its text, an image clip empties it.
    // A StoreError from the insert leaves the capture with nothing appended and LastClipText
    // unchanged; an error from the sink leaves it as raised. The program's own writes never
    // come here: the watcher passes them over.
    // `bmp`, when valid, gives the change's picture as its clip's file, encoded beforehand.
    void CaptureClipboard(platform::ClipboardChange change, std::future<QByteArray> bmp = {});

    // The clipboard changed: what it held before is no longer there to be taken over. The
    // watcher calls it for every change, in order, the program's own included, before the
    // change is captured.
    void ClipboardChanged() { kept_.reset(); }

    // The owner of the clipboard's content went away and left the clipboard empty. When the
    // newest change was captured (stored, or a duplicate of the newest text), its content is put
    // back on the clipboard as the program's own write, unless another program has copied
    // since; a secret, a filtered content, one that was not read, or one copied while capture
    // was stopped is not.
    void OwnerGone(const platform::ClipboardOwnerGone& gone);

    // The reference of the duplicate rule: the newest captured text, empty at start. Start-up,
    // clear-all, the empty-clip command and the screenshots set it too.
    const QString& LastClipText() const { return lastClipText_; }
    void setLastClipText(const QString& text) { lastClipText_ = text; }

  private:
    // The content of the newest change, kept while it is on the clipboard.
    struct Kept {
        QString text;
        std::optional<platform::ClipboardImage> image;
    };

    void CaptureText(const platform::ClipboardChange& change);
    void CaptureImage(platform::ClipboardChange& change, std::future<QByteArray> bmp);
    // Appends the inserted `row` and announces it.
    void Announce(store::ClipRow row);

    store::ClipStore& store_;
    ClipboardWriter& writer_;
    CaptureSink& sink_;
    const bool& enableText_;
    const bool& enableImage_;
    QString lastClipText_;
    std::optional<Kept> kept_;
};

}  // namespace quillet::capture
