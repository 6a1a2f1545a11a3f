// The options dialog's "확인" steps on a fake window and a recording autostart.
#include "app/OptionBoxes.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "FakeFrame.h"
#include "app/Settings.h"
#include "platform/Autostart.h"

namespace quillet::app {

// gtest finds this printer by argument-dependent lookup in the type's namespace, so failed
// position checks show coordinates instead of raw bytes.
static void PrintTo(const WindowPosition& p, std::ostream* out) {
    *out << "(" << p.X << ", " << p.Y << ")";
}

namespace {

using test::FakeFrame;

// Records each call, and how many moves the window had been asked for by then.
class RecordingAutostart final : public platform::Autostart {
  public:
    // Keeps a reference to the window, which must outlive the recorder; in the test the window is
    // declared first.
    explicit RecordingAutostart(const FakeFrame& window) : window_(window) {}

    // Stores the number of moves made so far with each call, so the test can tell whether
    // autostart ran before or after the window moved.
    void apply(bool enabled, const std::string& executablePath) override {
        calls.push_back({enabled, executablePath, window_.moves.size()});
    }

    struct Call {
        bool enabled;
        std::string executablePath;
        size_t movesBefore;
    };
    std::vector<Call> calls;

  private:
    const FakeFrame& window_;
};

// The window is 269 × 678 on 1920 × 1080: hidden at the top at Y = -675, revealed at the right
// at X = 1652; brought back to Y = 2 and to X = 1920 - 269 - 2 = 1649.
struct ConfirmCase {
    const char* name;
    OptionBoxes boxes;
    WindowPosition from;
    // nullopt means ConfirmOptions must ask for no move at all.
    std::optional<WindowPosition> movedTo;
};

void PrintTo(const ConfirmCase& c, std::ostream* out) {
    *out << c.name;
}

constexpr OptionBoxes kAllOn{};

// Returns a copy with one box changed through a pointer to member: With(kAllOn,
// &OptionBoxes::AutoHideTop, false) is all on except the top.
OptionBoxes With(OptionBoxes boxes, bool OptionBoxes::*box, bool value) {
    boxes.*box = value;
    return boxes;
}

class Confirm : public testing::TestWithParam<ConfirmCase> {};

TEST_P(Confirm, CopiesTheBoxesMovesOffSwitchedOffEdgesThenAppliesAutostart) {
    const ConfirmCase& c = GetParam();
    FakeFrame window;
    window.position = c.from;
    RecordingAutostart autostart(window);
    Settings settings;
    // Neither value has a box, so expected copies the settings before the call and differs only in
    // the seven box fields.
    settings.PositionX = 77;  // settings the dialog does not show stay as they are
    settings.TransparentValue = 12;
    Settings expected = settings;
    expected.AutoHideLeft = c.boxes.AutoHideLeft;
    expected.AutoHideRight = c.boxes.AutoHideRight;
    expected.AutoHideTop = c.boxes.AutoHideTop;
    expected.AutoHideBottom = c.boxes.AutoHideBottom;
    expected.EnableSound = c.boxes.EnableSound;
    expected.RunAtWindowsStart = c.boxes.RunAtWindowsStart;
    expected.SetMinimized = c.boxes.SetMinimized;

    ConfirmOptions(c.boxes, settings, window, autostart, "/opt/q/quillet");

    EXPECT_EQ(settings, expected);
    // Reading the boxes back from the settings must give the same boxes as were confirmed.
    EXPECT_EQ(OptionBoxesOf(settings), c.boxes);
    if (c.movedTo) {
        ASSERT_EQ(window.moves.size(), 1u);
        EXPECT_EQ(window.moves[0], *c.movedTo);
    } else {
        EXPECT_TRUE(window.moves.empty());
    }
    // Autostart is applied once, also when nothing changed, after the move.
    ASSERT_EQ(autostart.calls.size(), 1u);
    EXPECT_EQ(autostart.calls[0].enabled, c.boxes.RunAtWindowsStart);
    EXPECT_EQ(autostart.calls[0].executablePath, "/opt/q/quillet");
    // The recorded move count equals the final one, so any move, zero or one, came before
    // autostart.
    EXPECT_EQ(autostart.calls[0].movesBefore, window.moves.size());
}

// TopStillOnWhileHiddenThere shows that switching off the right edge leaves a window hidden at the
// top where it is.
INSTANTIATE_TEST_SUITE_P(
    OptionsOk, Confirm,
    testing::Values(
        ConfirmCase{"NothingChangedStillAppliesAutostart", kAllOn, {400, 300}, std::nullopt},
        ConfirmCase{"AutostartSwitchedOff",
                    With(kAllOn, &OptionBoxes::RunAtWindowsStart, false),
                    {400, 300},
                    std::nullopt},
        ConfirmCase{
            "SoundAndStartTransparentOff",
            With(With(kAllOn, &OptionBoxes::EnableSound, false), &OptionBoxes::SetMinimized, false),
            {400, 300},
            std::nullopt},
        ConfirmCase{"TopOffWhileHiddenThere",
                    With(kAllOn, &OptionBoxes::AutoHideTop, false),
                    {400, -675},
                    WindowPosition{400, 2}},
        ConfirmCase{"TopOffInMidScreenMovesNothing",
                    With(kAllOn, &OptionBoxes::AutoHideTop, false),
                    {400, 300},
                    std::nullopt},
        ConfirmCase{"RightOffWhileRevealedThere",
                    With(kAllOn, &OptionBoxes::AutoHideRight, false),
                    {1652, 300},
                    WindowPosition{1649, 300}},
        ConfirmCase{"TopStillOnWhileHiddenThere",
                    With(kAllOn, &OptionBoxes::AutoHideRight, false),
                    {400, -675},
                    std::nullopt}),
    [](const testing::TestParamInfo<ConfirmCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillet::app
