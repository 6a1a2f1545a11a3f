/*
 * Runs the two database commands: it gets a path from the injected chooseFile_ through one of two
 * dialog descriptions, then passes that path to the store or to the clip commands. Both dialog
 * descriptions are function-local statics, built on first use and shared by every instance.
 */
#include "DatabaseCommands.h"

#include "store/ClipStore.h"
#include "ui/FileChooser.h"

namespace quillet::app {

// Built once, at the first call, and kept for the rest of the run; unlike the open dialog, it also
// passes a proposed file name.
const ui::FileChooser& DatabaseCommands::BackupChooser() {
    static const ui::FileChooser chooser(
        ui::FileChooser::Mode::Save, QStringLiteral("데이터베이스 백업"),
        QStringLiteral("데이터베이스 파일 (*.db)"), QStringLiteral("*.db"), QStringLiteral("db"),
        QStringLiteral("클립데이터_백업.db"));
    return chooser;
}

const ui::FileChooser& DatabaseCommands::BackedUpChooser() {
    static const ui::FileChooser chooser(
        ui::FileChooser::Mode::Open, QStringLiteral("백업한 데이터베이스 사용"),
        QStringLiteral("데이터베이스 파일 (*.db)"), QStringLiteral("*.db"), QStringLiteral("db"));
    return chooser;
}

DatabaseCommands::DatabaseCommands(store::ClipStore& store, browser::ClipCommands& commands,
                                   std::function<void(const QString&)> playSound,
                                   browser::ClipCommands::ChooseFile chooseFile)
    : store_(store),
      commands_(commands),
      playSound_(std::move(playSound)),
      chooseFile_(std::move(chooseFile)) {}

void DatabaseCommands::BackupDatabase() {
    const QString target = chooseFile_(BackupChooser());
    // An empty string from chooseFile_ is the only sign of a cancelled dialog that is checked.
    if (target.isEmpty())
        return;
    store_.Backup(target);
    playSound_(QStringLiteral("saveall.wav"));
}

void DatabaseCommands::UseBackedUpDatabase() {
    const QString path = chooseFile_(BackedUpChooser());
    if (path.isEmpty())
        return;
    // Goes through the clip commands rather than store_ directly; store_ is used only by the
    // backup.
    commands_.SwitchDatabase(path);
}

}  // namespace quillet::app
