#pragma once

#include <QObject>

#include <cstdint>
#include <memory>

#include "platform/NotificationArea.h"

class QSocketNotifier;
struct xcb_connection_t;

namespace quillet::platform {

// The system tray of the freedesktop.org protocol: a tray host owns the selection
// _NET_SYSTEM_TRAY_S<screen> while it runs. XFixes tells of every change of that owner, on a
// connection of its own. Without a display or XFixes, available() still answers and no change
// is ever told.
class X11NotificationArea final : public NotificationArea {
  public:
    X11NotificationArea();
    ~X11NotificationArea() override;

    bool available() override;
    void watch(ChangeHandler onChange) override;

  private:
    void readEvents();

    xcb_connection_t* connection_ = nullptr;
    std::uint32_t selection_ = 0;
    std::uint8_t xfixesFirstEvent_ = 0;
    std::unique_ptr<QSocketNotifier> notifier_;
    ChangeHandler onChange_;
    // Receiver of the posted changes: they die with this object.
    QObject context_;
};

}  // namespace quillet::platform
