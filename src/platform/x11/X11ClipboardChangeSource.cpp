/*
 * Passes clipboard events from the service's thread to the handlers on the thread that made this
 * object. Each event is queued onto context_, and every join or leave raises a generation, so an
 * event announced under an older one is dropped.
 */
#include "X11ClipboardChangeSource.h"
#include "X11ClipboardService.h"

#include <QMetaObject>

namespace quillet::platform {

X11ClipboardChangeSource::X11ClipboardChangeSource(std::shared_ptr<X11ClipboardService> service)
    : service_(std::move(service)) {
    // The sink runs on the service's thread. The queued call runs on context_'s thread, and it is
    // dropped if context_ is destroyed first.
    service_->setEventSink([this](X11ClipboardMonitor::Event event) {
        QMetaObject::invokeMethod(
            &context_, [this, event = std::move(event)]() mutable { deliver(std::move(event)); },
            Qt::QueuedConnection);
    });
}

X11ClipboardChangeSource::~X11ClipboardChangeSource() {
    leave();
    // The sink is cleared after leaving, so no new events are posted once the object is gone.
    service_->setEventSink(nullptr);
}

void X11ClipboardChangeSource::join(ChangeHandler onChange, OwnerGoneHandler onOwnerGone) {
    onChange_ = std::move(onChange);
    onOwnerGone_ = std::move(onOwnerGone);
    joined_ = true;
    service_->join(++generation_);
}

void X11ClipboardChangeSource::leave() {
    if (!joined_)
        return;
    joined_ = false;
    // Events that are already queued carry the old generation, so they are dropped.
    ++generation_;
    service_->leave();
}

void X11ClipboardChangeSource::deliver(X11ClipboardMonitor::Event event) {
    if (!joined_ || event.generation != generation_)
        return;
    // The handlers may join or leave again; they run from copies.
    if (event.change) {
        // The age is the time from announcement to delivery on this thread.
        event.change->age = std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::steady_clock::now() - event.announced);
        if (const ChangeHandler handler = onChange_)
            handler(std::move(*event.change));
    } else if (const OwnerGoneHandler handler = onOwnerGone_) {
        handler(event.gone);
    }
}

}  // namespace quillet::platform
