/*
 * Builds the program's small fixed-size dialogs and the rows that their subclasses lay out in
 * them. The constructor sets the window flags and the size. The row helpers create widgets
 * parented to the dialog and return layouts with no parent, for the subclass to place.
 * okCancelButtonRow() records the cancel button, which switches keyPressEvent() to reject on
 * Enter. At every show, showEvent() marks the window through the styler and centres its outer
 * frame on centreArea().
 */
#include "FixedDialog.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "ProgramIcon.h"
#include "WindowFrame.h"
#include "platform/WindowStyler.h"

namespace quillet::ui {

FixedDialog::FixedDialog(QWidget* parent, platform::WindowStyler& styler, const QString& caption,
                         QSize clientSize)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      styler_(styler) {
    setWindowTitle(caption);
    setWindowIcon(ProgramIcon());
    setAccessibleName(caption);
    setFixedSize(clientSize);
}

// The labels belong to the dialog; the returned layout has no parent until the caller adds it to
// one.
QHBoxLayout* FixedDialog::iconAndLines(const QStringList& lines) {
    auto* icon = new QLabel(this);
    icon->setPixmap(ProgramPixmap(32));
    icon->setFixedSize(32, 32);
    icon->setAccessibleName(QStringLiteral("Quillet"));

    auto* text = new QVBoxLayout;
    text->setSpacing(4);
    for (const QString& line : lines) {
        auto* label = new QLabel(line, this);
        label->setAccessibleName(line);
        text->addWidget(label);
    }
    text->addStretch();

    auto* row = new QHBoxLayout;
    row->setSpacing(16);
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addLayout(text, 1);
    return row;
}

QHBoxLayout* FixedDialog::okButtonRow() {
    auto* ok = new QPushButton(QStringLiteral("확인"), this);
    ok->setAccessibleName(ok->text());
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    return centredRow({ok});
}

// The stretches on both sides share the spare width equally, so the buttons sit in the middle.
QHBoxLayout* FixedDialog::centredRow(std::initializer_list<QWidget*> buttons) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QWidget* button : buttons)
        row->addWidget(button);
    row->addStretch();
    return row;
}

QHBoxLayout* FixedDialog::okCancelButtonRow(std::function<void()> onOk) {
    auto* ok = new QPushButton(QStringLiteral("확인"), this);
    ok->setAccessibleName(ok->text());
    // A focused auto-default button would take Enter as a click.
    ok->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, std::move(onOk));
    cancel_ = new QPushButton(QStringLiteral("취소"), this);
    cancel_->setAccessibleName(cancel_->text());
    cancel_->setDefault(true);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel_);
    return row;
}

void FixedDialog::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Without the cancel row, Enter goes to the base class, which clicks the default button, such
    // as the "확인" of okButtonRow().
    if (cancel_ && enter) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

QRect FixedDialog::centreArea() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}

QRect FixedDialog::ownerArea() const {
    QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    // Calls centreArea() non-virtually, so a subclass whose centreArea() returns ownerArea() does
    // not recurse; without an owner the result is always the primary screen.
    return owner ? WindowFrame(*owner, styler_).rect() : FixedDialog::centreArea();
}

void FixedDialog::showEvent(QShowEvent* event) {
    // The marks must be on the window before the window manager maps it, at every show: the
    // window manager drops them when the window is hidden.
    styler_.makeToolWindow(winId());
    // Centred at every show, frame and all: the screen or the owner may have changed since the
    // last one.
    if (const QRect area = centreArea(); area.isValid()) {
        // WindowFrame adds the window manager's margins, so the outer frame is what gets centred:
        // on a 1920 × 1080 area at the origin, a 300 × 200 frame goes to (810, 440).
        WindowFrame frame(*this, styler_);
        const QSizeF outer = frame.size();
        frame.moveTo(
            (QRectF(area).center() - QPointF(outer.width(), outer.height()) / 2).toPoint());
    }
    QDialog::showEvent(event);
}

}  // namespace quillet::ui
