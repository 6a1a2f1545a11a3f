#pragma once

#include <functional>

namespace quillet::platform {

// The desktop's notification area (system tray), where the program's icon lives. Many desktops
// have none, and a panel that holds one may start after the program or go away.
class NotificationArea {
  public:
    using ChangeHandler = std::function<void()>;

    virtual ~NotificationArea() = default;

    // Whether a notification area is there now. Never blocks long.
    virtual bool available() = 0;

    // Sets the handler that runs on the user-interface thread, from the event loop, whenever a
    // notification area appears or goes away.
    virtual void watch(ChangeHandler onChange) = 0;
};

}  // namespace quillet::platform
