#include "CaptionBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QToolButton>

namespace quillet::app {

namespace {

enum class Glyph { Minimise, Close };

// The button's picture in the caption's text colour, so that it reads on the caption as the
// title does: the style's own title-bar pictures are drawn for a light frame.
QIcon GlyphIcon(Glyph glyph, const QColor& colour) {
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, 1.6));
    if (glyph == Glyph::Close) {
        painter.drawLine(QPointF(2, 2), QPointF(10, 10));
        painter.drawLine(QPointF(10, 2), QPointF(2, 10));
    } else {
        painter.drawLine(QPointF(2, 9.5), QPointF(10, 9.5));
    }
    return QIcon(pixmap);
}

QToolButton* CaptionButton(QWidget* parent, Glyph glyph, const QString& name) {
    auto* button = new QToolButton(parent);
    button->setIcon(GlyphIcon(glyph, parent->palette().color(QPalette::WindowText)));
    button->setToolTip(name);
    button->setAccessibleName(name);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(20, 18);
    return button;
}

}  // namespace

CaptionBar::CaptionBar(QWidget& window) : QWidget(&window), window_(window) {
    setObjectName(QStringLiteral("CaptionBar"));
    setFixedHeight(22);
    // The caption's colours, as a window manager's active title bar has them.
    QPalette colours = palette();
    colours.setColor(QPalette::Window, colours.color(QPalette::Highlight));
    colours.setColor(QPalette::WindowText, colours.color(QPalette::HighlightedText));
    setPalette(colours);
    setAutoFillBackground(true);

    title_ = new QLabel(window.windowTitle(), this);
    title_->setAccessibleName(title_->text());
    QFont bold = title_->font();
    bold.setBold(true);
    title_->setFont(bold);
    connect(&window, &QWidget::windowTitleChanged, title_, [this](const QString& title) {
        title_->setText(title);
        title_->setAccessibleName(title);
    });

    minimise_ = CaptionButton(this, Glyph::Minimise, QStringLiteral("최소화"));
    minimise_->setObjectName(QStringLiteral("CaptionMinimise"));
    close_ = CaptionButton(this, Glyph::Close, QStringLiteral("닫기"));
    close_->setObjectName(QStringLiteral("CaptionClose"));
    connect(minimise_, &QToolButton::clicked, this, &CaptionBar::minimiseClicked);
    connect(close_, &QToolButton::clicked, this, &CaptionBar::closeClicked);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 2, 2, 2);
    row->setSpacing(2);
    row->addWidget(title_, 1);
    row->addWidget(minimise_);
    row->addWidget(close_);
}

void CaptionBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Moved by hand, not through the window manager: it leaves a window placed by the program
    // alone, and would not move it.
    grip_ = event->globalPosition().toPoint() - window_.frameGeometry().topLeft();
    dragging_ = true;
    event->accept();
}

void CaptionBar::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_ || !(event->buttons() & Qt::LeftButton)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    window_.move(event->globalPosition().toPoint() - grip_);
    event->accept();
}

void CaptionBar::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        dragging_ = false;
    QWidget::mouseReleaseEvent(event);
}

}  // namespace quillet::app
