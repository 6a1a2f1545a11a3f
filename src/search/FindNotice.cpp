/*
 * A fixed-size notice dialog, laid out as the icon and one line of text above a button row.
 */
#include "search/FindNotice.h"

#include <QVBoxLayout>

namespace quillet::search {

FindNotice::FindNotice(QWidget* owner, platform::WindowStyler& styler, const QString& line,
                       QSize clientSize)
    : ui::FixedDialog(owner, styler, QStringLiteral("주의"), clientSize) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    // Stretch factor 1 gives the icon and text all the height that the button row does not take.
    layout->addLayout(iconAndLines({line}), 1);
    layout->addLayout(okButtonRow());
}

QRect FindNotice::centreArea() const {
    // Over the owner, wherever it is now.
    return ownerArea();
}

}  // namespace quillet::search
