#include "CanberraSoundPlayer.h"
#include "FileInstanceLock.h"
#include "QtScreenGrabber.h"
#include "X11ClipboardChangeSource.h"
#include "X11ClipboardConnection.h"
#include "X11ClipboardReader.h"
#include "X11ClipboardService.h"
#include "X11ClipboardWriter.h"
#include "X11GlobalHotkeys.h"
#include "X11NotificationArea.h"
#include "X11PointerState.h"
#include "X11WindowStyler.h"
#include "XdgAutostart.h"
#include "platform/Platform.h"

namespace quillet::platform {

// Builds the X11 platform, giving each service its concrete backend. The change source and the
// writer share one X11ClipboardService. The reader gets a connection of its own on the calling
// thread.
std::unique_ptr<Platform> CreatePlatform() {
    auto platform = std::make_unique<Platform>();
    platform->instanceLock = std::make_unique<FileInstanceLock>();
    platform->autostart = std::make_unique<XdgAutostart>();
    platform->windowStyler = std::make_unique<X11WindowStyler>();
    platform->soundPlayer = std::make_unique<CanberraSoundPlayer>();
    // Changes and writes on the clipboard's own thread; reads asked for by the window on a
    // connection of the user-interface thread.
    auto clipboard = std::make_shared<X11ClipboardService>();
    // Both the change source and the writer hold the service through a shared pointer, so it lives
    // as long as either of them does.
    platform->clipboardChanges = std::make_unique<X11ClipboardChangeSource>(clipboard);
    platform->clipboardWriter = std::make_unique<X11ClipboardWriter>(clipboard);
    // Reads go through their own X11ClipboardConnection, not through the service.
    platform->clipboardReader =
        std::make_unique<X11ClipboardReader>(std::make_shared<X11ClipboardConnection>());
    platform->screenGrabber = std::make_unique<QtScreenGrabber>();
    platform->globalHotkeys = std::make_unique<X11GlobalHotkeys>();
    platform->notificationArea = std::make_unique<X11NotificationArea>();
    platform->pointerState = std::make_unique<X11PointerState>();
    return platform;
}

}  // namespace quillet::platform
