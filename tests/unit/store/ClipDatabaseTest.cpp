/*
 * Tests the SQLite-backed clip store through its public calls and checks what it wrote through a
 * second, raw connection to the same file. StoreTest gives each test a temporary folder; a file is
 * first made there from a schema, then opened with OpenClipDatabase, and the store's own handle is
 * reached through nativeHandle to trace statements, install busy handlers or change settings.
 * Parameterized suites pin the exact SQL text of every statement, the columns each insert sends,
 * and the store's behaviour on locked, closed, moved-from, missing and broken files. The busy
 * tests count refused steps through a handler on the store's connection, so each count is one
 * attempt SQLite turned down.
 */
#include "store/ClipDatabase.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <ostream>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <vector>

#include "StoreTestSupport.h"
#include "store/StoreError.h"

namespace quillet::store {
namespace {

using testing::MakeDatabase;
using testing::RawConnection;
using testing::ShippedSchema;
using testing::SqliteErrorLog;

// Variants of the clip table that the shipped schema does not cover.
constexpr char kNoDefaultsSchema[] =
    "CREATE TABLE ClipsData (ID INTEGER PRIMARY KEY AUTOINCREMENT, DataFormat INTEGER, "
    "Type TEXT, Title TEXT, Source TEXT, Size INTEGER, TimeStamp TEXT, Content, "
    "Modified INTEGER, FormatList TEXT, Lock INTEGER);";
// Type, Modified and Lock default to values no insert sends ('kind' and 7), so the insert test can
// tell which of these columns a statement left out.
constexpr char kDefaultsSevenSchema[] =
    "CREATE TABLE ClipsData (ID INTEGER PRIMARY KEY AUTOINCREMENT, DataFormat INTEGER, "
    "Type TEXT DEFAULT 'kind', Title TEXT, Source TEXT, Size INTEGER, TimeStamp TEXT, Content, "
    "Modified INTEGER DEFAULT 7, FormatList TEXT, Lock INTEGER DEFAULT 7);";
// Without AUTOINCREMENT SQLite keeps no sqlite_sequence table, which the clear-all test needs in
// order to see the last of its three statements fail.
constexpr char kNoAutoincrementSchema[] =
    "CREATE TABLE ClipsData (ID INTEGER PRIMARY KEY, DataFormat INTEGER, Type TEXT, Title TEXT, "
    "Source TEXT, Size INTEGER, TimeStamp TEXT, Content, Modified INTEGER DEFAULT 0, "
    "FormatList TEXT, Lock INTEGER DEFAULT 0);";

// A row with a value in every field the inserts send; the title holds a non-ASCII letter and an
// emoji so a lossy round trip would show, and Size 123, Modified 1 and Lock 1 differ from the
// defaults of kDefaultsSevenSchema.
ClipRow SampleRow(qint32 dataFormat) {
    ClipRow row;
    row.DataFormat = dataFormat;
    row.Title = QStringLiteral("Übersicht 😀");
    row.Source = QStringLiteral("/usr/bin/kwrite");
    row.Size = 123;
    row.TimeStamp = QStringLiteral("3/5/24 2:07:09 PM");
    row.Modified = 1;
    row.FormatList = QStringLiteral("UTF8_STRING,  TEXT,  ");
    row.Lock = 1;
    return row;
}

// Bytes that vary with their index, so a lost or shifted byte changes the content; the first two
// are 'B' and 'M', as at the start of a bitmap file.
QByteArray SampleBmp(qsizetype size = 70) {
    QByteArray bytes(size, '\0');
    for (qsizetype i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>(i * 37);
    }
    bytes[0] = 'B';
    bytes[1] = 'M';
    return bytes;
}

// Tail of a raw query: Where(5) gives " from ClipsData where ID = 5", so the caller writes only
// the select list.
QString Where(qint64 id) {
    return QStringLiteral(" from ClipsData where ID = ") + QString::number(id);
}

// Fresh database files in a folder of their own, each opened by the store.
class StoreTest : public ::testing::Test {
  protected:
    // Makes a file in the test's folder from the schema and returns its path; a second file in one
    // test needs a name of its own.
    QString Make(const QString& schema, const QString& name = QStringLiteral("ClipsData.db")) {
        return MakeDatabase(dir_, name, schema);
    }
    ClipDatabase Open(const QString& schema) {
        return ClipDatabase::OpenClipDatabase(Make(schema));
    }

    // Removed with its contents when the test object is destroyed, so no file outlives its test.
    QTemporaryDir dir_;
};

// --- The SQL text each operation hands to SQLite -------------------------------------------

struct SqlCase {
    const char* name;
    // Runs one store call on an opened database whose only row has ID 1.
    std::function<void(ClipDatabase&)> run;
    // Every statement text traced during run, in order; the comparison is character for character,
    // so the spacing inside each SQL text is part of what is pinned.
    std::vector<QString> expected;
};

// googletest prints each parameter by name through the PrintTo overload found for its type.
void PrintTo(const SqlCase& c, std::ostream* os) {
    *os << c.name;
}

class SqlTextTest : public StoreTest, public ::testing::WithParamInterface<SqlCase> {};

// SQLITE_TRACE_STMT callback: for that event the last argument is the statement's SQL text, which
// is appended to the QStringList given as context.
int RecordStatement(unsigned, void* context, void*, void* sql) {
    static_cast<QStringList*>(context)->append(QString::fromUtf8(static_cast<const char*>(sql)));
    return 0;
}

TEST_P(SqlTextTest, ReachesSqliteExactly) {
    const QString path = Make(ShippedSchema());
    // A row with ID 1 lets the update, delete and read cases act on a row that exists.
    RawConnection(path).exec(QStringLiteral(
        "insert into ClipsData (DataFormat, Title, Content) values (1, 'one', 'text')"));
    ClipDatabase db = ClipDatabase::OpenClipDatabase(path);
    QStringList traced;
    // Tracing starts after the open, so anything run while opening is not in the list.
    sqlite3_trace_v2(db.nativeHandle(), SQLITE_TRACE_STMT, &RecordStatement, &traced);

    GetParam().run(db);

    // DeleteAllClipRows expects three texts and every other case one; a statement only prepared
    // and never stepped would not appear.
    EXPECT_EQ(traced, QStringList(GetParam().expected.begin(), GetParam().expected.end()));
}

// Built once for the whole suite; the case lambdas use them without capturing.
const ClipRow kTextRow = SampleRow(kTextClip);
const ClipRow kImageRow = SampleRow(kImageClip);

INSTANTIATE_TEST_SUITE_P(
    EveryStatement, SqlTextTest,
    ::testing::Values(
        SqlCase{"LoadAllClips",
                [](ClipDatabase& db) { db.LoadAllClips([](ClipRow&&) {}); },
                {QStringLiteral("Select ID, DataFormat, Type, Title, Source, Size, TimeStamp, "
                                "Modified, FormatList, Lock from ClipsData;")}},
        SqlCase{"ReadClipContent",
                [](ClipDatabase& db) { db.ReadClipContent(1, kTextClip); },
                {QStringLiteral("Select Content from ClipsData where ID = ?;")}},
        SqlCase{"InsertClip",
                [](ClipDatabase& db) { db.InsertClip(kTextRow, QStringLiteral("x")); },
                {QStringLiteral("insert into ClipsData (DataFormat, Title, Source, Size, "
                                "TimeStamp, Content, Modified, FormatList, Lock) Values(?, ?, ?, "
                                "?, ?, ?, ?, ?, ?);")}},
        SqlCase{"InsertClipboardImage",
                [](ClipDatabase& db) { db.InsertClipboardImage(kImageRow, SampleBmp()); },
                {QStringLiteral("insert into ClipsData (DataFormat, Title, Source, Size, "
                                "TimeStamp, Content, FormatList) Values(?, ?, ?, ?, ?, ?, ?);")}},
        SqlCase{"InsertFullScreenShot",
                [](ClipDatabase& db) { db.InsertFullScreenShot(kImageRow, SampleBmp()); },
                {QStringLiteral("insert into ClipsData (DataFormat, Title, Source, Size, "
                                "TimeStamp, Content, Modified, FormatList) Values(?, ?, ? , ?, "
                                "?, ?, ?, ?);")}},
        SqlCase{"InsertRegionShot",
                [](ClipDatabase& db) { db.InsertRegionShot(kImageRow, SampleBmp()); },
                {QStringLiteral("insert into ClipsData (DataFormat, Title, Source, Size, "
                                "TimeStamp, Content, Modified, FormatList) Values(?, ?, ?, ?, "
                                "?, ?, ?, ?);")}},
        SqlCase{"UpdateClipContent",
                [](ClipDatabase& db) { db.UpdateClipContent(1, QStringLiteral("y")); },
                {QStringLiteral(
                    "update ClipsData set Content = ? ,size = ?, Modified = ? where ID = ?;")}},
        SqlCase{"UpdateClipTitle",
                [](ClipDatabase& db) { db.UpdateClipTitle(1, QStringLiteral("t")); },
                {QStringLiteral("update ClipsData set Title = ? where ID = ?;")}},
        SqlCase{"RestoreClipTitle",
                [](ClipDatabase& db) { db.RestoreClipTitle(1, QStringLiteral("t")); },
                {QStringLiteral("update ClipsData set Title = ?  where ID = ?;")}},
        SqlCase{"UpdateClipLock",
                [](ClipDatabase& db) { db.UpdateClipLock(1, true); },
                {QStringLiteral("update ClipsData set Lock = ? where ID = ?;")}},
        SqlCase{"DeleteClip",
                [](ClipDatabase& db) { db.DeleteClip(1); },
                {QStringLiteral("Delete from ClipsData where ID = ?;")}},
        SqlCase{"DeleteAllClipRows",
                [](ClipDatabase& db) { db.DeleteAllClipRows(); },
                {QStringLiteral("delete from ClipsData;"), QStringLiteral("VACUUM;"),
                 QStringLiteral("update sqlite_sequence set seq=0 where name=\"ClipsData\"")}}),
    [](const ::testing::TestParamInfo<SqlCase>& info) { return std::string(info.param.name); });

// CheckClipTable is prepared and never run, so no trace shows it; SQLite's error log shows the
// text of a prepare that failed.
TEST_F(StoreTest, CheckClipTablePreparesWithoutRunning) {
    ClipDatabase good = Open(ShippedSchema());
    QStringList traced;
    sqlite3_trace_v2(good.nativeHandle(), SQLITE_TRACE_STMT, &RecordStatement, &traced);
    // An empty trace shows CheckClipTable stepped no statement on a good file.
    EXPECT_NO_THROW(good.CheckClipTable());
    EXPECT_TRUE(traced.isEmpty());

    ClipDatabase withoutTable = ClipDatabase::OpenClipDatabase(
        Make(QStringLiteral("CREATE TABLE Other (x);"), QStringLiteral("other.db")));
    // The log collects entries for the whole process, so it is emptied first to check only this
    // prepare.
    SqliteErrorLog::Clear();
    try {
        withoutTable.CheckClipTable();
        ADD_FAILURE() << "CheckClipTable accepted a database without ClipsData";
    } catch (const StoreError& error) {
        EXPECT_EQ(error.code(), SQLITE_ERROR);
        EXPECT_EQ(error.message(), QStringLiteral("no such table: ClipsData"));
    }
    // The entry begins with SQLite's error code and carries the failing SQL, which shows
    // CheckClipTable prepares a select of every column.
    EXPECT_TRUE(SqliteErrorLog::Entries().contains(
        QStringLiteral("1 no such table: ClipsData in \"Select * from ClipsData;\"")));
}

// --- What the inserts store ----------------------------------------------------------------

struct InsertCase {
    const char* name;
    // Performs one insert and returns the ID the store reports for it.
    std::function<qint64(ClipDatabase&, const ClipRow&)> insert;
    // The typeof() SQLite must give for Content: "text" for InsertClip, "blob" for the image
    // inserts.
    const char* contentType;
    // Whether the insert binds Modified and Lock; when false the column keeps its default of 7.
    bool sendsModified;
    bool sendsLock;
};

void PrintTo(const InsertCase& c, std::ostream* os) {
    *os << c.name;
}

class InsertColumnsTest : public StoreTest, public ::testing::WithParamInterface<InsertCase> {};

// Every column defaults to a value no insert sends, so a column left out shows its default.
TEST_P(InsertColumnsTest, SendsExactlyItsColumns) {
    const QString path = Make(QString::fromLatin1(kDefaultsSevenSchema));
    ClipDatabase db = ClipDatabase::OpenClipDatabase(path);
    const InsertCase& c = GetParam();
    const ClipRow row =
        SampleRow(std::string_view(c.contentType) == "text" ? kTextClip : kImageClip);

    // Two inserts in a row: the second ID must be one past the first, so the returned value is the
    // new row's ID and not a constant.
    const qint64 first = c.insert(db, row);
    const qint64 id = c.insert(db, row);

    EXPECT_EQ(id, first + 1);
    RawConnection raw(path);
    // Reads one expression of the second row through the raw connection.
    auto column = [&](const char* expression) {
        return raw.text(QStringLiteral("select ") + QLatin1String(expression) + Where(id));
    };
    EXPECT_EQ(column("DataFormat"), QString::number(row.DataFormat));
    EXPECT_EQ(column("Type"), QStringLiteral("kind"));
    EXPECT_EQ(column("Title"), row.Title);
    EXPECT_EQ(column("Source"), row.Source);
    // Size is the 123 from SampleRow, not a length taken from the content.
    EXPECT_EQ(column("Size"), QStringLiteral("123"));
    EXPECT_EQ(column("TimeStamp"), row.TimeStamp);
    EXPECT_EQ(column("typeof(Content)"), QLatin1String(c.contentType));
    // Worked: InsertClipboardImage sends neither column, so Modified and Lock read 7; the two
    // shots send Modified only, so it reads 1 and Lock reads 7.
    EXPECT_EQ(column("Modified"), c.sendsModified ? QStringLiteral("1") : QStringLiteral("7"));
    EXPECT_EQ(column("FormatList"), row.FormatList);
    EXPECT_EQ(column("Lock"), c.sendsLock ? QStringLiteral("1") : QStringLiteral("7"));
}

INSTANTIATE_TEST_SUITE_P(
    EveryInsert, InsertColumnsTest,
    ::testing::Values(InsertCase{"InsertClip",
                                 [](ClipDatabase& db, const ClipRow& row) {
                                     return db.InsertClip(row, QStringLiteral("content"));
                                 },
                                 "text", true, true},
                      InsertCase{"InsertClipboardImage",
                                 [](ClipDatabase& db, const ClipRow& row) {
                                     return db.InsertClipboardImage(row, SampleBmp());
                                 },
                                 "blob", false, false},
                      InsertCase{"InsertFullScreenShot",
                                 [](ClipDatabase& db, const ClipRow& row) {
                                     return db.InsertFullScreenShot(row, SampleBmp());
                                 },
                                 "blob", true, false},
                      InsertCase{"InsertRegionShot",
                                 [](ClipDatabase& db, const ClipRow& row) {
                                     return db.InsertRegionShot(row, SampleBmp());
                                 },
                                 "blob", true, false}),
    [](const ::testing::TestParamInfo<InsertCase>& info) { return std::string(info.param.name); });

TEST_F(StoreTest, EmptyValuesKeepTheirKindNeverNull) {
    const QString path = Make(ShippedSchema());
    ClipDatabase db = ClipDatabase::OpenClipDatabase(path);
    RawConnection raw(path);

    // A default ClipRow and a null QString: every text column must still come back as text, so
    // empty strings are bound and never NULL.
    const qint64 emptyClip = db.InsertClip(ClipRow{}, QString());
    EXPECT_EQ(
        raw.text(QStringLiteral("select typeof(Title) || typeof(Source) || "
                                "typeof(TimeStamp) || typeof(Content) || typeof(FormatList)") +
                 Where(emptyClip)),
        QStringLiteral("texttexttexttexttext"));

    // After content "" and a null title, Size is 0, the length of the empty content.
    db.UpdateClipContent(emptyClip, QStringLiteral(""));
    db.UpdateClipTitle(emptyClip, QString());
    EXPECT_EQ(raw.text(QStringLiteral("select typeof(Content) || typeof(Title) || Size") +
                       Where(emptyClip)),
              QStringLiteral("texttext0"));

    // An empty QByteArray is stored as a zero-length blob, not as NULL.
    const qint64 emptyImage = db.InsertClipboardImage(ClipRow{}, QByteArray());
    EXPECT_EQ(
        raw.text(QStringLiteral("select typeof(Content) || length(Content)") + Where(emptyImage)),
        QStringLiteral("blob0"));
}

TEST_F(StoreTest, ContentRoundTripsAsUtf16TextAndAsBytes) {
    const QString path = Make(ShippedSchema());
    ClipDatabase db = ClipDatabase::OpenClipDatabase(path);
    RawConnection raw(path);
    // CR LF, tab, a dash, Hangul and an emoji cover line ends, multi-byte characters and a
    // surrogate pair.
    const QString text = QStringLiteral("Zeile 1\r\n\tline 2 — 한글 😀");
    const QByteArray bmp = SampleBmp(4096);

    const qint64 textId = db.InsertClip(SampleRow(kTextClip), text);
    const qint64 imageId = db.InsertClipboardImage(SampleRow(kImageClip), bmp);

    // Another program reading the file as UTF-8 sees the same characters.
    EXPECT_EQ(raw.text(QStringLiteral("select Content") + Where(textId)), text);
    EXPECT_EQ(db.ReadClipContent(textId, kTextClip).text, text);
    EXPECT_EQ(db.ReadClipContent(imageId, kImageClip).bytes, bmp);
    // hex() of the stored blob equals the bytes written, upper case as SQLite prints it, so all
    // 4096 bytes arrived unchanged.
    EXPECT_EQ(raw.text(QStringLiteral("select hex(Content)") + Where(imageId)),
              QString::fromLatin1(bmp.toHex().toUpper()));

    // Worked: "x😀" is three UTF-16 units, x plus a surrogate pair, so the update below stores Size
    // 3 and sets Modified to 1.
    const QString edited = QStringLiteral("x😀");
    db.UpdateClipContent(textId, edited);
    EXPECT_EQ(db.ReadClipContent(textId, kTextClip).text, edited);
    EXPECT_EQ(raw.text(QStringLiteral("select Size || ',' || Modified") + Where(textId)),
              QStringLiteral("3,1"));

    // imageId + 1 names no row; both kinds come back with empty text and empty bytes instead of
    // throwing.
    const ClipContent missingText = db.ReadClipContent(imageId + 1, kTextClip);
    const ClipContent missingImage = db.ReadClipContent(imageId + 1, kImageClip);
    EXPECT_TRUE(missingText.text.isEmpty() && missingText.bytes.isEmpty());
    EXPECT_TRUE(missingImage.text.isEmpty() && missingImage.bytes.isEmpty());
}

// A read that follows an insert at once hands back what was inserted; any statement in
// between, or a read of another clip, sends the next read to the file again.
TEST_F(StoreTest, ReadRightAfterAnInsertGivesTheInsertedContent) {
    const QString path = Make(ShippedSchema());
    ClipDatabase db = ClipDatabase::OpenClipDatabase(path);
    RawConnection raw(path);
    const QString text = QStringLiteral("inserted 😀");
    const QByteArray bmp = SampleBmp(300);

    const qint64 textId = db.InsertClip(SampleRow(kTextClip), text);
    // The raw change lands between insert and read: the first read still gives the inserted text
    // and only the second sees 'changed'.
    raw.exec(QStringLiteral("update ClipsData set Content = 'changed' where ID = ") +
             QString::number(textId));
    EXPECT_EQ(db.ReadClipContent(textId, kTextClip).text, text);
    EXPECT_EQ(db.ReadClipContent(textId, kTextClip).text, QStringLiteral("changed"));

    const qint64 imageId = db.InsertClipboardImage(SampleRow(kImageClip), bmp);
    EXPECT_EQ(db.ReadClipContent(imageId, kImageClip).bytes, bmp);
    const qint64 shotId = db.InsertFullScreenShot(SampleRow(kImageClip), bmp);
    raw.exec(QStringLiteral("update ClipsData set Content = x'424D00' where ID = ") +
             QString::number(shotId));
    // A statement between the shot's insert and its read sends that read to the file, which holds
    // the three bytes written raw.
    db.UpdateClipLock(textId, true);
    EXPECT_EQ(db.ReadClipContent(shotId, kImageClip).bytes, QByteArray("BM\0", 3));

    const qint64 otherId = db.InsertRegionShot(SampleRow(kImageClip), bmp);
    raw.exec(QStringLiteral("update ClipsData set Content = x'424D01' where ID = ") +
             QString::number(otherId));
    // Reading another clip also ends the shortcut, so the region shot's read then gives the raw
    // value, not the inserted bytes.
    EXPECT_EQ(db.ReadClipContent(textId, kTextClip).text, QStringLiteral("changed"));
    EXPECT_EQ(db.ReadClipContent(otherId, kImageClip).bytes, QByteArray("BM\1", 3));
    // Read as the other kind, the clip comes from the file, as the statement would give it.
    const qint64 asBytesId = db.InsertClip(SampleRow(kTextClip), QStringLiteral("ab"));
    // Worked: "ab" comes back as a, 0, b, 0, its UTF-16 units with the low byte first.
    EXPECT_EQ(db.ReadClipContent(asBytesId, kImageClip).bytes, QByteArray("a\0b\0", 4));
}

// --- Loading ------------------------------------------------------------------------------

TEST_F(StoreTest, LoadAllClipsMapsColumnsInIdOrderAndReadsNullAsZeroOrEmpty) {
    // No defaults, so any column an insert leaves out stays NULL, which the loader must turn into
    // 0 or empty.
    const QString path = Make(QString::fromLatin1(kNoDefaultsSchema));
    ClipDatabase db = ClipDatabase::OpenClipDatabase(path);
    std::vector<ClipRow> loaded;
    db.LoadAllClips([&](ClipRow&& row) { loaded.push_back(std::move(row)); });
    EXPECT_TRUE(loaded.empty());

    RawConnection raw(path);
    // Row 9 fills every column and row 4 only its ID; the image inserted next gets ID 10, one past
    // the highest.
    raw.exec(QStringLiteral(
        "insert into ClipsData values (9, 1, 'plain', 'T', 'S', 5, 'when', 'hello', 1, 'F', 1);"
        "insert into ClipsData (ID) values (4);"));
    const qint64 image = db.InsertClipboardImage(SampleRow(kImageClip), SampleBmp());
    // Precondition: the image row really holds NULL in Modified and Lock, so the zeros checked
    // below come from the loader.
    ASSERT_EQ(raw.text(QStringLiteral("select typeof(Modified) || typeof(Lock)") + Where(image)),
              QStringLiteral("nullnull"));

    db.LoadAllClips([&](ClipRow&& row) { loaded.push_back(std::move(row)); });

    // Rows arrive in ID order, 4, 9 and then the image, though 9 was inserted first.
    ASSERT_EQ(loaded.size(), 3u);
    EXPECT_EQ(loaded[0].ID, 4);
    EXPECT_EQ(loaded[1].ID, 9);
    EXPECT_EQ(loaded[2].ID, image);
    const ClipRow& full = loaded[1];
    EXPECT_EQ(full.DataFormat, 1);
    // FType is filled from the Type column.
    EXPECT_EQ(full.FType, QStringLiteral("plain"));
    EXPECT_EQ(full.Title, QStringLiteral("T"));
    EXPECT_EQ(full.Source, QStringLiteral("S"));
    EXPECT_EQ(full.Size, 5);
    EXPECT_EQ(full.TimeStamp, QStringLiteral("when"));
    EXPECT_EQ(full.Modified, 1);
    EXPECT_EQ(full.FormatList, QStringLiteral("F"));
    EXPECT_EQ(full.Lock, 1);
    const ClipRow& bare = loaded[0];
    EXPECT_EQ(bare.DataFormat, 0);
    EXPECT_TRUE(bare.FType.isEmpty() && bare.Title.isEmpty() && bare.Source.isEmpty() &&
                bare.TimeStamp.isEmpty() && bare.FormatList.isEmpty());
    EXPECT_EQ(bare.Size, 0);
    EXPECT_EQ(bare.Modified, 0);
    EXPECT_EQ(bare.Lock, 0);
    EXPECT_EQ(loaded[2].Modified, 0);
    EXPECT_EQ(loaded[2].Lock, 0);
    EXPECT_EQ(loaded[2].Title, SampleRow(kImageClip).Title);
}

TEST_F(StoreTest, LoadAllClipsKeepsRowsHandedOverWhenTheCallerThrows) {
    ClipDatabase db = Open(ShippedSchema());
    db.InsertClip(SampleRow(kTextClip), QStringLiteral("a"));
    db.InsertClip(SampleRow(kTextClip), QStringLiteral("b"));

    std::vector<qint64> ids;
    // The callback keeps the first row and throws; the exception must leave LoadAllClips as the
    // same std::runtime_error.
    EXPECT_THROW(db.LoadAllClips([&](ClipRow&& row) {
        ids.push_back(row.ID);
        throw std::runtime_error("list full");
    }),
                 std::runtime_error);

    // Only row 1 was handed over before the throw.
    EXPECT_EQ(ids, std::vector<qint64>{1});
    // No prepared statement is left on the connection, so the select was finalized on the way out.
    EXPECT_EQ(sqlite3_next_stmt(db.nativeHandle(), nullptr), nullptr) << "statement left open";
    // The connection still writes afterwards: the third row gets ID 3.
    EXPECT_EQ(db.InsertClip(SampleRow(kTextClip), QStringLiteral("c")), 3);
}

// --- IDs, deletion and clear-all ------------------------------------------------------------

TEST_F(StoreTest, NewIdIsTheAssignedOneAfterHighestIdsWereDeleted) {
    // The first connection closes at the end of the block, so the next open starts from the file
    // alone.
    const QString path = Make(ShippedSchema());
    {
        ClipDatabase db = ClipDatabase::OpenClipDatabase(path);
        for (int i = 0; i < 3; ++i) {
            db.InsertClip(SampleRow(kTextClip), QStringLiteral("old"));
        }
        // Deleting the two highest IDs leaves only row 1; with AUTOINCREMENT the next ID is still
        // 4, not 2.
        db.DeleteClip(3);
        db.DeleteClip(2);
    }
    ClipDatabase db = ClipDatabase::OpenClipDatabase(path);
    RawConnection raw(path);
    ClipRow row = SampleRow(kTextClip);
    // Lock starts at 0 so that UpdateClipLock(true) below makes a visible change.
    row.Lock = 0;

    const qint64 id = db.InsertClip(row, QStringLiteral("new"));

    ASSERT_EQ(id, 4);
    EXPECT_EQ(db.ReadClipContent(id, kTextClip).text, QStringLiteral("new"));
    db.UpdateClipContent(id, QStringLiteral("edited"));
    db.UpdateClipTitle(id, QStringLiteral("renamed"));
    db.UpdateClipLock(id, true);
    EXPECT_EQ(raw.text(QStringLiteral("select Content || Title || Lock") + Where(id)),
              QStringLiteral("editedrenamed1"));
    // The check on row 1 below shows these updates touched only their own ID.
    db.RestoreClipTitle(id, QStringLiteral("original"));
    db.UpdateClipLock(id, false);
    EXPECT_EQ(raw.text(QStringLiteral("select Title || Lock") + Where(id)),
              QStringLiteral("original0"));
    EXPECT_EQ(raw.text(QStringLiteral("select Content || Title || Lock") + Where(1)),
              QStringLiteral("old") + SampleRow(kTextClip).Title + QStringLiteral("1"));

    db.DeleteClip(id);
    // DeleteClip removes only the given ID: of rows 1 and 4, one remains.
    EXPECT_EQ(raw.integer(QStringLiteral("select count(*) from ClipsData")), 1);
}

class DeleteAllTest : public StoreTest, public ::testing::WithParamInterface<bool> {};

// Also with double-quoted string literals refused, as some SQLite builds do.
TEST_P(DeleteAllTest, EmptiesCompactsAndRestartsNumbering) {
    const QString path = Make(ShippedSchema());
    ClipDatabase db = ClipDatabase::OpenClipDatabase(path);
    // true lets this connection accept double-quoted strings as literals in DML, false refuses
    // them; the rest of the test expects the same result either way.
    ASSERT_EQ(
        sqlite3_db_config(db.nativeHandle(), SQLITE_DBCONFIG_DQS_DML, GetParam() ? 1 : 0, nullptr),
        SQLITE_OK);
    ClipRow locked = SampleRow(kImageClip);
    for (int i = 0; i < 4; ++i) {
        // Four 64 KiB shots make the file large enough that a compaction shows plainly in its
        // size.
        db.InsertFullScreenShot(locked, SampleBmp(64 * 1024));
    }
    // A locked row is cleared too: the count below must reach zero.
    db.UpdateClipLock(2, true);
    const qint64 sizeBefore = QFileInfo(path).size();

    db.DeleteAllClipRows();

    RawConnection raw(path);
    EXPECT_EQ(raw.integer(QStringLiteral("select count(*) from ClipsData")), 0);
    // A free list of 0 pages shows VACUUM ran after the delete.
    EXPECT_EQ(raw.integer(QStringLiteral("pragma freelist_count")), 0);
    // Under a quarter of the size before: the four 64 KiB shots are gone and their pages given
    // back.
    EXPECT_LT(QFileInfo(path).size(), sizeBefore / 4);
    // ID 1 on the next insert shows the sequence row was set back to 0.
    EXPECT_EQ(db.InsertClip(SampleRow(kTextClip), QString()), 1);
}

INSTANTIATE_TEST_SUITE_P(DoubleQuotedStrings, DeleteAllTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Accepted" : "Refused");
                         });

TEST_F(StoreTest, DeleteAllWithoutSequenceTableFailsAfterDeletingAndCompacting) {
    const QString path = Make(QString::fromLatin1(kNoAutoincrementSchema));
    ClipDatabase db = ClipDatabase::OpenClipDatabase(path);
    for (int i = 0; i < 4; ++i) {
        db.InsertClipboardImage(SampleRow(kImageClip), SampleBmp(64 * 1024));
    }

    try {
        // The three statements run in order, so the delete and VACUUM are done when the sequence
        // update fails.
        db.DeleteAllClipRows();
        ADD_FAILURE() << "no error without sqlite_sequence";
    } catch (const StoreError& error) {
        EXPECT_EQ(error.code(), SQLITE_ERROR);
        EXPECT_EQ(error.message(), QStringLiteral("no such table: sqlite_sequence"));
    }

    RawConnection raw(path);
    EXPECT_EQ(raw.integer(QStringLiteral("select count(*) from ClipsData")), 0);
    EXPECT_EQ(raw.integer(QStringLiteral("pragma freelist_count")), 0);
    // Fewer than 4 pages: the images are gone and the file compacted despite the error.
    EXPECT_LT(raw.integer(QStringLiteral("pragma page_count")), 4);
}

// --- Opening and failures -------------------------------------------------------------------

// Relative names resolve in the test's own folder, so a file made by mistake would show there.
class OpenFailureTest : public ::testing::TestWithParam<const char*> {
  protected:
    // Moves the working directory into the temporary folder; TearDown moves it back so later tests
    // resolve names as before.
    void SetUp() override {
        previous_ = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(dir_.path()));
    }
    void TearDown() override { QDir::setCurrent(previous_); }

    QTemporaryDir dir_;
    QString previous_;
};

TEST_P(OpenFailureTest, ThrowsAndCreatesNoFile) {
    try {
        // No name here points at an existing file; the open must refuse it instead of creating
        // one.
        ClipDatabase::OpenClipDatabase(QString::fromUtf8(GetParam()));
        ADD_FAILURE() << "opened " << GetParam();
    } catch (const StoreError& error) {
        EXPECT_EQ(error.code(), SQLITE_CANTOPEN);
        EXPECT_EQ(error.message(), QStringLiteral("unable to open database file"));
        EXPECT_STREQ(error.what(), "unable to open database file");
    }
    // Hidden entries count too, so a journal or other side file left by the open would fail the
    // test.
    EXPECT_TRUE(QDir(dir_.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

// Besides plain missing paths, the empty name, ":memory:" and the URI form are each expected to
// fail with SQLITE_CANTOPEN.
INSTANTIATE_TEST_SUITE_P(Names, OpenFailureTest,
                         ::testing::Values("ClipsData.db", "sub/ClipsData.db", "",
                                           ":memory:", "file:ClipsData.db?mode=rwc"));

struct BadFileCase {
    const char* name;
    // Makes the file in the given folder and returns its path; code and message are what every
    // operation must then report.
    QString (*make)(const QTemporaryDir&);
    int code;
    const char* message;
};

void PrintTo(const BadFileCase& c, std::ostream* os) {
    *os << c.name;
}

class BadFileTest : public ::testing::TestWithParam<BadFileCase> {
  protected:
    QTemporaryDir dir_;
};

// The file opens; every statement then fails with SQLite's own code and text.
TEST_P(BadFileTest, EveryStatementFailsWithSqlitesMessage) {
    // The open succeeds on both files; the failures come only with the statements.
    ClipDatabase db = ClipDatabase::OpenClipDatabase(GetParam().make(dir_));
    const std::vector<std::function<void()>> operations = {
        [&] { db.LoadAllClips([](ClipRow&&) {}); },
        [&] { db.CheckClipTable(); },
        [&] { db.ReadClipContent(1, kTextClip); },
        [&] { db.InsertClip(SampleRow(kTextClip), QStringLiteral("x")); },
        [&] { db.DeleteAllClipRows(); },
    };
    // Each operation is tried on its own, so one that does not fail is named by its index and the
    // rest still run.
    for (std::size_t i = 0; i < operations.size(); ++i) {
        try {
            operations[i]();
            ADD_FAILURE() << "operation " << i << " did not fail";
        } catch (const StoreError& error) {
            EXPECT_EQ(error.code(), GetParam().code) << "operation " << i;
            EXPECT_EQ(error.message(), QString::fromUtf8(GetParam().message)) << "operation " << i;
            // what() carries the same text as message().
            EXPECT_STREQ(error.what(), GetParam().message);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadFileTest,
    ::testing::Values(BadFileCase{"NotADatabase",
                                  [](const QTemporaryDir& dir) {
                                      QFile file(dir.filePath(QStringLiteral("ClipsData.db")));
                                      // A short write throws, so the test never runs on a
                                      // half-written file.
                                      if (!file.open(QIODevice::WriteOnly) ||
                                          file.write(QByteArray(4096, 'q')) != 4096) {
                                          throw std::runtime_error("cannot write test file");
                                      }
                                      return file.fileName();
                                  },
                                  SQLITE_NOTADB, "file is not a database"},
                      BadFileCase{"WithoutClipTable",
                                  [](const QTemporaryDir& dir) {
                                      return MakeDatabase(
                                          dir, QStringLiteral("ClipsData.db"),
                                          QStringLiteral("CREATE TABLE Other (x);"));
                                  },
                                  SQLITE_ERROR, "no such table: ClipsData"}),
    [](const ::testing::TestParamInfo<BadFileCase>& info) { return std::string(info.param.name); });

TEST_F(StoreTest, ClosedOrMovedFromConnectionThrowsInsteadOfCrashing) {
    const QString path = Make(ShippedSchema());
    ClipDatabase db = ClipDatabase::OpenClipDatabase(path);
    // Moving leaves db without a handle, while the new owner keeps working and gives the first row
    // ID 1.
    ClipDatabase other = std::move(db);
    EXPECT_FALSE(db.isOpen());
    EXPECT_EQ(db.nativeHandle(), nullptr);
    EXPECT_EQ(other.InsertClip(SampleRow(kTextClip), QStringLiteral("x")), 1);

    // A moved-from object can take a fresh connection by assignment and be used again.
    db = ClipDatabase::OpenClipDatabase(path);
    EXPECT_EQ(db.ReadClipContent(1, kTextClip).text, QStringLiteral("x"));
    other.Close();
    // A second Close on a closed connection is expected not to throw.
    other.Close();
    EXPECT_FALSE(other.isOpen());
    try {
        other.DeleteClip(1);
        ADD_FAILURE() << "a closed connection ran a statement";
    } catch (const StoreError& error) {
        // SQLITE_MISUSE, and the count of 1 checked below shows the delete never reached the file.
        EXPECT_EQ(error.code(), SQLITE_MISUSE);
    }
    EXPECT_THROW(other.LoadAllClips([](ClipRow&&) {}), StoreError);
    EXPECT_EQ(RawConnection(path).integer(QStringLiteral("select count(*) from ClipsData")), 1);
}

// --- Busy retry -----------------------------------------------------------------------------

// Counts the busy answers the store's connection meets. Returning 0 lets SQLite answer
// SQLITE_BUSY at once, as it does with no handler, so each count is one step that was refused.
struct BusyCounter {
    // Number of times SQLite has called the handler on this connection.
    int count = 0;
    // Optional; called with the running count from inside the handler, on the thread whose
    // statement is waiting.
    std::function<void(int)> onBusy;

    // SQLite keeps this object's address as the handler's context, so the counter must outlive
    // every statement run on that connection.
    void InstallOn(sqlite3* connection) {
        sqlite3_busy_handler(
            connection,
            [](void* self, int) {
                auto* counter = static_cast<BusyCounter*>(self);
                ++counter->count;
                if (counter->onBusy) {
                    counter->onBusy(counter->count);
                }
                return 0;
            },
            this);
    }
};

TEST_F(StoreTest, ShortLockHeldByAnotherConnectionIsOutlasted) {
    const QString path = Make(ShippedSchema());
    ClipDatabase db = ClipDatabase::OpenClipDatabase(path);

    // Another connection, on a thread of its own, holds the write lock until asked to let go;
    // the store asks on its third refused step and waits until the lock is gone.
    std::mutex mutex;
    std::condition_variable changed;
    bool held = false;
    bool releaseRequested = false;
    bool released = false;
    // BEGIN IMMEDIATE takes the write lock at once, so the store's insert is refused until the
    // rollback.
    std::thread holder([&] {
        RawConnection other(path);
        other.exec(QStringLiteral("BEGIN IMMEDIATE"));
        std::unique_lock lock(mutex);
        held = true;
        changed.notify_all();
        changed.wait(lock, [&] { return releaseRequested; });
        other.exec(QStringLiteral("ROLLBACK"));
        released = true;
        changed.notify_all();
    });
    {
        std::unique_lock lock(mutex);
        // The store must not start before the lock is held, or the count would not reach 3.
        changed.wait(lock, [&] { return held; });
    }
    BusyCounter busy;
    busy.onBusy = [&](int count) {
        if (count == 3) {
            std::unique_lock lock(mutex);
            releaseRequested = true;
            changed.notify_all();
            // Waiting inside the handler until the rollback is done means the store's fourth step
            // finds the file free.
            changed.wait(lock, [&] { return released; });
        }
    };
    busy.InstallOn(db.nativeHandle());

    qint64 id = 0;
    EXPECT_NO_THROW(id = db.InsertClip(SampleRow(kTextClip), QStringLiteral("waited")));
    holder.join();

    // Exactly three refusals: the fourth step went through, so the store retried past each busy
    // answer on its own.
    EXPECT_EQ(busy.count, 3);
    EXPECT_EQ(db.ReadClipContent(id, kTextClip).text, QStringLiteral("waited"));
}

struct LockedCase {
    const char* name;
    std::function<void(ClipDatabase&)> run;
};

void PrintTo(const LockedCase& c, std::ostream* os) {
    *os << c.name;
}

class LongLockTest : public StoreTest, public ::testing::WithParamInterface<LockedCase> {};

TEST_P(LongLockTest, FailsBusyAfterEightStepsAndWritesNothing) {
    const QString path = Make(ShippedSchema());
    ClipDatabase db = ClipDatabase::OpenClipDatabase(path);
    db.InsertClip(SampleRow(kTextClip), QStringLiteral("before"));
    RawConnection raw(path);
    // One string with each row's ID, content, size, title, lock and modified, followed by the
    // sequence value, so any change made under the lock would show.
    const QString snapshot = QStringLiteral(
        "select group_concat(ID || Content || Size || Title || Lock || Modified, '|') || "
        "(select group_concat(seq) from sqlite_sequence) from ClipsData");
    const QString before = raw.text(snapshot);
    BusyCounter busy;
    busy.InstallOn(db.nativeHandle());

    RawConnection other(path);
    // An exclusive lock on another connection refuses reads as well as writes, so LoadAllClips
    // fails too.
    other.exec(QStringLiteral("BEGIN EXCLUSIVE"));
    const auto start = std::chrono::steady_clock::now();
    try {
        GetParam().run(db);
        ADD_FAILURE() << "ran while another connection held the database";
    } catch (const StoreError& error) {
        EXPECT_EQ(error.code(), SQLITE_BUSY);
        EXPECT_EQ(error.message(), QStringLiteral("database is locked"));
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;
    other.exec(QStringLiteral("ROLLBACK"));

    // Eight refused steps and then SQLITE_BUSY: the store gives up after its eighth attempt.
    EXPECT_EQ(busy.count, 8);
    EXPECT_GE(elapsed, std::chrono::milliseconds(70)) << "seven 10 ms waits between eight steps";
    EXPECT_EQ(raw.text(snapshot), before);
    // The store's connection is back in autocommit, so the failed operation left no transaction
    // open.
    EXPECT_NE(sqlite3_get_autocommit(db.nativeHandle()), 0) << "transaction left open";
    // Once the lock is gone the same connection reads the untouched row.
    EXPECT_EQ(db.ReadClipContent(1, kTextClip).text, QStringLiteral("before"));
}

INSTANTIATE_TEST_SUITE_P(
    Operations, LongLockTest,
    ::testing::Values(
        LockedCase{"InsertClip",
                   [](ClipDatabase& db) { db.InsertClip(SampleRow(kTextClip), QString()); }},
        LockedCase{"UpdateClipContent",
                   [](ClipDatabase& db) { db.UpdateClipContent(1, QStringLiteral("after")); }},
        LockedCase{"UpdateClipLock", [](ClipDatabase& db) { db.UpdateClipLock(1, false); }},
        LockedCase{"DeleteAllClipRows", [](ClipDatabase& db) { db.DeleteAllClipRows(); }},
        LockedCase{"LoadAllClips",
                   [](ClipDatabase& db) {
                       // Must fail before any row is handed over; a row here would mean the read
                       // ran under the exclusive lock.
                       db.LoadAllClips([](ClipRow&&) { ADD_FAILURE() << "row read under lock"; });
                   }}),
    [](const ::testing::TestParamInfo<LockedCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillet::store
