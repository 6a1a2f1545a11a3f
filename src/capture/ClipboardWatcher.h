#pragma once

#include <QObject>

#include <chrono>
#include <deque>
#include <functional>
#include <future>
#include <optional>

#include "BackgroundBmpEncoder.h"
#include "platform/ClipboardContent.h"

class QAction;

namespace quillet::platform {
class ClipboardChangeSource;
}

namespace quillet::capture {

class CaptureSink;
class ClipCapture;

// Receives every clipboard change and owner-gone report, decides for each change whether it is
// captured, and owns the commands that stop and start capturing and switch the capture filters.
// Everything runs on the user-interface thread.
//
// The changes are handled one after another in the order they came, each once kSettle has
// passed since it was announced; an owner-gone report is handled in its place in that order. While
// one waits, events keep flowing and later changes join the queue behind it, so copies made in
// quick succession are each stored, in the order they were copied. A picture is turned into
// its clip's file while its change waits.
class ClipboardWatcher {
  public:
    using Clock = std::chrono::steady_clock;
    using Now = std::function<Clock::time_point()>;

    // The wait between a change's announcement and its capture.
    static constexpr std::chrono::milliseconds kSettle{100};

    // `enableText` and `enableImage` are the capture filters of the settings record, which the
    // filter commands change. `now` reads the clock the waits are measured on. Every argument
    // must outlive this object.
    ClipboardWatcher(platform::ClipboardChangeSource& changes, ClipCapture& capture,
                     CaptureSink& sink, bool& enableText, bool& enableImage, Now now = &Clock::now);

    // Starts the change notifications; the first one comes soon, so that what the clipboard
    // holds now is handled as a new change. Sets CaptureOn.
    void JoinViewerChain();
    // Stops the change notifications; CaptureOn keeps its value. Changes that have arrived
    // already are still handled. Harmless when not joined.
    void LeaveViewerChain();

    // True while changes are being notified.
    bool CaptureOn() const { return captureOn_; }

    // Queues one clipboard change and handles the queue, unless a handling of the queue is in
    // progress already further out (it then takes this change in turn). Each change tells the
    // capture that the clipboard changed; the program's own write is not captured, any other
    // change runs CaptureClipboard. In every case ShowWithoutCopy is cleared afterwards, also
    // when the capture raised an error. An error leaves as raised; the changes still queued
    // are handled from the event loop.
    void WMDrawClipboard(platform::ClipboardChange change);

    // Queues the report that the clipboard's owner went away. In its turn, and only when no
    // later change has come, the capture may put the content back (ClipCapture::OwnerGone).
    void OwnerGone(platform::ClipboardOwnerGone gone);

    // The stop/start command of the menu item `item` (the main menu's or the tray menu's): when
    // capturing, captions the item "Start Capturing", shows "Capture Stopped!" and leaves;
    // otherwise captions it "Stop Capturing", shows "Capture Working!" and joins. Only `item`'s
    // caption changes.
    void StopCapturing1Click(QAction& item);

    // The filter toggles: the filter and `item`'s check mark both become the opposite of
    // `hadCheckMark`, the check mark the item had before it was clicked (for a checkable
    // QAction, which toggles itself first: the opposite of triggered's argument).
    void Text1Click(QAction& item, bool hadCheckMark);
    void Image1Click(QAction& item, bool hadCheckMark);

  private:
    struct Pending {
        // A change, or else an owner-gone report.
        std::optional<platform::ClipboardChange> change;
        platform::ClipboardOwnerGone gone;
        Clock::time_point due;
        // The change's picture as its clip's file, when its encoding was started on arrival.
        std::future<QByteArray> bmp;
    };

    void HandleQueue();
    void Handle(Pending& item);

    platform::ClipboardChangeSource& changes_;
    ClipCapture& capture_;
    CaptureSink& sink_;
    bool& enableText_;
    bool& enableImage_;
    Now now_;
    bool captureOn_ = false;
    std::deque<Pending> queue_;
    bool handling_ = false;
    BackgroundBmpEncoder encoder_;
    // Receiver of the queue's resumption after an error.
    QObject context_;
};

}  // namespace quillet::capture
