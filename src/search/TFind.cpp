/*
 * The find dialog's controls, and the one search that each press of its find button runs. Options
 * reads the controls into FindOptions. The find handler passes those options and the grid's
 * current row to FindNextClip, which reads clip contents through a ClipContentReader opened only
 * when first needed. The outcome either shows one of the two attached notices or moves the
 * browser's current row.
 */
#include "search/TFind.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <optional>

#include "browser/ClipBrowser.h"
#include "browser/ClipList.h"
#include "store/ClipContentReader.h"
#include "store/ClipStore.h"

namespace quillet::search {

namespace {

// A control that a person knows by `name`, and that tests find by `objectName`.
template <typename Control>
Control* Named(Control* control, const QString& name, const char* objectName) {
    control->setAccessibleName(name);
    control->setObjectName(QLatin1String(objectName));
    return control;
}

}  // namespace

// Every control is made as a child of the dialog, so Qt deletes them with it and the member
// pointers stay valid for the dialog's whole life.
TFind::TFind(QWidget* owner, platform::WindowStyler& styler, store::ClipStore& store,
             const browser::ClipList& list, browser::ClipBrowser& browser)
    : ui::FixedDialog(owner, styler, QStringLiteral("찾기 (검색)"), QSize(400, 168)),
      store_(store),
      list_(list),
      browser_(browser) {
    const QString titleCaption = QStringLiteral("제목 포함");
    const QString contentCaption = QStringLiteral("내용 포함");
    titleOption_ = Named(new QCheckBox(titleCaption, this), titleCaption, "TitleOption");
    // The title option starts ticked and Down starts chosen, as in FindOptions' defaults, so a
    // first search with only a title typed searches titles downwards.
    titleOption_->setChecked(true);
    // The text fields have no caption of their own: they are known by the option beside them.
    titleText_ = Named(new QLineEdit(this), titleCaption, "TitleText");
    contentOption_ = Named(new QCheckBox(contentCaption, this), contentCaption, "ContentOption");
    contentText_ = Named(new QLineEdit(this), contentCaption, "ContentText");

    const QString downCaption = QStringLiteral("아래 방향");
    const QString upCaption = QStringLiteral("위 방향");
    const QString matchCaseCaption = QStringLiteral("대소문자 구분");
    down_ = Named(new QRadioButton(downCaption, this), downCaption, "DownOption");
    down_->setChecked(true);
    up_ = Named(new QRadioButton(upCaption, this), upCaption, "UpOption");
    matchCase_ = Named(new QCheckBox(matchCaseCaption, this), matchCaseCaption, "MatchCaseOption");

    const QString findCaption = QStringLiteral("다음 찾기");
    const QString closeCaption = QStringLiteral("닫기");
    auto* findNext = Named(new QPushButton(findCaption, this), findCaption, "FindNextButton");
    findNext->setDefault(true);
    auto* close = Named(new QPushButton(closeCaption, this), closeCaption, "CloseButton");
    // Enter runs a search also while "닫기" has the focus: only the default button takes it.
    close->setAutoDefault(false);
    connect(findNext, &QPushButton::clicked, this, &TFind::bsSkinXFormButton1Click);
    connect(close, &QPushButton::clicked, this, &QDialog::hide);

    auto* texts = new QGridLayout;
    texts->setHorizontalSpacing(10);
    texts->addWidget(titleOption_, 0, 0);
    texts->addWidget(titleText_, 0, 1);
    texts->addWidget(contentOption_, 1, 0);
    texts->addWidget(contentText_, 1, 1);

    auto* choices = new QHBoxLayout;
    choices->addWidget(down_);
    choices->addWidget(up_);
    choices->addStretch();
    choices->addWidget(matchCase_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(findNext);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 10);
    layout->addLayout(texts);
    layout->addLayout(choices);
    layout->addStretch();
    layout->addLayout(buttons);
}

void TFind::attachNotices(QDialog& selectOneOption, QDialog& cannotFind) {
    // Kept as plain pointers and not owned, so each notice must stay alive as long as a search can
    // show it.
    selectOneOption_ = &selectOneOption;
    cannotFind_ = &cannotFind;
}

void TFind::Open() {
    // The focus moves only on a fresh opening; a dialog that is already shown keeps its focus
    // where it was and is only brought forward.
    if (!isVisible()) {
        titleText_->setFocus();
        show();
    }
    raise();
    activateWindow();
}

FindOptions TFind::Options() const {
    FindOptions options;
    options.searchTitle = titleOption_->isChecked();
    options.titleText = titleText_->text();
    options.searchContent = contentOption_->isChecked();
    options.contentText = contentText_->text();
    options.direction = up_->isChecked() ? FindDirection::Up : FindDirection::Down;
    options.matchCase = matchCase_->isChecked();
    return options;
}

void TFind::bsSkinXFormButton1Click() {
    FindOutcome outcome;
    {
        // One statement for the whole run, prepared at the first clip whose content is needed
        // and finalised before the result is shown, so that no statement outlives the search.
        std::optional<store::ClipContentReader> reader;
        // The start row itself is skipped: with current row 3 and Down on a grid of 10 rows
        // (lastRow 9), rows 4 to 9 are tested before NotFound.
        outcome = FindNextClip(list_, list_.CurrentRow(), Options(), [&](qint64 id) {
            // Because the reader is opened only here, a search of titles alone never prepares a
            // statement.
            if (!reader)
                reader = store_.database().OpenContentReader();
            return reader->ReadText(id);
        });
    }
    // Reached only after the reader's scope has closed, so no statement is open while a notice
    // runs its modal loop or the browser moves the row; a read that throws leaves by the exception
    // and shows nothing.
    switch (outcome.kind) {
        case FindOutcome::Kind::NoOption:
            if (selectOneOption_)
                selectOneOption_->exec();
            break;
        case FindOutcome::Kind::NotFound:
            if (cannotFind_)
                cannotFind_->exec();
            break;
        case FindOutcome::Kind::Found:
            // The next press then starts from the row found, so repeated presses step through the
            // matches one by one.
            browser_.SetCurrentRow(outcome.row);
            break;
    }
}

QRect TFind::centreArea() const {
    // Over the owner, wherever it is now.
    return ownerArea();
}

}  // namespace quillet::search
