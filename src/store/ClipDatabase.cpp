#include "store/ClipDatabase.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <chrono>
#include <thread>
#include <utility>

#include "store/SharedTexts.h"
#include "store/Statement.h"
#include "store/StoreError.h"

namespace quillet::store {

namespace {

constexpr char16_t kLoadAllClips[] =
    u"Select ID, DataFormat, Type, Title, Source, Size, TimeStamp, Modified, FormatList, Lock "
    u"from ClipsData;";
constexpr char16_t kReadClipContent[] = u"Select Content from ClipsData where ID = ?;";
constexpr char16_t kInsertClip[] =
    u"insert into ClipsData (DataFormat, Title, Source, Size, TimeStamp, Content, Modified, "
    u"FormatList, Lock) Values(?, ?, ?, ?, ?, ?, ?, ?, ?);";
constexpr char16_t kInsertClipboardImage[] =
    u"insert into ClipsData (DataFormat, Title, Source, Size, TimeStamp, Content, FormatList) "
    u"Values(?, ?, ?, ?, ?, ?, ?);";
constexpr char16_t kInsertFullScreenShot[] =
    u"insert into ClipsData (DataFormat, Title, Source, Size, TimeStamp, Content, Modified, "
    u"FormatList) Values(?, ?, ? , ?, ?, ?, ?, ?);";
constexpr char16_t kInsertRegionShot[] =
    u"insert into ClipsData (DataFormat, Title, Source, Size, TimeStamp, Content, Modified, "
    u"FormatList) Values(?, ?, ?, ?, ?, ?, ?, ?);";
constexpr char16_t kUpdateClipContent[] =
    u"update ClipsData set Content = ? ,size = ?, Modified = ? where ID = ?;";
constexpr char16_t kUpdateClipTitle[] = u"update ClipsData set Title = ? where ID = ?;";
constexpr char16_t kRestoreClipTitle[] = u"update ClipsData set Title = ?  where ID = ?;";
constexpr char16_t kUpdateClipLock[] = u"update ClipsData set Lock = ? where ID = ?;";
constexpr char16_t kDeleteClip[] = u"Delete from ClipsData where ID = ?;";
constexpr char16_t kDeleteAllRows[] = u"delete from ClipsData;";
constexpr char16_t kVacuum[] = u"VACUUM;";
constexpr char16_t kResetSequence[] = u"update sqlite_sequence set seq=0 where name=\"ClipsData\"";
constexpr char16_t kResetSequenceSingleQuoted[] =
    u"update sqlite_sequence set seq=0 where name='ClipsData'";
constexpr char16_t kCheckClipTable[] = u"Select * from ClipsData;";

// The sequence reset writes its string in double quotes, which SQLite reads as a string only
// while double-quoted strings are allowed in DML. A build with SQLITE_DQS=0, or a connection
// that turned them off, would read "ClipsData" as a column and refuse the statement.
bool AcceptsDoubleQuotedStrings(sqlite3* connection) {
    int enabled = 1;
    if (sqlite3_db_config(connection, SQLITE_DBCONFIG_DQS_DML, -1, &enabled) != SQLITE_OK) {
        return true;  // a SQLite that cannot tell predates the switch and always allows them
    }
    return enabled != 0;
}

// Columns 1 to 5, the same in every insert.
void BindLeadingColumns(Statement& statement, const ClipRow& row) {
    statement.bindInt(1, row.DataFormat);
    statement.bindText(2, row.Title);
    statement.bindText(3, row.Source);
    statement.bindInt(4, row.Size);
    statement.bindText(5, row.TimeStamp);
}

qint64 RunInsert(sqlite3* connection, Statement& statement) {
    statement.step();
    // Read right after the step, before any other statement runs on this connection.
    return sqlite3_last_insert_rowid(connection);
}

}  // namespace

ClipDatabase ClipDatabase::OpenClipDatabase(const QString& path) {
    if (path.isEmpty()) {
        // SQLite would open a private temporary database for an empty name.
        throw StoreError::FromConnection(nullptr, SQLITE_CANTOPEN);
    }
    // A name starting with '/' is always a file: this SQLite build reads names starting with
    // "file:" as URIs, and ":memory:" as an in-memory database. QFileInfo would not do, as it
    // takes ":memory:" for an absolute Qt resource path.
    const QString absolute = path.startsWith(u'/') ? path : QDir::currentPath() + u'/' + path;
    const QByteArray fileName = QFile::encodeName(absolute);
    sqlite3* connection = nullptr;
    const int resultCode =
        sqlite3_open_v2(fileName.constData(), &connection, SQLITE_OPEN_READWRITE, nullptr);
    if (resultCode != SQLITE_OK) {
        // SQLite hands out a connection even when the open fails; it must be closed.
        StoreError error = StoreError::FromConnection(connection, resultCode);
        sqlite3_close_v2(connection);
        throw error;
    }
    return ClipDatabase(connection);
}

ClipDatabase::ClipDatabase(ClipDatabase&& other) noexcept
    : connection_(std::exchange(other.connection_, nullptr)),
      inserted_(std::exchange(other.inserted_, std::nullopt)) {}

ClipDatabase& ClipDatabase::operator=(ClipDatabase&& other) noexcept {
    if (this != &other) {
        Close();
        connection_ = std::exchange(other.connection_, nullptr);
        inserted_ = std::exchange(other.inserted_, std::nullopt);
    }
    return *this;
}

ClipDatabase::~ClipDatabase() {
    Close();
}

void ClipDatabase::Close() {
    // close_v2 also releases a connection whose statement is still alive (Close called from
    // inside LoadAllClips' callback): the handle goes once that statement is finalised.
    sqlite3_close_v2(std::exchange(connection_, nullptr));
    inserted_.reset();
}

sqlite3* ClipDatabase::connection() {
    inserted_.reset();
    if (connection_ == nullptr) {
        // A failed switch to another file leaves the connection closed; statements must fail
        // as store errors rather than reach SQLite with no connection.
        throw StoreError(SQLITE_MISUSE, QStringLiteral("The clip database is not open."));
    }
    return connection_;
}

void ClipDatabase::LoadAllClips(const std::function<void(ClipRow&&)>& append) {
    Statement statement(connection(), kLoadAllClips);
    // Type, Source and FormatList repeat from clip to clip (one program, one set of formats);
    // sharing them keeps a large list small.
    SharedTexts shared;
    while (statement.step()) {
        ClipRow row;
        row.ID = statement.columnInt64(0);
        row.DataFormat = statement.columnInt(1);
        row.FType = shared.get(statement.columnTextView(2));
        row.Title = statement.columnText(3);
        row.Source = shared.get(statement.columnTextView(4));
        row.Size = statement.columnInt(5);
        row.TimeStamp = statement.columnText(6);
        row.Modified = statement.columnInt(7);
        row.FormatList = shared.get(statement.columnTextView(8));
        row.Lock = statement.columnInt(9);
        append(std::move(row));
    }
}

void ClipDatabase::rememberInserted(qint64 id, bool image, ClipContent content) {
    inserted_ = Inserted{id, image, std::move(content)};
}

ClipContent ClipDatabase::ReadClipContent(qint64 id, qint32 dataFormat) {
    // Read the way the statement below would read it: bytes for an image clip, else text.
    if (inserted_ && inserted_->id == id && inserted_->image == (dataFormat == kImageClip)) {
        ClipContent content = std::move(inserted_->content);
        inserted_.reset();
        return content;
    }
    Statement statement(connection(), kReadClipContent);
    statement.bindInt64(1, id);
    ClipContent content;
    if (statement.step()) {
        if (dataFormat == kImageClip) {
            content.bytes = statement.columnBlob(0);
        } else {
            content.text = statement.columnText(0);
        }
    }
    return content;
}

ClipContentReader ClipDatabase::OpenContentReader() {
    return ClipContentReader(connection(), kReadClipContent);
}

qint64 ClipDatabase::InsertClip(const ClipRow& row, const QString& content) {
    Statement statement(connection(), kInsertClip);
    BindLeadingColumns(statement, row);
    statement.bindTextWithoutCopy(6, content);
    statement.bindInt(7, row.Modified);
    statement.bindText(8, row.FormatList);
    statement.bindInt(9, row.Lock);
    const qint64 id = RunInsert(connection_, statement);
    rememberInserted(id, false, {content, {}});
    return id;
}

qint64 ClipDatabase::InsertClipboardImage(const ClipRow& row, const QByteArray& bmp) {
    Statement statement(connection(), kInsertClipboardImage);
    BindLeadingColumns(statement, row);
    statement.bindBlob(6, bmp);
    statement.bindText(7, row.FormatList);
    const qint64 id = RunInsert(connection_, statement);
    rememberInserted(id, true, {{}, bmp});
    return id;
}

qint64 ClipDatabase::InsertFullScreenShot(const ClipRow& row, const QByteArray& bmp) {
    return InsertScreenShot(kInsertFullScreenShot, row, bmp);
}

qint64 ClipDatabase::InsertRegionShot(const ClipRow& row, const QByteArray& bmp) {
    return InsertScreenShot(kInsertRegionShot, row, bmp);
}

qint64 ClipDatabase::InsertScreenShot(const char16_t* sql, const ClipRow& row,
                                      const QByteArray& bmp) {
    Statement statement(connection(), sql);
    BindLeadingColumns(statement, row);
    statement.bindBlob(6, bmp);
    statement.bindInt(7, row.Modified);
    statement.bindText(8, row.FormatList);
    const qint64 id = RunInsert(connection_, statement);
    rememberInserted(id, true, {{}, bmp});
    return id;
}

void ClipDatabase::UpdateClipContent(qint64 id, const QString& text) {
    Statement statement(connection(), kUpdateClipContent);
    statement.bindTextWithoutCopy(1, text);
    // The text is bound first: one too long for an int is refused there (SQLITE_TOOBIG, the
    // limit is 1e9 bytes), so the narrowing below never cuts a length.
    statement.bindInt(2, static_cast<qint32>(text.size()));
    statement.bindInt(3, 1);
    statement.bindInt64(4, id);
    statement.step();
}

void ClipDatabase::UpdateClipTitle(qint64 id, const QString& title) {
    SetTitle(kUpdateClipTitle, id, title);
}

void ClipDatabase::RestoreClipTitle(qint64 id, const QString& title) {
    SetTitle(kRestoreClipTitle, id, title);
}

void ClipDatabase::SetTitle(const char16_t* sql, qint64 id, const QString& title) {
    Statement statement(connection(), sql);
    statement.bindText(1, title);
    statement.bindInt64(2, id);
    statement.step();
}

void ClipDatabase::UpdateClipLock(qint64 id, bool locked) {
    Statement statement(connection(), kUpdateClipLock);
    statement.bindInt(1, locked ? 1 : 0);
    statement.bindInt64(2, id);
    statement.step();
}

void ClipDatabase::DeleteClip(qint64 id) {
    Statement statement(connection(), kDeleteClip);
    statement.bindInt64(1, id);
    statement.step();
}

void ClipDatabase::DeleteAllClipRows() {
    // Each statement is finalised before the next is prepared: VACUUM fails while another
    // statement of the connection is still active.
    RunOnce(kDeleteAllRows);
    RunOnce(kVacuum);
    RunOnce(AcceptsDoubleQuotedStrings(connection()) ? kResetSequence : kResetSequenceSingleQuoted);
}

void ClipDatabase::CheckClipTable() {
    Statement statement(connection(), kCheckClipTable);
}

void ClipDatabase::CopyTo(const QString& file) {
    sqlite3* source = connection();
    sqlite3* copy = nullptr;
    // The file exists already: it is opened like every clip database, never created here.
    int resultCode =
        sqlite3_open_v2(QFile::encodeName(file).constData(), &copy, SQLITE_OPEN_READWRITE, nullptr);
    const auto fail = [&copy](int code) {
        StoreError error = StoreError::FromConnection(copy, code);
        sqlite3_close_v2(copy);
        return error;
    };
    if (resultCode != SQLITE_OK)
        throw fail(resultCode);
    sqlite3_backup* backup = sqlite3_backup_init(copy, "main", source, "main");
    if (backup == nullptr)
        throw fail(sqlite3_errcode(copy));
    // All pages in one step, under one read lock of the source. Another program writing the
    // file answers busy for a moment; that is outlasted as a statement's step outlasts it.
    constexpr int kMaxStepAttempts = 8;
    for (int attempt = 1;; ++attempt) {
        resultCode = sqlite3_backup_step(backup, -1);
        const int primary = resultCode & 0xff;
        if ((primary != SQLITE_BUSY && primary != SQLITE_LOCKED) || attempt == kMaxStepAttempts)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // finish() reports the first error of the steps and leaves its message on the copy's
    // connection; a step that ran out of retries is reported by its own code.
    const int finishCode = sqlite3_backup_finish(backup);
    if (resultCode != SQLITE_DONE)
        throw fail(resultCode == SQLITE_OK ? SQLITE_INTERNAL : resultCode);
    if (finishCode != SQLITE_OK)
        throw fail(finishCode);
    // Closing writes nothing more: the backup committed (and synced) the copy already.
    resultCode = sqlite3_close(copy);
    if (resultCode != SQLITE_OK)
        throw fail(resultCode);
}

void ClipDatabase::RunOnce(const char16_t* sql) {
    Statement statement(connection(), sql);
    statement.step();
}

}  // namespace quillet::store
