#pragma once

#include <QObject>

#include <cstdint>
#include <memory>

#include "X11ClipboardMonitor.h"
#include "platform/ClipboardChangeSource.h"

namespace quillet::platform {

class X11ClipboardService;

// Clipboard changes as the XFixes extension reports them: a new owner of the CLIPBOARD
// selection is a change, read on the service's thread as soon as it is announced; the end of the
// owner's window or connection (the clipboard is then empty) is an owner-gone report. The
// PRIMARY selection, which changes with every text the user marks, is not watched. Without a
// display, or on a server without XFixes, only the change that joining delivers ever comes.
class X11ClipboardChangeSource final : public ClipboardChangeSource {
  public:
    explicit X11ClipboardChangeSource(std::shared_ptr<X11ClipboardService> service);
    ~X11ClipboardChangeSource() override;

    void join(ChangeHandler onChange, OwnerGoneHandler onOwnerGone) override;
    void leave() override;

  private:
    void deliver(X11ClipboardMonitor::Event event);

    std::shared_ptr<X11ClipboardService> service_;
    ChangeHandler onChange_;
    OwnerGoneHandler onOwnerGone_;
    bool joined_ = false;
    // Raised by every join and leave: what was announced under an older value is dropped.
    std::uint64_t generation_ = 0;
    // Receiver of the events posted from the service's thread: they die with this object.
    QObject context_;
};

}  // namespace quillet::platform
