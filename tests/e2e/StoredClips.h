#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "XSessionTools.h"

namespace quillet::e2e {

extern const QString kMainTitle;

// One row of the program's database, read back by the test.
struct StoredClip {
    qint64 id = 0;
    int dataFormat = 0;
    QString title, source, timeStamp, formatList;
    int size = 0;
    QByteArray content;
    QString contentType;  // SQLite's type of the Content column: "text", "blob" or "null"

    bool operator==(const StoredClip&) const = default;
};

// Every row of `database` in ID order; empty when it cannot be read. Opens the file as every
// SQLite program does, rolling back what a failed write left unfinished.
std::vector<StoredClip> ReadClips(const QString& database);

// What SQLite's "PRAGMA integrity_check" says of `database` ("ok" for a sound file), or the
// reason why it could not be run. Opens the file as ReadClips() does.
QString IntegrityCheck(const QString& database);

// The real program started in a private program folder with the main window shown (not
// transparent) and sounds off, its main window found.
class RunningQuillet : public ::testing::Test {
  protected:
    RunningQuillet() = default;
    // The program folder is made in `folderParent`.
    explicit RunningQuillet(const QString& folderParent) : program(folderParent) {}

    void SetUp() override;
    // Runs after the program folder and its options.ini are made, before the program starts.
    virtual void Prepare() {}
    // Writes `text` as the program's options.ini.
    void WriteOptions(const QByteArray& text) const;
    // The program's options.ini as it is now; empty when there is none.
    QByteArray Options() const;
    // Starts the program in the program folder; SetUp() calls it.
    virtual std::unique_ptr<QProcess> Start() { return program.start(elsewhere.path()); }

    QString database() const { return program.file(QStringLiteral("ClipsData.db")); }
    // The stored clips once there are `count` of them, or as they are after `timeoutMs`.
    std::vector<StoredClip> ClipsSoon(size_t count, int timeoutMs = 5000) const;
    // Lets a change settle that must store nothing, then reads the clips.
    std::vector<StoredClip> ClipsAfterQuiet() const;

    QTemporaryDir elsewhere;
    ProgramFolder program;
    std::unique_ptr<QProcess> run;
    QString window;
};

}  // namespace quillet::e2e
