#pragma once

#include <functional>

#include "ui/FixedDialog.h"

class QSlider;

namespace quillet::app {

struct Settings;

// The transparency dialog "프로그램 투명도 변경": a slider for the main window's opacity, 0 to 255
// in steps of 5 (a key press or a click on the track), and the buttons "확인" and "취소", of
// which "취소" is the default. A fixed dialog above other windows, owned by `parent`, without a
// taskbar entry, centred over `parent` at every show. Made once and shown modally again and
// again.
//
// Every opening sets the slider to TransparentValue of `settings`, limited to 0..255, without
// touching the window. Each change the user finishes (the thumb released, a track click, a key
// step) is previewed at once through `setOpacity` with the low 8 bits of the slider's value.
// "확인" stores the value in TransparentValue and leaves the preview on the window. "취소", Esc,
// Enter and the caption's close button set the opacity back from TransparentValue and close.
class Ttransparencyf : public ui::FixedDialog {
    Q_OBJECT
  public:
    using OpacitySetter = std::function<void(quint8 alpha)>;

    Ttransparencyf(QWidget* parent, platform::WindowStyler& styler, Settings& settings,
                   OpacitySetter setOpacity);

    QSlider& slider() const { return *slider_; }

    // Restores the opacity from TransparentValue, then closes: every way out but "확인".
    void reject() override;

  protected:
    QRect centreArea() const override;
    void showEvent(QShowEvent* event) override;

  private:
    void FormShow();
    void preview();
    void OkClick();

    Settings& settings_;
    OpacitySetter setOpacity_;
    QSlider* slider_;
    // True while the dialog sets the slider itself: that is no change of the user's.
    bool loading_ = false;
};

}  // namespace quillet::app
