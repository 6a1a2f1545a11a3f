#include "THasLock.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quillet::browser {

THasLock::THasLock(QWidget* parent, platform::WindowStyler& styler)
    : ui::FixedDialog(parent, styler, QStringLiteral("클립은 잠겨 있습니다!"), QSize(332, 163)) {
    setObjectName(QStringLiteral("THasLock"));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(15);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 28, 24, 16);
    layout->setSpacing(6);
    for (const QString& line : {QStringLiteral("클립은 잠겨 있습니다. "),
                                QStringLiteral("삭제하시려면 잠금을 해제하십시오.")}) {
        auto* label = new QLabel(line, this);
        label->setFont(font);
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
    }
    layout->addStretch(1);
    layout->addLayout(okButtonRow());
}

QRect THasLock::centreArea() const {
    return ownerArea();
}

}  // namespace quillet::browser
