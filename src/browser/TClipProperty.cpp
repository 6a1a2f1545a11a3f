#include "TClipProperty.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "browser/ClipList.h"
#include "store/ClipRow.h"
#include "store/ClipStore.h"

namespace quillet::browser {

namespace {

constexpr const char16_t* kLabels[] = {u"제목:  ", u"형식:  ", u"출처:  ", u"타임스탬프:  ",
                                       u"내용 수정:    "};
constexpr const char* kFieldNames[] = {"TitleField", "FormatListField", "SourceField",
                                       "TimeStampField", "ModifiedField"};

}  // namespace

TClipProperty::TClipProperty(QWidget* parent, platform::WindowStyler& styler,
                             store::ClipStore& store, ClipList& list, std::function<void()> repaint)
    : ui::FixedDialog(parent, styler, QStringLiteral("클립 속성"), QSize(429, 224)),
      store_(store),
      list_(list),
      repaint_(std::move(repaint)) {
    setObjectName(QStringLiteral("TClipProperty"));
    QFont labelFont(QStringLiteral("MS Sans Serif"));
    labelFont.setPixelSize(13);

    auto* rows = new QGridLayout;
    rows->setHorizontalSpacing(8);
    rows->setVerticalSpacing(8);
    for (int row = 0; row < 5; ++row) {
        auto* label = new QLabel(QString::fromUtf16(kLabels[row]), this);
        label->setFont(labelFont);
        auto* field = new QLineEdit(this);
        field->setObjectName(QLatin1String(kFieldNames[row]));
        field->setFixedWidth(329);
        // What a person reads beside the field, without the blanks and the colon.
        QString name = label->text().trimmed();
        name.chop(1);
        field->setAccessibleName(name);
        label->setBuddy(field);
        if (row > 0) {
            // Read-only fields take the dialog's own background; their text can still be
            // selected and copied.
            field->setReadOnly(true);
            QPalette palette = field->palette();
            palette.setColor(QPalette::Base, palette.color(QPalette::Window));
            field->setPalette(palette);
        }
        rows->addWidget(label, row, 0, Qt::AlignLeft);
        rows->addWidget(field, row, 1);
        fields_[row] = field;
    }

    // Neither button is a default button: Enter does nothing in this dialog.
    ok_ = new QPushButton(QStringLiteral("확인"), this);
    cancel_ = new QPushButton(QStringLiteral("취소"), this);
    for (QPushButton* button : {ok_, cancel_}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 10);
    layout->addLayout(rows);
    layout->addStretch(1);
    layout->addLayout(centredRow({ok_, cancel_}));

    // Only the user's edits: filling the field at opening is no change of the title.
    connect(fields_[0], &QLineEdit::textEdited, this, &TClipProperty::bsSkinEdit1Change);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &TClipProperty::bsSkinXFormButton2Click);
}

void TClipProperty::Open(const store::ClipRow& clip) {
    clipId_ = clip.ID;
    fields_[0]->setText(clip.Title);
    fields_[1]->setText(clip.FormatList);
    fields_[2]->setText(clip.Source);
    fields_[3]->setText(clip.TimeStamp);
    fields_[4]->setText(clip.Modified == 1 ? QStringLiteral("Modified")
                                           : QStringLiteral("Not Modified"));
    for (QLineEdit* field : fields_)
        field->setCursorPosition(0);
    titleAtOpening_ = fields_[0]->text();
    fields_[0]->setFocus();
    exec();
}

void TClipProperty::bsSkinEdit1Change(const QString& text) {
    // A failing write leaves the list's title as it was for this keystroke.
    store_.database().UpdateClipTitle(clipId_, text);
    setListTitle(text);
}

void TClipProperty::bsSkinXFormButton2Click() {
    store_.database().RestoreClipTitle(clipId_, titleAtOpening_);
    setListTitle(titleAtOpening_);
    reject();
}

void TClipProperty::setListTitle(const QString& title) {
    if (store::ClipRow* clip = list_.FindClip(clipId_))
        clip->Title = title;
    repaint_();
}

QRect TClipProperty::centreArea() const {
    return ownerArea();
}

}  // namespace quillet::browser
