#include "ClipboardWatcher.h"

#include <QAction>
#include <QString>
#include <QTimer>

#include <algorithm>
#include <utility>

#include "ClipCapture.h"
#include "platform/ClipboardChangeSource.h"

namespace quillet::capture {

ClipboardWatcher::ClipboardWatcher(platform::ClipboardChangeSource& changes, ClipCapture& capture,
                                   CaptureSink& sink, bool& enableText, bool& enableImage, Now now)
    : changes_(changes),
      capture_(capture),
      sink_(sink),
      enableText_(enableText),
      enableImage_(enableImage),
      now_(std::move(now)) {}

void ClipboardWatcher::JoinViewerChain() {
    changes_.join([this](platform::ClipboardChange change) { WMDrawClipboard(std::move(change)); },
                  [this](platform::ClipboardOwnerGone gone) { OwnerGone(gone); });
    captureOn_ = true;
}

void ClipboardWatcher::LeaveViewerChain() {
    changes_.leave();
}

void ClipboardWatcher::WMDrawClipboard(platform::ClipboardChange change) {
    // The wait counts from the announcement: the time the platform took to read the content
    // is part of it. The program's own write waits for nothing: it is only passed over, in its
    // turn.
    const Clock::time_point announced =
        now_() - std::chrono::duration_cast<Clock::duration>(change.age);
    const Clock::time_point due = change.ownWrite ? announced : announced + kSettle;
    // Only a picture can be captured as one: the platform hands one over only for a content
    // that is no text and no secret. Should the filter change during the wait, the capture
    // decides with the filter as it is then.
    std::future<QByteArray> bmp;
    if (change.image && enableImage_)
        bmp = encoder_.Start(*change.image);
    queue_.push_back({std::move(change), {}, due, std::move(bmp)});
    HandleQueue();
}

void ClipboardWatcher::OwnerGone(platform::ClipboardOwnerGone gone) {
    queue_.push_back({std::nullopt, gone, now_()});
    HandleQueue();
}

void ClipboardWatcher::HandleQueue() {
    // Events flow during the waits and the captures: a change that arrives meanwhile joins the
    // queue and is handled by this loop in its turn, never inside the one before it.
    if (handling_)
        return;
    handling_ = true;
    try {
        while (!queue_.empty()) {
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(queue_.front().due - now_());
            if (left.count() > 0) {
                sink_.WaitPumpingMessages(int(left.count()));
                continue;
            }
            Pending item = std::move(queue_.front());
            queue_.pop_front();
            Handle(item);
        }
    } catch (...) {
        handling_ = false;
        // The error goes to the application's report, whose message box may stay open for
        // long; the copies behind the one that failed are not to wait for the next change.
        if (!queue_.empty())
            QTimer::singleShot(0, &context_, [this] { HandleQueue(); });
        throw;
    }
    handling_ = false;
}

void ClipboardWatcher::Handle(Pending& item) {
    if (!item.change) {
        // A change that came after the owner went away holds the clipboard now, or will.
        const bool changedSince = std::any_of(
            queue_.begin(), queue_.end(), [](const Pending& p) { return p.change.has_value(); });
        if (!changedSince)
            capture_.OwnerGone(item.gone);
        return;
    }
    capture_.ClipboardChanged();
    try {
        if (!item.change->ownWrite)
            capture_.CaptureClipboard(std::move(*item.change), std::move(item.bmp));
    } catch (...) {
        sink_.ClearShowWithoutCopy();
        throw;
    }
    sink_.ClearShowWithoutCopy();
}

void ClipboardWatcher::StopCapturing1Click(QAction& item) {
    if (captureOn_) {
        item.setText(QStringLiteral("Start Capturing"));
        sink_.ShowStatusMessage(QStringLiteral("Capture Stopped!"));
        LeaveViewerChain();
        captureOn_ = false;
    } else {
        item.setText(QStringLiteral("Stop Capturing"));
        sink_.ShowStatusMessage(QStringLiteral("Capture Working!"));
        JoinViewerChain();
    }
}

void ClipboardWatcher::Text1Click(QAction& item, bool hadCheckMark) {
    enableText_ = !hadCheckMark;
    item.setChecked(enableText_);
}

void ClipboardWatcher::Image1Click(QAction& item, bool hadCheckMark) {
    enableImage_ = !hadCheckMark;
    item.setChecked(enableImage_);
}

}  // namespace quillet::capture
