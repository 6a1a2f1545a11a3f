#include "X11ClipboardService.h"
#include "X11ClipboardConnection.h"
#include "X11ClipboardReader.h"

#include <xcb/xcb.h>

#include <QEventLoop>
#include <QMetaObject>
#include <QObject>
#include <QThread>

namespace quillet::platform {

X11ClipboardService::X11ClipboardService(std::chrono::milliseconds readBudget,
                                         const std::string& displayName) {
    thread_.reset(
        QThread::create([this, readBudget, displayName] { run(readBudget, displayName); }));
    thread_->setObjectName(QStringLiteral("clipboard"));
    thread_->start();
    std::unique_lock lock(mutex_);
    readyChanged_.wait(lock, [this] { return ready_; });
}

X11ClipboardService::~X11ClipboardService() {
    {
        std::lock_guard lock(mutex_);
        if (connection_)
            connection_->interrupt();
    }
    // Ends every event loop of the thread, the waits of a read in progress included.
    thread_->quit();
    thread_->wait();
}

void X11ClipboardService::run(std::chrono::milliseconds readBudget,
                              const std::string& displayName) {
    auto connection = std::make_shared<X11ClipboardConnection>(
        displayName.empty() ? nullptr : displayName.c_str());
    X11ClipboardReader reader(connection);
    X11ClipboardOwner owner(connection);
    X11ClipboardMonitor monitor(
        connection, reader, owner.window(), readBudget,
        [this](X11ClipboardMonitor::Event event) { deliver(std::move(event)); });
    QObject context;
    // The first job, ahead of anything the user-interface thread asks for.
    QMetaObject::invokeMethod(
        &context, [&reader] { reader.prepare(); }, Qt::QueuedConnection);
    {
        std::lock_guard lock(mutex_);
        context_ = &context;
        connection_ = connection.get();
        monitor_ = &monitor;
        owner_ = &owner;
        ownerWindow_ = owner.window();
        ready_ = true;
    }
    readyChanged_.notify_all();

    QEventLoop loop;
    loop.exec();

    std::lock_guard lock(mutex_);
    context_ = nullptr;
    connection_ = nullptr;
    monitor_ = nullptr;
    owner_ = nullptr;
}

void X11ClipboardService::post(std::function<void()> job) {
    std::lock_guard lock(mutex_);
    if (context_)
        QMetaObject::invokeMethod(context_, std::move(job), Qt::QueuedConnection);
}

void X11ClipboardService::setEventSink(EventSink sink) {
    std::lock_guard lock(sinkMutex_);
    sink_ = std::move(sink);
}

void X11ClipboardService::deliver(X11ClipboardMonitor::Event event) {
    std::lock_guard lock(sinkMutex_);
    if (sink_)
        sink_(std::move(event));
}

void X11ClipboardService::join(std::uint64_t generation) {
    post([this, generation] { monitor_->join(generation); });
}

void X11ClipboardService::leave() {
    post([this] { monitor_->leave(); });
}

void X11ClipboardService::own(X11ClipboardOwner::Content content,
                              std::optional<std::uint32_t> since) {
    post([this, content = std::move(content), since]() mutable {
        owner_->own(std::move(content), since.value_or(XCB_CURRENT_TIME));
    });
}

void X11ClipboardService::clear() {
    post([this] { owner_->clear(); });
}

}  // namespace quillet::platform
