/*
 * Asks before every clip is deleted and runs the given clear-all callback only on a click of "확인".
 * The constructor lays out the two lines over a centred row of the two buttons. keyPressEvent
 * turns Return, Enter and Esc into a rejection, so none of those keys can confirm.
 */
#include "TClearAllF.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillet::app {

TClearAllF::TClearAllF(QWidget* parent, platform::WindowStyler& styler,
                       std::function<void()> clearAllClips)
    : ui::FixedDialog(parent, styler, QStringLiteral("모든 클립 삭제?"), QSize(380, 127)),
      clearAllClips_(std::move(clearAllClips)) {
    setObjectName(QStringLiteral("TClearAllF"));
    auto* first =
        new QLabel(QStringLiteral("잠긴 클립을 포함 저장된 모든 클립을 삭제합니다.     "), this);
    auto* second = new QLabel(QStringLiteral("확실 합니까?"), this);
    second->setAlignment(Qt::AlignCenter);

    ok_ = new QPushButton(QStringLiteral("확인"), this);
    cancel_ = new QPushButton(QStringLiteral("취소"), this);
    // With no focus and no auto-default, no button is ever pressed by a key. Together with
    // keyPressEvent this leaves a mouse click as the only way to run the clear-all.
    for (QPushButton* button : {ok_, cancel_}) {
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoDefault(false);
    }
    // Closed only after the clear-all went through: a failure leaves the dialog open.
    connect(ok_, &QPushButton::clicked, this, [this] {
        clearAllClips_();
        accept();
    });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 12);
    layout->addWidget(first);
    layout->addWidget(second);
    layout->addStretch(1);
    layout->addLayout(centredRow({ok_, cancel_}));
}

QRect TClearAllF::centreArea() const {
    return ownerArea();
}

// The base class would let Enter click a default button; catching the key here first keeps Enter a
// cancel.
void TClearAllF::keyPressEvent(QKeyEvent* event) {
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
