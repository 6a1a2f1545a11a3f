// The options and transparency dialogs, on a fake window, a recording autostart and a plain
// settings record.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <functional>
#include <utility>
#include <vector>

#include "app/Settings.h"
#include "app/TOptions.h"
#include "app/Ttransparencyf.h"
#include "platform/fake/FakePlatform.h"
#include "support/ModalWatcher.h"
#include "unit/app/FakeFrame.h"

namespace quillet::app {
namespace {

using platform::fake::FakeAutostart;
using platform::fake::FakeWindowStyler;
using quillet::test::ModalWatcher;
using test::FakeFrame;

// Returns the first push button whose caption equals text exactly, or null when none does.
QPushButton* ButtonNamed(QWidget* dialog, const QString& text) {
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

// Runs `dialog` modally and lets `act` end it; returns exec()'s result, 99 when it hung.
int RunModal(QDialog& dialog, const std::function<void(QDialog*)>& act) {
    // The watcher hands act the dialog once it is shown; act must end it, else exec() would not
    // return.
    ModalWatcher watcher([&](QWidget* modal) { act(static_cast<QDialog*>(modal)); });
    // If act leaves the dialog open, this ends it with 99 after five seconds so the test fails
    // instead of hanging.
    QTimer::singleShot(5000, &dialog, [&] { dialog.done(99); });
    const int result = dialog.exec();
    // Fails the test when the dialog was never seen shown, and so act never ran.
    EXPECT_TRUE(watcher.seen());
    return result;
}

// In the order of the dialog's pages.
const QStringList kHidingBoxes{QStringLiteral("화면 좌측 모서리를 떠날 시 자동 숨김"),
                               QStringLiteral("화면 우측 모서리를 떠날 시 자동 숨김"),
                               QStringLiteral("화면 위 모서리를 떠날 시 자동 숨김"),
                               QStringLiteral("화면 아래 모서리를 떠날 시 자동 숨김")};
const QString kSoundBox = QStringLiteral("캡처시 소리 사용");
const QString kAutostartBox = QStringLiteral("윈도우 시작시 퀼리 실행");
const QString kMinimizedBox = QStringLiteral("시작시 트레이 아이콘으로 최소화");

// Options fixture: a plain Settings record, a fake frame that records moves, and a fake autostart
// that records each call.
class OptionsTest : public ::testing::Test {
  protected:
    // The captions of the boxes ticked now, in the order of the pages.
    QStringList ticked() const {
        QStringList texts;
        // Walks the boxes in page order, the four hiding boxes and then sound, autostart and
        // minimized, so the result compares as an ordered list.
        for (const QString& text :
             kHidingBoxes + QStringList{kSoundBox, kAutostartBox, kMinimizedBox})
            if (dialog.box(text)->isChecked())
                texts << text;
        return texts;
    }

    QWidget owner;
    FakeWindowStyler styler;
    Settings settings;
    FakeFrame window;
    FakeAutostart autostart;
    // The path given here is the executable path autostart is expected to receive when OK applies.
    TOptions dialog{&owner, styler, settings, window, autostart, QStringLiteral("/opt/q/quillet")};
};

TEST_F(OptionsTest, HasThreePagesOfNamedBoxesAndCancelIsTheDefault) {
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("옵션"));
    // The dialog opens at this fixed size.
    EXPECT_EQ(dialog.size(), QSize(380, 261));
    QTabWidget& pages = dialog.pages();
    ASSERT_EQ(pages.count(), 3);
    const std::vector<QStringList> expected{
        kHidingBoxes, {kSoundBox}, {kAutostartBox, kMinimizedBox}};
    const QStringList titles{QStringLiteral("자동 숨김"), QStringLiteral("소리"),
                             QStringLiteral("기타")};
    // For each page: its tab title, its boxes in findChildren order, and each box's accessible
    // name equal to its caption.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pages.tabText(i), titles[i]);
        QStringList boxes;
        for (const QCheckBox* box : pages.widget(i)->findChildren<QCheckBox*>()) {
            boxes << box->text();
            EXPECT_EQ(box->accessibleName(), box->text());
        }
        EXPECT_EQ(boxes, expected[size_t(i)]) << titles[i].toStdString();
    }
    ASSERT_NE(ButtonNamed(&dialog, QStringLiteral("확인")), nullptr);
    // Cancel, not OK, is the default button, so Enter on a box does not confirm, as the
    // EnterOnABox ending checks.
    EXPECT_TRUE(ButtonNamed(&dialog, QStringLiteral("취소"))->isDefault());
    EXPECT_FALSE(ButtonNamed(&dialog, QStringLiteral("확인"))->isDefault());
}

TEST_F(OptionsTest, EveryOpeningShowsTheSettingsOnTheLastPage) {
    // With these three off and the rest as Settings leaves them, the first opening must show left,
    // top and bottom hiding and autostart ticked.
    settings.AutoHideRight = false;
    settings.EnableSound = false;
    settings.SetMinimized = false;
    QStringList checked;
    int page = -1;
    // The user changes every box and picks the last page, then cancels.
    RunModal(dialog, [&](QDialog* d) {
        // Page and boxes are read as the dialog first shows, before any change.
        page = dialog.pages().currentIndex();
        checked = ticked();
        // Clicking every box flips each one; the cancel below must throw all of it away.
        for (QCheckBox* box : d->findChildren<QCheckBox*>())
            box->click();
        // The last page is left in front, which the next opening must keep.
        dialog.pages().setCurrentIndex(2);
        QTest::mouseClick(ButtonNamed(d, QStringLiteral("취소")), Qt::LeftButton);
    });
    EXPECT_EQ(page, 1) << "the first opening shows the sound page";
    EXPECT_EQ(checked,
              (QStringList{kHidingBoxes[0], kHidingBoxes[2], kHidingBoxes[3], kAutostartBox}));

    // Shown again: the stored values, on the page left in front.
    checked.clear();
    // The second opening must show the stored values again, not the flipped boxes, on the page
    // left in front.
    RunModal(dialog, [&](QDialog* d) {
        page = dialog.pages().currentIndex();
        checked = ticked();
        QTest::keyClick(d, Qt::Key_Escape);
    });
    EXPECT_EQ(page, 2);
    EXPECT_EQ(checked,
              (QStringList{kHidingBoxes[0], kHidingBoxes[2], kHidingBoxes[3], kAutostartBox}));
}

struct OptionsEnding {
    const char* name;
    std::function<void(QDialog*)> end;
    // True only for an ending that accepts the dialog and applies the change.
    bool confirms;
};

void PrintTo(const OptionsEnding& e, std::ostream* os) {
    *os << e.name;
}

class OptionsEndingTest : public OptionsTest,
                          public ::testing::WithParamInterface<OptionsEnding> {};

// The window hidden at the top, the user switches the top edge and autostart off.
TEST_P(OptionsEndingTest, OnlyOkCopiesMovesAndAppliesAutostart) {
    const OptionsEnding& c = GetParam();
    // The window sits hidden past the top edge, the state top auto-hide leaves it in.
    window.position = {400, -675};
    // A copy of the record to check that a rejecting ending changes nothing.
    const Settings before = settings;
    const int result = RunModal(dialog, [&](QDialog* d) {
        // Top-edge hiding and autostart are both switched off before the case's ending.
        dialog.box(kHidingBoxes[2])->click();
        dialog.box(kAutostartBox)->click();
        c.end(d);
    });
    EXPECT_FALSE(dialog.isVisible());
    // Any rejecting ending: a Rejected result, settings as before, no window move and no autostart
    // call.
    if (!c.confirms) {
        EXPECT_EQ(result, QDialog::Rejected);
        EXPECT_EQ(settings, before);
        EXPECT_TRUE(window.moves.empty());
        EXPECT_TRUE(autostart.calls.empty());
        return;
    }
    EXPECT_EQ(result, QDialog::Accepted);
    // Only the two clicked boxes change; left hiding keeps its default.
    EXPECT_FALSE(settings.AutoHideTop);
    EXPECT_FALSE(settings.RunAtWindowsStart);
    EXPECT_TRUE(settings.AutoHideLeft);
    // With top hiding now off, OK moves the window once, into view at y 2 and with x kept at 400.
    EXPECT_EQ(window.moves, (std::vector<WindowPosition>{{400, 2}}));
    // Autostart is applied once, switched off, with the executable path the fixture gave.
    ASSERT_EQ(autostart.calls.size(), 1u);
    EXPECT_FALSE(autostart.calls[0].enabled);
    EXPECT_EQ(autostart.calls[0].executablePath, "/opt/q/quillet");
}

// Only the OK click confirms; Enter on a box, Enter on a focused OK, Escape and the caption close
// all end the dialog rejected.
INSTANTIATE_TEST_SUITE_P(
    Endings, OptionsEndingTest,
    ::testing::Values(
        OptionsEnding{"Ok",
                      [](QDialog* d) {
                          QTest::mouseClick(ButtonNamed(d, QStringLiteral("확인")), Qt::LeftButton);
                      },
                      true},
        OptionsEnding{"Cancel",
                      [](QDialog* d) {
                          QTest::mouseClick(ButtonNamed(d, QStringLiteral("취소")), Qt::LeftButton);
                      },
                      false},
        OptionsEnding{"Escape", [](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); }, false},
        OptionsEnding{"EnterOnABox",
                      [](QDialog* d) {
                          // The first box found, which the watcher callback receives on the first
                          // page shown.
                          QCheckBox* box = d->findChildren<QCheckBox*>().front();
                          box->setFocus();
                          QTest::keyClick(box, Qt::Key_Return);
                      },
                      false},
        OptionsEnding{"EnterOnOk",
                      [](QDialog* d) {
                          QPushButton* ok = ButtonNamed(d, QStringLiteral("확인"));
                          ok->setFocus();
                          QTest::keyClick(ok, Qt::Key_Return);
                      },
                      false},
        OptionsEnding{"CloseButton", [](QDialog* d) { d->close(); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Transparency fixture: opacities records every alpha the dialog passes to the window callback, in
// order.
class TransparencyTest : public ::testing::Test {
  protected:
    QWidget owner;
    FakeWindowStyler styler;
    Settings settings;
    std::vector<int> opacities;
    Ttransparencyf dialog{&owner, styler, settings,
                          [this](quint8 alpha) { opacities.push_back(alpha); }};

    // Where the slider's handle or its track (`part`) is drawn now.
    QRect sliderPart(QStyle::SubControl part) const {
        // Fills a style option from the slider's current state, so the style gives the same
        // rectangles it paints with; clicks can then hit the track or the handle whatever style is
        // in use.
        const QSlider& slider = dialog.slider();
        QStyleOptionSlider option;
        option.initFrom(&slider);
        option.orientation = slider.orientation();
        option.minimum = slider.minimum();
        option.maximum = slider.maximum();
        option.sliderPosition = slider.sliderPosition();
        option.sliderValue = slider.value();
        option.tickPosition = slider.tickPosition();
        option.tickInterval = slider.tickInterval();
        // Asks for all sub-controls so the style lays out the track and the handle together.
        option.subControls = QStyle::SC_All;
        return slider.style()->subControlRect(QStyle::CC_Slider, &option, part, &slider);
    }
};

TEST_F(TransparencyTest, HasItsCaptionSliderAndButtons) {
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("프로그램 투명도 변경"));
    // The dialog opens at this fixed size.
    EXPECT_EQ(dialog.size(), QSize(393, 156));
    QSlider& slider = dialog.slider();
    EXPECT_EQ(slider.orientation(), Qt::Horizontal);
    EXPECT_EQ(slider.minimum(), 0);
    EXPECT_EQ(slider.maximum(), 255);
    // A key step and a page step are both 5.
    EXPECT_EQ(slider.singleStep(), 5);
    EXPECT_EQ(slider.pageStep(), 5);
    EXPECT_FALSE(slider.accessibleName().isEmpty());
    EXPECT_TRUE(ButtonNamed(&dialog, QStringLiteral("취소"))->isDefault());
    EXPECT_FALSE(ButtonNamed(&dialog, QStringLiteral("확인"))->isDefault());
}

TEST_F(TransparencyTest, OpeningShowsTheStoredValueWithinRangeWithoutTouchingTheWindow) {
    // Stored values outside 0 to 255 open clamped: 300 shows as 255 and -20 as 0; values inside
    // the range show unchanged.
    const std::pair<int, int> storedAndShown[] = {{100, 100}, {300, 255}, {-20, 0}, {240, 240}};
    for (const auto& [stored, shown] : storedAndShown) {
        settings.TransparentValue = stored;
        int value = -1;
        RunModal(dialog, [&](QDialog* d) {
            value = dialog.slider().value();
            QTest::mouseClick(ButtonNamed(d, QStringLiteral("확인")), Qt::LeftButton);
        });
        EXPECT_EQ(value, shown) << stored;
    }
    // Neither opening nor an OK with an unchanged value sends an opacity to the window.
    EXPECT_TRUE(opacities.empty());
}

TEST_F(TransparencyTest, EachFinishedChangeIsPreviewedAtOnce) {
    settings.TransparentValue = 100;
    RunModal(dialog, [&](QDialog* d) {
        QSlider& slider = dialog.slider();
        // A key step.
        slider.setFocus();
        // One Right key moves one single step, 100 + 5 = 105, and that value is previewed at once.
        QTest::keyClick(&slider, Qt::Key_Right);
        EXPECT_EQ(slider.value(), 105);
        EXPECT_EQ(opacities, (std::vector<int>{105}));
        // A click on the track, right of the handle.
        const QRect track = sliderPart(QStyle::SC_SliderGroove);
        // A click on the track right of the handle moves one page step, 105 + 5 = 110.
        QTest::mouseClick(&slider, Qt::LeftButton, {},
                          QPoint(track.right() - 2, track.center().y()));
        EXPECT_EQ(slider.value(), 110);
        EXPECT_EQ(opacities, (std::vector<int>{105, 110}));
        // A drag previews once, when the thumb is let go.
        const QPoint grip = sliderPart(QStyle::SC_SliderHandle).center();
        QTest::mousePress(&slider, Qt::LeftButton, {}, grip);
        QTest::mouseMove(&slider, grip + QPoint(40, 0));
        QTest::mouseMove(&slider, grip + QPoint(80, 0));
        EXPECT_GT(slider.value(), 110);
        // The value moves during the drag but no preview is sent until the handle is let go.
        EXPECT_EQ(opacities.size(), 2u) << "previewed while dragging";
        QTest::mouseRelease(&slider, Qt::LeftButton, {}, grip + QPoint(80, 0));
        // Letting go previews once, with the value the drag ended on.
        EXPECT_EQ(opacities, (std::vector<int>{105, 110, slider.value()}));
        QTest::mouseClick(ButtonNamed(d, QStringLiteral("취소")), Qt::LeftButton);
    });
    // Cancel leaves the stored value at 100 although three previews were sent.
    EXPECT_EQ(settings.TransparentValue, 100);
}

struct TransparencyEnding {
    const char* name;
    std::function<void(QDialog*)> end;
    // True only for the ending that keeps the new value.
    bool stores;
};

void PrintTo(const TransparencyEnding& e, std::ostream* os) {
    *os << e.name;
}

class TransparencyEndingTest : public TransparencyTest,
                               public ::testing::WithParamInterface<TransparencyEnding> {};

// The user moves the slider to 100 from a stored 300 (applied as 44), then ends the dialog.
TEST_P(TransparencyEndingTest, OnlyOkStoresEveryOtherWayRestoresTheStoredOpacity) {
    const TransparencyEnding& c = GetParam();
    // A stored 300 opens clamped to 255.
    settings.TransparentValue = 300;
    RunModal(dialog, [&](QDialog* d) {
        dialog.slider().setFocus();
        // Home takes the slider to 0, then twenty Right steps of 5 give 0 + 20 × 5 = 100.
        QTest::keyClick(&dialog.slider(), Qt::Key_Home);
        for (int i = 0; i < 20; ++i)
            QTest::keyClick(&dialog.slider(), Qt::Key_Right);
        ASSERT_EQ(dialog.slider().value(), 100);
        // Clears the previews from the key steps, so only calls made by the ending remain.
        opacities.clear();
        c.end(d);
    });
    EXPECT_FALSE(dialog.isVisible());
    // OK keeps 100 and sends nothing more, as the preview is already on the window; every other
    // ending keeps 300 and sends the stored opacity once, received as 44.
    if (c.stores) {
        EXPECT_EQ(settings.TransparentValue, 100);
        EXPECT_TRUE(opacities.empty()) << "the preview stays on the window";
    } else {
        EXPECT_EQ(settings.TransparentValue, 300);
        EXPECT_EQ(opacities, (std::vector<int>{44}));
    }
}

// Escape and Enter are sent to the slider that has the focus; Enter on a focused OK and the
// caption close also end without storing.
INSTANTIATE_TEST_SUITE_P(
    Endings, TransparencyEndingTest,
    ::testing::Values(
        TransparencyEnding{"Ok",
                           [](QDialog* d) {
                               QTest::mouseClick(ButtonNamed(d, QStringLiteral("확인")),
                                                 Qt::LeftButton);
                           },
                           true},
        TransparencyEnding{"Cancel",
                           [](QDialog* d) {
                               QTest::mouseClick(ButtonNamed(d, QStringLiteral("취소")),
                                                 Qt::LeftButton);
                           },
                           false},
        TransparencyEnding{
            "Escape", [](QDialog* d) { QTest::keyClick(d->focusWidget(), Qt::Key_Escape); }, false},
        TransparencyEnding{"EnterOnTheSlider",
                           [](QDialog* d) { QTest::keyClick(d->focusWidget(), Qt::Key_Return); },
                           false},
        TransparencyEnding{"EnterOnOk",
                           [](QDialog* d) {
                               QPushButton* ok = ButtonNamed(d, QStringLiteral("확인"));
                               ok->setFocus();
                               QTest::keyClick(ok, Qt::Key_Enter);
                           },
                           false},
        // Our choice: the caption's close button restores the opacity too.
        TransparencyEnding{"CloseButton", [](QDialog* d) { d->close(); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillet::app
