/*
 * Exercises ClipStore's open, backup and switch operations against real SQLite files in temporary
 * folders. Each test builds a shipped-schema database with MakeDatabase or FilledStore, acts
 * through the store, then checks the files through separate connections (Clips, RawConnection), so
 * what is on disk is judged apart from the store's own connection. Failed backups and switches are
 * checked for three things together: an exception, the store still open on its earlier file, and a
 * folder with no extra or changed files. Two tests fork a child, either to impose a file-size
 * limit or to abandon a half-written transaction, without touching the test process itself.
 */
#include "store/ClipStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <stdexcept>

#include "StoreTestSupport.h"
#include "store/StoreError.h"

namespace quillet::store {
namespace {

using testing::MakeDatabase;
using testing::RawConnection;
using testing::ShippedSchema;

// Returns a marker instead of throwing when the file cannot be opened, so a comparison against
// real contents fails visibly instead of aborting the test.
QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Throws on an open failure or a short write, so a test never goes on with a partly written
// fixture.
void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write the test file");
}

// Hidden files are listed so that a dot-prefixed temporary file left behind shows up, and sorting
// by name lets the result be compared with a literal QStringList.
QStringList FolderEntries(const QTemporaryDir& dir) {
    return QDir(dir.path())
        .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// A store on a fresh shipped database in `dir` holding a text clip and an image clip.
struct FilledStore {
    // Open runs before any database() call. The text clip is inserted before the image clip, and
    // the tests that insert once more afterwards expect the ID 3.
    explicit FilledStore(const QTemporaryDir& dir, qsizetype imageBytes = 300)
        : path(MakeDatabase(dir, QStringLiteral("ClipsData.db"), ShippedSchema())) {
        store.Open(path);
        ClipRow text;
        text.DataFormat = kTextClip;
        text.Title = QStringLiteral("첫 클립");
        store.database().InsertClip(text, QStringLiteral("첫 클립\r\n둘째 줄"));
        ClipRow image;
        image.DataFormat = kImageClip;
        image.Title = QStringLiteral("Graphic");
        image.Lock = 1;
        // Fills the image with a fixed pattern so that copies can be compared byte for byte; for
        // example byte 10 is 10 * 31 % 251 = 310 % 251 = 59.
        QByteArray bmp(imageBytes, '\0');
        for (qsizetype i = 0; i < bmp.size(); ++i)
            bmp[i] = char(i * 31 % 251);
        imageBmp = bmp;
        store.database().InsertClipboardImage(image, bmp);
    }

    QString path;
    QByteArray imageBmp;
    // Declared last, so it is destroyed first and its connection goes before the path and bytes it
    // was built from.
    ClipStore store;
};

// The clips of the database at `path` as "ID:Title:content" lines, read through a store of its
// own.
QStringList Clips(const QString& path) {
    // Opens a connection of its own, so the listing shows what is in the file and not what the
    // store's connection may hold.
    ClipDatabase db = ClipDatabase::OpenClipDatabase(path);
    QStringList lines;
    std::vector<ClipRow> rows;
    db.LoadAllClips([&](ClipRow&& row) { rows.push_back(std::move(row)); });
    for (const ClipRow& row : rows) {
        const ClipContent content = db.ReadClipContent(row.ID, row.DataFormat);
        // Image bytes are shown as hex so binary content compares exactly; the 300-byte
        // FilledStore image becomes 600 hex digits after its ID and the title Graphic.
        lines << QString::number(row.ID) + u':' + row.Title + u':' +
                     (row.DataFormat == kImageClip ? QString::fromLatin1(content.bytes.toHex())
                                                   : content.text);
    }
    return lines;
}

TEST(ClipStore, ClosedStoreRefusesEveryStatement) {
    ClipStore store;
    EXPECT_FALSE(store.isOpen());
    try {
        // Asking a closed store for its database throws with SQLITE_MISUSE instead of handing out
        // an unusable connection.
        store.database();
        FAIL() << "a closed store handed out a connection";
    } catch (const StoreError& error) {
        EXPECT_EQ(error.code(), SQLITE_MISUSE);
    }
}

TEST(ClipStore, OpeningAnotherFileReplacesTheConnection) {
    QTemporaryDir dir;
    const QString first = MakeDatabase(dir, QStringLiteral("first.db"), ShippedSchema());
    const QString second = MakeDatabase(dir, QStringLiteral("second.db"), ShippedSchema());
    ClipStore store;
    store.Open(first);
    ClipRow row;
    row.DataFormat = kTextClip;
    store.database().InsertClip(row, QStringLiteral("in the first"));
    // Reopening on the second file must drop the first connection: the store then sees no rows,
    // while a raw connection on the first file still counts the one row written before the switch.
    store.Open(second);
    EXPECT_EQ(store.path(), second);
    int rows = 0;
    store.database().LoadAllClips([&](ClipRow&&) { ++rows; });
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(
        testing::RawConnection(first).integer(QStringLiteral("select count(*) from ClipsData")), 1);
}

TEST(ClipStore, FailedOpenLeavesTheStoreClosed) {
    QTemporaryDir dir;
    ClipStore store;
    store.Open(MakeDatabase(dir, QStringLiteral("good.db"), ShippedSchema()));
    // Opening a missing file must not create it, and it also closes the store that was open on
    // good.db; the UseDatabase tests below expect the opposite, with the old file kept open.
    EXPECT_THROW(store.Open(dir.filePath(QStringLiteral("missing.db"))), StoreError);
    EXPECT_FALSE(store.isOpen());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("missing.db"))));
}

TEST(ClipStoreBackup, CopyIsAWholeDatabaseWithTheSameClips) {
    QTemporaryDir dir;
    FilledStore filled(dir);
    const QString target = dir.filePath(QStringLiteral("클립데이터_백업.db"));
    // The target name is non-ASCII, so the backup must carry such a path through to the file
    // system for the listing below to match.
    filled.store.Backup(target);

    EXPECT_EQ(Clips(target), Clips(filled.path));
    EXPECT_EQ(Clips(target).size(), 2);
    // An integrity check of ok shows the copy is a complete and consistent SQLite file, not just
    // one whose rows happen to read back.
    EXPECT_EQ(RawConnection(target).text(QStringLiteral("pragma integrity_check")),
              QStringLiteral("ok"));
    // The copy is a clip database of its own: the numbering goes on from the copied one.
    ClipStore copy;
    copy.Open(target);
    ClipRow row;
    row.DataFormat = kTextClip;
    EXPECT_EQ(copy.database().InsertClip(row, QStringLiteral("next")), 3);
    // The store stays on its own file.
    EXPECT_EQ(filled.store.path(), filled.path);
    // Exactly two entries: no journal or staging file is left beside either database.
    EXPECT_EQ(FolderEntries(dir),
              (QStringList{QStringLiteral("ClipsData.db"), QStringLiteral("클립데이터_백업.db")}));
}

TEST(ClipStoreBackup, ReplacesAnExistingFileWithoutAsking) {
    QTemporaryDir dir;
    FilledStore filled(dir);
    const QString target = dir.filePath(QStringLiteral("old.db"));
    // The old file holds plain text, not a database, so Backup has to replace it whatever it
    // contains.
    WriteBytes(target, "an older backup");
    filled.store.Backup(target);
    EXPECT_EQ(Clips(target), Clips(filled.path));
    EXPECT_EQ(FolderEntries(dir),
              (QStringList{QStringLiteral("ClipsData.db"), QStringLiteral("old.db")}));
}

// Ways of naming the open database file as the backup's target.
struct SameFileCase {
    const char* name;
    // Builds the target from the temporary folder and the database path; some cases create a
    // folder or a link on the way.
    std::function<QString(const QTemporaryDir& dir, const QString& database)> target;
};

class BackupOverItselfTest : public ::testing::TestWithParam<SameFileCase> {};

TEST_P(BackupOverItselfTest, IsRefusedAndTheFileStaysAsItWas) {
    QTemporaryDir dir;
    FilledStore filled(dir);
    const QString target = GetParam().target(dir, filled.path);
    // The snapshot is taken after the target is built, because making a link or a folder leaves
    // the database's bytes as they were.
    const QByteArray before = ReadBytes(filled.path);
    try {
        filled.store.Backup(target);
        FAIL() << "a backup over the open database was written";
    } catch (const StoreError& error) {
        // Only the message is checked, for the phrase database in use, whatever the error code.
        EXPECT_TRUE(error.message().contains(QStringLiteral("database in use"))) << error.what();
    }
    // Byte equality shows nothing was written into the open file, which a copy onto itself would
    // have truncated or overwritten.
    EXPECT_EQ(ReadBytes(filled.path), before);
    // The store still works on its file, and no temporary file was left.
    ClipRow row;
    row.DataFormat = kTextClip;
    EXPECT_EQ(filled.store.database().InsertClip(row, QStringLiteral("after")), 3);
    EXPECT_EQ(Clips(filled.path).size(), 3);
    // A staging file left by the refused backup would be dot-prefixed and would fail here.
    for (const QString& entry : FolderEntries(dir))
        EXPECT_FALSE(entry.startsWith(u'.')) << entry.toStdString();
    EXPECT_FALSE(QFile::exists(filled.path + QStringLiteral("-journal")));
}

// Four spellings of one file: the same string, a path through "." and "..", a symbolic link and a
// hard link. The links give different strings for the same file, so comparing path strings alone
// cannot catch them.
INSTANTIATE_TEST_SUITE_P(
    Names, BackupOverItselfTest,
    ::testing::Values(SameFileCase{"SamePath",
                                   [](const QTemporaryDir&, const QString& db) { return db; }},
                      SameFileCase{"OtherSpelling",
                                   [](const QTemporaryDir& dir, const QString&) {
                                       // The folder sub must exist for the path through sub/.. to
                                       // resolve to the database.
                                       QDir(dir.path()).mkdir(QStringLiteral("sub"));
                                       return dir.path() + QStringLiteral("/./sub/../ClipsData.db");
                                   }},
                      SameFileCase{"SymbolicLink",
                                   [](const QTemporaryDir& dir, const QString& db) {
                                       const QString link = dir.filePath(QStringLiteral("link.db"));
                                       QFile::link(db, link);
                                       return link;
                                   }},
                      SameFileCase{"HardLink",
                                   [](const QTemporaryDir& dir, const QString& db) {
                                       const QString link = dir.filePath(QStringLiteral("hard.db"));
                                       ::link(QFile::encodeName(db).constData(),
                                              QFile::encodeName(link).constData());
                                       return link;
                                   }}),
    [](const auto& info) { return std::string(info.param.name); });

// The disk refuses the copy half-way (here: a file size limit, which stops root too). The
// backup that was there before must come through unchanged, and nothing may be left behind.
TEST(ClipStoreBackup, CopyRefusedByTheDiskLeavesTheOldBackupAsItWas) {
    QTemporaryDir dir;
    // A 256 KiB image (262144 bytes) makes the database far larger than the 65536-byte limit the
    // child sets, so the copy is cut off part way.
    FilledStore filled(dir, 256 * 1024);
    const QString target = dir.filePath(QStringLiteral("backup.db"));
    // This first backup, made without a limit, is the old backup that must survive.
    filled.store.Backup(target);
    const QByteArray before = ReadBytes(target);
    // A newer clip, so that a copy that went through would differ.
    ClipRow row;
    row.DataFormat = kTextClip;
    filled.store.database().InsertClip(row, QStringLiteral("newer"));

    // The child inherits the open store through fork; the size limit below applies only to the
    // child, so the parent reads the files freely afterwards.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing the
        // child, so Backup gets the chance to throw.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{64 * 1024, 64 * 1024};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            _exit(2);
        try {
            filled.store.Backup(target);
        } catch (const StoreError&) {
            _exit(1);
        }
        // _exit skips destructors, so the child's copies of the QTemporaryDir and the store do not
        // delete the folder or close the database under the parent.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << "the refused copy must be reported";
    // The old backup must be byte-identical, and the folder listing shows no partial or staging
    // file.
    EXPECT_EQ(ReadBytes(target), before);
    EXPECT_EQ(FolderEntries(dir),
              (QStringList{QStringLiteral("ClipsData.db"), QStringLiteral("backup.db")}));
}

TEST(ClipStoreBackup, MissingFolderFailsAndWritesNothing) {
    QTemporaryDir dir;
    FilledStore filled(dir);
    // Three nested folders are missing, and Backup must neither create them nor leave a file in
    // the existing folder.
    EXPECT_THROW(filled.store.Backup(dir.filePath(QStringLiteral("no/such/folder/b.db"))),
                 StoreError);
    EXPECT_EQ(FolderEntries(dir), QStringList{QStringLiteral("ClipsData.db")});
}

// Another program wrote part of a transaction into the file and died: the file alone is then
// not the database, whose state lives partly in the hot journal beside it. The backup must be
// the database as committed.
TEST(ClipStoreBackup, CopyOfAFileWithAHotJournalIsTheCommittedDatabase) {
    QTemporaryDir dir;
    FilledStore filled(dir);
    const QStringList committed = Clips(filled.path);
    const QByteArray fileBefore = ReadBytes(filled.path);

    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // The file is opened read-write without SQLITE_OPEN_CREATE, so it works on the existing
        // database.
        sqlite3* db = nullptr;
        sqlite3_open_v2(QFile::encodeName(filled.path).constData(), &db, SQLITE_OPEN_READWRITE,
                        nullptr);
        // A one-page cache makes SQLite write changed pages into the file before the commit.
        sqlite3_exec(db,
                     "pragma cache_size=1; begin; "
                     "update ClipsData set Title='half written'; "
                     "insert into ClipsData (DataFormat, Title, Content) "
                     "select 1, 'half written', zeroblob(4000) from ClipsData, ClipsData, "
                     "ClipsData, ClipsData, ClipsData, ClipsData;",
                     nullptr, nullptr, nullptr);
        // The six-way cross join of the two clips yields 2^6 = 64 rows of 4000 bytes, about 256
        // KB, far more than one cached page, so changed pages reach the file and the rollback
        // journal is left hot when the child ends.
        _exit(0);  // dies inside the transaction
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Both are assertions: without a hot journal and a changed file, the backup below would prove
    // nothing.
    ASSERT_TRUE(QFile::exists(filled.path + QStringLiteral("-journal")));
    ASSERT_NE(ReadBytes(filled.path), fileBefore) << "the dying writer changed the file itself";

    const QString target = dir.filePath(QStringLiteral("backup.db"));
    // The copy must match the listing taken before the child ran, not the half-written titles and
    // rows now in the file.
    filled.store.Backup(target);
    EXPECT_EQ(Clips(target), committed);
    EXPECT_EQ(RawConnection(target).text(QStringLiteral("pragma integrity_check")),
              QStringLiteral("ok"));
}

// What the file chosen for a switch is, and what the failure says.
struct SwitchFailureCase {
    const char* name;
    std::function<QString(const QTemporaryDir& dir)> make;
    const char* message;  // part of SQLite's message; empty when the code alone tells
    // Passed to UseDatabase as its load step; nullptr in the cases where the failure comes before
    // any load.
    std::function<void(ClipDatabase&)> load;
};

class SwitchFailureTest : public ::testing::TestWithParam<SwitchFailureCase> {};

TEST_P(SwitchFailureTest, LeavesTheStoreOnItsFileStillOpen) {
    const SwitchFailureCase& c = GetParam();
    QTemporaryDir dir;
    FilledStore filled(dir);
    const QString chosen = c.make(dir);
    // The chosen file is read before the switch, so that the end of the test can show the failed
    // attempt left it unchanged.
    const QByteArray chosenBefore = ReadBytes(chosen);
    try {
        filled.store.UseDatabase(chosen, c.load);
        FAIL() << "the switch succeeded";
    } catch (const StoreError& error) {
        // A StoreError is matched by containment of the case's message; an error thrown by the
        // load step arrives as a plain std::runtime_error and must carry exactly that message.
        EXPECT_TRUE(error.message().contains(QLatin1String(c.message))) << error.what();
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), c.message);
    }
    EXPECT_TRUE(filled.store.isOpen());
    EXPECT_EQ(filled.store.path(), filled.path);
    ClipRow row;
    row.DataFormat = kTextClip;
    // Returning 3 shows inserts still go to the original file, after its two clips.
    EXPECT_EQ(filled.store.database().InsertClip(row, QStringLiteral("still here")), 3);
    EXPECT_EQ(Clips(filled.path).size(), 3);
    EXPECT_EQ(ReadBytes(chosen), chosenBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SwitchFailureTest,
    ::testing::Values(
        SwitchFailureCase{"NotADatabase",
                          [](const QTemporaryDir& dir) {
                              const QString path = dir.filePath(QStringLiteral("notes.db"));
                              WriteBytes(path, QByteArray(2048, 'x'));
                              return path;
                          },
                          "file is not a database", nullptr},
        SwitchFailureCase{"NoClipTable",
                          [](const QTemporaryDir& dir) {
                              return MakeDatabase(dir, QStringLiteral("other.db"),
                                                  QStringLiteral("create table Other (x);"));
                          },
                          "no such table: ClipsData", nullptr},
        SwitchFailureCase{
            "LoadFails",
            [](const QTemporaryDir& dir) {
                // A valid shipped database, so only the load step fails, and the store must still
                // end up on ClipsData.db.
                return MakeDatabase(dir, QStringLiteral("backup.db"), ShippedSchema());
            },
            "the load failed", [](ClipDatabase&) { throw std::runtime_error("the load failed"); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ClipStoreSwitch, MissingFileFailsAndCreatesNothing) {
    QTemporaryDir dir;
    FilledStore filled(dir);
    // No load step is given; opening the missing file fails first and must not create it.
    EXPECT_THROW(filled.store.UseDatabase(dir.filePath(QStringLiteral("gone.db")), nullptr),
                 StoreError);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("gone.db"))));
    EXPECT_EQ(filled.store.path(), filled.path);
    EXPECT_TRUE(filled.store.isOpen());
}

TEST(ClipStoreSwitch, WorksOnTheChosenFileAndLeavesTheOtherAlone) {
    QTemporaryDir dir;
    FilledStore filled(dir);
    const QString backup = dir.filePath(QStringLiteral("backup.db"));
    filled.store.Backup(backup);
    const QByteArray original = ReadBytes(filled.path);

    QStringList seen;
    // The load step sees the chosen database's clips in the order FilledStore inserted them.
    filled.store.UseDatabase(backup, [&](ClipDatabase& db) {
        db.LoadAllClips([&](ClipRow&& row) { seen << row.Title; });
    });
    EXPECT_EQ(seen, (QStringList{QStringLiteral("첫 클립"), QStringLiteral("Graphic")}));
    EXPECT_EQ(filled.store.path(), backup);
    ClipRow row;
    row.DataFormat = kTextClip;
    row.Title = QStringLiteral("into the backup");
    // After the switch, the insert lands in the backup, which gets its third clip, while the
    // original file's bytes stay unchanged.
    EXPECT_EQ(filled.store.database().InsertClip(row, QStringLiteral("x")), 3);
    EXPECT_EQ(Clips(backup).size(), 3);
    EXPECT_EQ(ReadBytes(filled.path), original);
}

}  // namespace
}  // namespace quillet::store
