#pragma once

#include <QString>

class QFileDialog;
class QWidget;

namespace quillet::ui {

// One of the program's file dialogs: what it asks for and how it answers. The dialog is Qt's own
// (not the desktop's), so that it works under any X session, with or without a desktop portal.
class FileChooser {
  public:
    enum class Mode {
        // Any name may be chosen; an existing file is chosen without a question.
        Save,
        // Only a file that exists may be chosen.
        Open,
    };

    // `filterName` and `pattern` make the one filter ("텍스트 파일 (*.txt)", "*.TXT"); the
    // pattern matches without regard to case. `defaultSuffix` (without the dot) is added to a
    // name chosen without a suffix. `initialName` is the name offered at first.
    FileChooser(Mode mode, const QString& title, const QString& filterName, const QString& pattern,
                const QString& defaultSuffix, const QString& initialName = {});

    Mode mode() const { return mode_; }
    const QString& title() const { return title_; }
    // The filter as the dialog lists it.
    QString filter() const;
    const QString& defaultSuffix() const { return defaultSuffix_; }
    const QString& initialName() const { return initialName_; }

    // Shows the dialog modally over `parent` and returns the chosen file's absolute path, or the
    // empty text when the user cancelled.
    QString choose(QWidget* parent) const;

    // Sets `dialog` up as this chooser's dialog.
    void configure(QFileDialog& dialog) const;

  private:
    Mode mode_;
    QString title_;
    QString filterName_;
    QString pattern_;
    QString defaultSuffix_;
    QString initialName_;
};

}  // namespace quillet::ui
