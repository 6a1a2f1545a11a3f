#pragma once

#include <QString>
#include <functional>

#include "browser/ClipCommands.h"

class QWidget;

namespace quillet::store {
class ClipStore;
}
namespace quillet::ui {
class FileChooser;
}

namespace quillet::app {

// The commands of the menu "데이터베이스 관리": back the open database up to a file, and go on
// working on a backed-up file for the rest of the run. Each asks for its file first and does
// nothing when the dialog is cancelled. Failures are not caught: the application's handler
// shows them, and the steps after the failing one (the sound) do not run.
class DatabaseCommands {
  public:
    // The save dialog "데이터베이스 백업" and the open dialog "백업한 데이터베이스 사용".
    static const ui::FileChooser& BackupChooser();
    static const ui::FileChooser& BackedUpChooser();

    // Every argument must outlive this object.
    DatabaseCommands(store::ClipStore& store, browser::ClipCommands& commands,
                     std::function<void(const QString& fileName)> playSound,
                     browser::ClipCommands::ChooseFile chooseFile);

    // Copies the open database to the chosen file, replacing one that is there, and plays
    // "saveall.wav". The copy is always a whole database, written beside the file and put in
    // its place only when complete; the open file itself is refused as the target.
    void BackupDatabase();

    // Moves the store to the chosen file and lists its clips. A file that is no clip database
    // shows SQLite's message, and the store stays where it was.
    void UseBackedUpDatabase();

  private:
    store::ClipStore& store_;
    browser::ClipCommands& commands_;
    std::function<void(const QString&)> playSound_;
    browser::ClipCommands::ChooseFile chooseFile_;
};

}  // namespace quillet::app
