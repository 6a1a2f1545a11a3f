/*
 * Opens a connection and walks the setup's screen list to the screen that xcb_connect chose,
 * taking its root; a connection with an error is closed and returned as null.
 */
#include "XcbDisplay.h"

namespace quillet::platform {

XcbDisplay ConnectToDisplay(const char* displayName) {
    XcbDisplay display;
    int screenNumber = 0;
    display.connection = xcb_connect(displayName, &screenNumber);
    if (xcb_connection_has_error(display.connection)) {
        xcb_disconnect(display.connection);
        display.connection = nullptr;
        return display;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(display.connection));
    // The rem check ends the walk early when the server lists fewer screens than that number,
    // which leaves root at 0.
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem > 0)
        display.root = screens.data->root;
    display.screenNumber = screenNumber;
    return display;
}

}  // namespace quillet::platform
