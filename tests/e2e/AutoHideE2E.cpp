// Docking at the screen edges with the real program under X: xdotool moves the window and the
// pointer, and the window's outer rectangle is read back from the server.
#include <gtest/gtest.h>

#include <QThread>

#include "StoredClips.h"
#include "XSessionTools.h"

namespace quillet::e2e {
namespace {

constexpr QPoint kFarAway{1700, 1000};

void MoveWindow(const QString& window, QPoint to) {
    RunTool(QStringLiteral("xdotool"), {QStringLiteral("windowmove"), window,
                                        QString::number(to.x()), QString::number(to.y())});
}

void Button(const char* upOrDown) {
    RunTool(QStringLiteral("xdotool"), {QLatin1String(upOrDown), QStringLiteral("1")});
}

class AutoHideE2E : public RunningQuillet {
  protected:
    void SetUp() override {
        RunningQuillet::SetUp();
        if (HasFatalFailure())
            return;
        MovePointer(kFarAway);
        size = FrameRect(window).size();
        ASSERT_FALSE(size.isEmpty());
    }

    // Waits until the window's outer top-left corner is at `at`.
    bool FrameReaches(QPoint at, int timeoutMs = 5000) const {
        return WaitFor([&] { return FrameRect(window).topLeft() == at; }, timeoutMs);
    }

    QPoint frameAt() const { return FrameRect(window).topLeft(); }

    QSize size;
};

TEST_F(AutoHideE2E, DocksAtTheTopLeavingThreeRowsAndComesBackUnderThePointer) {
    // Moved by the user so that its top is at row 1: it slides off, 3 rows left on the screen.
    MoveWindow(window, {300, 1});
    ASSERT_TRUE(FrameReaches({300, 3 - size.height()})) << frameAt().y();
    EXPECT_EQ(FrameRect(window).bottom() + 1, 3);

    // The pointer touches the strip: back, 1 pixel beyond the edge.
    MovePointer({400, 0});
    ASSERT_TRUE(FrameReaches({300, -1})) << frameAt().y();
    // It stays while the pointer is over it.
    MovePointer({400, 300});
    QThread::msleep(300);
    EXPECT_EQ(frameAt(), QPoint(300, -1));

    MovePointer(kFarAway);
    EXPECT_TRUE(FrameReaches({300, 3 - size.height()})) << frameAt().y();
}

TEST_F(AutoHideE2E, DocksAtTheRightAndComesBack) {
    MoveWindow(window, {1920 - size.width(), 200});
    ASSERT_TRUE(FrameReaches({1920 - 3, 200})) << frameAt().x();

    MovePointer({1919, 500});
    ASSERT_TRUE(FrameReaches({1920 - size.width() + 1, 200})) << frameAt().x();

    MovePointer(kFarAway);
    EXPECT_TRUE(FrameReaches({1920 - 3, 200})) << frameAt().x();
}

TEST_F(AutoHideE2E, LeftButtonHeldOutsideKeepsTheDockedWindowInPlace) {
    MoveWindow(window, {300, 1});
    ASSERT_TRUE(FrameReaches({300, 3 - size.height()}));

    // Pressed on the desktop, then brought over the strip: it comes back all the same.
    Button("mousedown");
    MovePointer({400, 0});
    ASSERT_TRUE(FrameReaches({300, -1}));
    // Away with the button still held: it stays.
    MovePointer(kFarAway);
    QThread::msleep(500);
    EXPECT_EQ(frameAt(), QPoint(300, -1));

    Button("mouseup");
    EXPECT_TRUE(FrameReaches({300, 3 - size.height()})) << frameAt().y();
}

TEST_F(AutoHideE2E, AWindowAwayFromTheEdgesStaysWhereItIs) {
    MoveWindow(window, {2, 2});
    ASSERT_TRUE(FrameReaches({2, 2}));
    MovePointer({0, 0});
    QThread::msleep(300);
    MovePointer(kFarAway);
    QThread::msleep(300);
    EXPECT_EQ(frameAt(), QPoint(2, 2));
}

}  // namespace
}  // namespace quillet::e2e
