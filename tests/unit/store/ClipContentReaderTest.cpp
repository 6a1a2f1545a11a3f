// The reader a search runs over many clips with: one statement for the whole run, and no read
// lock held between two clips.
#include "store/ClipContentReader.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QTemporaryDir>

#include "StoreTestSupport.h"
#include "store/ClipDatabase.h"
#include "store/StoreError.h"

namespace quillet::store {
namespace {

using testing::MakeDatabase;
using testing::RawConnection;
using testing::ShippedSchema;

int RecordStatement(unsigned, void* context, void*, void* sql) {
    static_cast<QStringList*>(context)->append(QString::fromUtf8(static_cast<const char*>(sql)));
    return 0;
}

// The statements of `connection` that are alive now.
QList<sqlite3_stmt*> LiveStatements(sqlite3* connection) {
    QList<sqlite3_stmt*> statements;
    for (sqlite3_stmt* s = sqlite3_next_stmt(connection, nullptr); s;
         s = sqlite3_next_stmt(connection, s))
        statements << s;
    return statements;
}

// Five clips: texts with non-ASCII letters, an image, NULL and empty content.
QString MakeClips(const QTemporaryDir& dir) {
    const QString path = MakeDatabase(dir, QStringLiteral("ClipsData.db"), ShippedSchema());
    RawConnection(path).exec(QStringLiteral(
        "insert into ClipsData (DataFormat, Title, Content) values "
        "(1, 'a', 'first text'), (1, 'b', 'Übersicht 😀 두 번째'), (2, 'c', x'424d00'), "
        "(1, 'd', NULL), (1, 'e', '')"));
    return path;
}

class ClipContentReaderTest : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    const QString path = MakeClips(dir);
    ClipDatabase db = ClipDatabase::OpenClipDatabase(path);
};

TEST_F(ClipContentReaderTest, ReadsEachClipWithOneStatementPreparedOnce) {
    QStringList traced;
    sqlite3_trace_v2(db.nativeHandle(), SQLITE_TRACE_STMT, &RecordStatement, &traced);
    ClipContentReader reader = db.OpenContentReader();
    const QList<sqlite3_stmt*> prepared = LiveStatements(db.nativeHandle());
    ASSERT_EQ(prepared.size(), 1);

    EXPECT_EQ(reader.ReadText(2), QStringLiteral("Übersicht 😀 두 번째"));
    EXPECT_EQ(reader.ReadText(1), QStringLiteral("first text"));
    EXPECT_EQ(reader.ReadText(4), QString()) << "NULL content";
    EXPECT_EQ(reader.ReadText(5), QString());
    EXPECT_EQ(reader.ReadText(99), QString()) << "no such row";
    EXPECT_EQ(reader.ReadText(1), QStringLiteral("first text")) << "the same clip again";

    EXPECT_EQ(LiveStatements(db.nativeHandle()), prepared) << "a statement was prepared again";
    EXPECT_EQ(sqlite3_stmt_status(prepared.front(), SQLITE_STMTSTATUS_RUN, 0), 6);
    EXPECT_EQ(traced,
              QStringList(6, QStringLiteral("Select Content from ClipsData where ID = ?;")));
}

// Another program writing the file between two reads is neither blocked nor unseen: after each
// read the reader has let go of the file.
TEST_F(ClipContentReaderTest, HoldsNoReadLockBetweenClips) {
    ClipContentReader reader = db.OpenContentReader();
    ASSERT_EQ(reader.ReadText(1), QStringLiteral("first text"));
    EXPECT_NE(sqlite3_get_autocommit(db.nativeHandle()), 0);
    for (sqlite3_stmt* s : LiveStatements(db.nativeHandle()))
        EXPECT_EQ(sqlite3_stmt_busy(s), 0) << "the statement still holds its row";

    RawConnection other(path);
    sqlite3_busy_timeout(other.handle(), 0);
    // An exclusive lock is refused while any reader holds the file.
    other.exec(QStringLiteral("BEGIN EXCLUSIVE"));
    other.exec(QStringLiteral("update ClipsData set Content = 'changed' where ID = 1"));
    other.exec(QStringLiteral("COMMIT"));

    EXPECT_EQ(reader.ReadText(1), QStringLiteral("changed"));
}

// A read refused because another connection holds the file fails as a store error; once the
// file is free again the same reader goes on with the next clip.
TEST_F(ClipContentReaderTest, FailedReadLeavesTheReaderUsable) {
    ClipContentReader reader = db.OpenContentReader();
    RawConnection other(path);
    other.exec(QStringLiteral("BEGIN EXCLUSIVE"));
    other.exec(QStringLiteral("update ClipsData set Content = 'locked' where ID = 1"));
    try {
        reader.ReadText(1);
        ADD_FAILURE() << "read while another connection held the file";
    } catch (const StoreError& error) {
        EXPECT_EQ(error.code(), SQLITE_BUSY);
    }
    other.exec(QStringLiteral("COMMIT"));

    EXPECT_EQ(reader.ReadText(1), QStringLiteral("locked"));
    EXPECT_EQ(reader.ReadText(2), QStringLiteral("Übersicht 😀 두 번째"));
}

TEST_F(ClipContentReaderTest, ClosedConnectionThrows) {
    db.Close();
    EXPECT_THROW(db.OpenContentReader(), StoreError);
}

}  // namespace
}  // namespace quillet::store
