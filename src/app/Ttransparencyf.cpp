#include "Ttransparencyf.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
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

    auto* ok = new QPushButton(QStringLiteral("확인"), this);
    ok->setAccessibleName(ok->text());
    // A focused auto-default button would take Enter as a click; Enter closes as "취소" does.
    ok->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &Ttransparencyf::OkClick);
    auto* cancel = new QPushButton(QStringLiteral("취소"), this);
    cancel->setAccessibleName(cancel->text());
    cancel->setDefault(true);
    connect(cancel, &QPushButton::clicked, this, &Ttransparencyf::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 24, 20, 12);
    layout->addWidget(slider_);
    layout->addStretch();
    layout->addLayout(buttons);
}

QRect Ttransparencyf::centreArea() const {
    // Over the owner, wherever it is now.
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    return owner ? owner->frameGeometry() : ui::FixedDialog::centreArea();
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

void Ttransparencyf::keyPressEvent(QKeyEvent* event) {
    // Enter cancels like Esc, whichever control has the focus: only a click on "확인" stores.
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            reject();
            return;
        default:
            ui::FixedDialog::keyPressEvent(event);
    }
}

}  // namespace quillet::app
