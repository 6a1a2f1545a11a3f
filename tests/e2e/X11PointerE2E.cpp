// The X11 pointer state against a real server: the pointer moved and pressed with xdotool, and a
// window of the test's own whose crossings are watched.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <optional>

#include "XSessionTools.h"
#include "platform/x11/X11PointerState.h"

namespace quillet::e2e {
namespace {

using platform::PointerReading;
using platform::X11PointerState;

void Button(const char* upOrDown) {
    RunTool(QStringLiteral("xdotool"), {QLatin1String(upOrDown), QStringLiteral("1")});
}

// A mapped window of the test's own at (100, 100), 200 × 150, left alone by the window manager.
class TestWindow {
  public:
    TestWindow() : c_(xcb_connect(nullptr, nullptr)) {
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        id_ = xcb_generate_id(c_);
        const std::uint32_t values[] = {screen->white_pixel, 1};
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, id_, screen->root, 100, 100, 200, 150, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(c_, id_);
        std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
    }
    ~TestWindow() { xcb_disconnect(c_); }

    platform::NativeWindow id() const { return id_; }

  private:
    xcb_connection_t* c_;
    xcb_window_t id_ = 0;
};

TEST(X11PointerE2E, ReadsThePositionAndTheLeftButtonTogether) {
    X11PointerState pointer;
    MovePointer({123, 456});
    std::optional<PointerReading> reading = pointer.read();
    ASSERT_TRUE(reading);
    EXPECT_EQ(reading->position, (platform::ScreenPoint{123, 456}));
    EXPECT_FALSE(reading->leftButtonDown);

    Button("mousedown");
    reading = pointer.read();
    ASSERT_TRUE(reading);
    EXPECT_TRUE(reading->leftButtonDown);
    Button("mouseup");
    EXPECT_FALSE(pointer.read()->leftButtonDown);
}

TEST(X11PointerE2E, ReportsCrossingsOfTheWatchedWindowUntilTheWatchStops) {
    X11PointerState pointer;
    TestWindow window;
    MovePointer({10, 10});
    int crossings = 0;
    pointer.watchCrossings(window.id(), [&] { ++crossings; });

    MovePointer({150, 150});
    EXPECT_TRUE(WaitFor([&] { return crossings == 1; })) << crossings;
    // Moving inside crosses nothing.
    MovePointer({160, 170});
    WaitFor([] { return false; }, 200);
    EXPECT_EQ(crossings, 1);
    // Reading the pointer makes a round trip, which may take the next crossing off the socket:
    // it is reported all the same.
    MovePointer({10, 10});
    pointer.read();
    EXPECT_TRUE(WaitFor([&] { return crossings == 2; })) << crossings;

    pointer.watchCrossings(0, nullptr);
    MovePointer({150, 150});
    MovePointer({10, 10});
    pointer.read();
    WaitFor([] { return false; }, 300);
    EXPECT_EQ(crossings, 2);
}

TEST(X11PointerE2E, WithoutADisplayNothingIsReadOrReported) {
    X11PointerState pointer(":9999");
    EXPECT_FALSE(pointer.read());
    pointer.watchCrossings(42, [] { FAIL() << "no display, no crossing"; });
    WaitFor([] { return false; }, 100);
}

}  // namespace
}  // namespace quillet::e2e
