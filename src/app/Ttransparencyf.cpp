#include "Ttransparencyf.h"

#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

#include "Settings.h"

namespace quillet::app {

Ttransparencyf::Ttransparencyf(QWidget* parent, platform::WindowStyler& styler, Settings& settings,
                               OpacitySetter setOpacity)
    : ui::FixedDialog(parent, styler, QStringLiteral("프로그램 투명도 변경"), QSize(393, 156)),
      settings_(settings),
      setOpacity_(std::move(setOpacity)) {
    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setAccessibleName(QStringLiteral("프로그램 투명도"));
    slider_->setRange(0, 255);
    // A key press and a click on the track both move it by 5.
    slider_->setSingleStep(5);
    slider_->setPageStep(5);
    slider_->setTickPosition(QSlider::TicksBelow);
    slider_->setTickInterval(15);
    slider_->setValue(240);
    // A drag previews once, when the thumb is let go; every other change as it is made.
    connect(slider_, &QSlider::sliderReleased, this, &Ttransparencyf::preview);
    connect(slider_, &QSlider::valueChanged, this, [this] {
        if (!loading_ && !slider_->isSliderDown())
            preview();
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 24, 20, 12);
    layout->addWidget(slider_);
    layout->addStretch();
    layout->addLayout(okCancelButtonRow([this] { OkClick(); }));
}

QRect Ttransparencyf::centreArea() const {
    return ownerArea();
}

void Ttransparencyf::showEvent(QShowEvent* event) {
    FormShow();
    ui::FixedDialog::showEvent(event);
}

void Ttransparencyf::FormShow() {
    loading_ = true;
    slider_->setValue(std::clamp(settings_.TransparentValue, 0, 255));
    loading_ = false;
    slider_->setFocus();
}

void Ttransparencyf::preview() {
    setOpacity_(OpacityOf(slider_->value()));
}

void Ttransparencyf::OkClick() {
    settings_.TransparentValue = slider_->value();
    accept();
}

void Ttransparencyf::reject() {
    // The caption's close button comes here too: a preview is never left on the window
    // without being stored.
    setOpacity_(OpacityOf(settings_.TransparentValue));
    ui::FixedDialog::reject();
}

}  // namespace quillet::app
