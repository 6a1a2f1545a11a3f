/*
 * Builds the options dialog's three tab pages of check boxes and ties them to the shared Settings
 * record. Each show reloads the boxes from the settings through OptionBoxesOf, so edits left by a
 * cancelled opening are dropped. "확인" passes the boxes as they stand to ConfirmOptions, together
 * with the main window frame, the autostart service and the executable path, and then accepts.
 * boxes() and FormShow both go box by box in the order of OptionBoxes.
 */
#include "TOptions.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "Settings.h"

namespace quillet::app {

namespace {

// The box has no parent until the layout adds it, which hands it to the page widget that owns the
// layout. Its caption also becomes its accessible name, and box() finds it by that caption.
QCheckBox* AddBox(QVBoxLayout& page, const QString& text) {
    auto* box = new QCheckBox(text);
    box->setAccessibleName(text);
    page.addWidget(box);
    return box;
}

// A tab page whose check boxes stand one below the other from the top.
QVBoxLayout* AddPage(QTabWidget& pages, const QString& title) {
    // addTab gives the page to the tab widget. The caller must end the column with a stretch, as
    // the constructor does, or the boxes spread over the page's height.
    auto* page = new QWidget;
    page->setAccessibleName(title);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(16, 14, 16, 8);
    column->setSpacing(10);
    pages.addTab(page, title);
    return column;
}

}  // namespace

TOptions::TOptions(QWidget* parent, platform::WindowStyler& styler, Settings& settings,
                   MainWindowFrame& window, platform::Autostart& autostart, QString executablePath)
    : ui::FixedDialog(parent, styler, QStringLiteral("옵션"), QSize(380, 261)),
      settings_(settings),
      window_(window),
      autostart_(autostart),
      executablePath_(std::move(executablePath)) {
    pages_ = new QTabWidget(this);
    pages_->setAccessibleName(QStringLiteral("옵션"));
    QVBoxLayout* hiding = AddPage(*pages_, QStringLiteral("자동 숨김"));
    left_ = AddBox(*hiding, QStringLiteral("화면 좌측 모서리를 떠날 시 자동 숨김"));
    right_ = AddBox(*hiding, QStringLiteral("화면 우측 모서리를 떠날 시 자동 숨김"));
    top_ = AddBox(*hiding, QStringLiteral("화면 위 모서리를 떠날 시 자동 숨김"));
    bottom_ = AddBox(*hiding, QStringLiteral("화면 아래 모서리를 떠날 시 자동 숨김"));
    hiding->addStretch();
    QVBoxLayout* sound = AddPage(*pages_, QStringLiteral("소리"));
    sound_ = AddBox(*sound, QStringLiteral("캡처시 소리 사용"));
    sound->addStretch();
    QVBoxLayout* others = AddPage(*pages_, QStringLiteral("기타"));
    autostartBox_ = AddBox(*others, QStringLiteral("윈도우 시작시 퀼리 실행"));
    minimized_ = AddBox(*others, QStringLiteral("시작시 트레이 아이콘으로 최소화"));
    others->addStretch();
    // The page in front at the first opening; later openings keep the last one.
    pages_->setCurrentIndex(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(pages_, 1);
    layout->addLayout(okCancelButtonRow([this] { OkClick(); }));
}

OptionBoxes TOptions::boxes() const {
    // The entries must follow the field order of OptionBoxes: two swapped entries would store one
    // setting under the other's name without any error.
    return {left_->isChecked(),     right_->isChecked(), top_->isChecked(),
            bottom_->isChecked(),   sound_->isChecked(), autostartBox_->isChecked(),
            minimized_->isChecked()};
}

QCheckBox* TOptions::box(const QString& text) const {
    // The caption must match exactly; when two boxes share a caption, the first one found is
    // returned.
    for (QCheckBox* b : findChildren<QCheckBox*>())
        if (b->text() == text)
            return b;
    return nullptr;
}

QRect TOptions::centreArea() const {
    return ownerArea();
}

void TOptions::showEvent(QShowEvent* event) {
    // FormShow runs before the base handling, so the boxes already hold the stored settings when
    // the dialog first appears.
    FormShow();
    ui::FixedDialog::showEvent(event);
}

void TOptions::FormShow() {
    // In the order of the pages; a box changed and cancelled shows its setting again.
    const OptionBoxes stored = OptionBoxesOf(settings_);
    left_->setChecked(stored.AutoHideLeft);
    right_->setChecked(stored.AutoHideRight);
    top_->setChecked(stored.AutoHideTop);
    bottom_->setChecked(stored.AutoHideBottom);
    sound_->setChecked(stored.EnableSound);
    autostartBox_->setChecked(stored.RunAtWindowsStart);
    minimized_->setChecked(stored.SetMinimized);
    // The safe button, as in the program's other questions.
    cancelButton()->setFocus();
}

void TOptions::OkClick() {
    // ConfirmOptions runs before accept(), so if it throws, the dialog is not accepted. The path
    // is converted to a UTF-8 std::string for it.
    ConfirmOptions(boxes(), settings_, window_, autostart_, executablePath_.toStdString());
    accept();
}

}  // namespace quillet::app
