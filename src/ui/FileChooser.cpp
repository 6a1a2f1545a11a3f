#include "FileChooser.h"

#include <QFileDialog>

namespace quillet::ui {

FileChooser::FileChooser(Mode mode, const QString& title, const QString& filterName,
                         const QString& pattern, const QString& defaultSuffix,
                         const QString& initialName)
    : mode_(mode),
      title_(title),
      filterName_(filterName),
      pattern_(pattern),
      defaultSuffix_(defaultSuffix),
      initialName_(initialName) {}

QString FileChooser::filter() const {
    // Qt reads a filter's patterns from the parentheses at its end. A name that shows its
    // pattern already ("텍스트 파일 (*.txt)" for "*.TXT") is listed as it is: the dialog matches
    // patterns without regard to case.
    const QString shown = QLatin1Char('(') + pattern_ + QLatin1Char(')');
    if (filterName_.endsWith(shown, Qt::CaseInsensitive))
        return filterName_;
    return filterName_ + QLatin1Char(' ') + shown;
}

void FileChooser::configure(QFileDialog& dialog) const {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setWindowTitle(title_);
    dialog.setNameFilter(filter());
    dialog.setDefaultSuffix(defaultSuffix_);
    if (mode_ == Mode::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (!initialName_.isEmpty())
        dialog.selectFile(initialName_);
}

QString FileChooser::choose(QWidget* parent) const {
    QFileDialog dialog(parent);
    configure(dialog);
    // The main window stays above other windows; its dialogs must not open behind it.
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.front();
}

}  // namespace quillet::ui
