/*
 * Reads back what the program stored, straight from its SQLite file, and carries the fixture that
 * starts the real program for those tests. ReadClips turns every row of the ClipsData table into a
 * StoredClip, and IntegrityCheck reports SQLite's own verdict on the file. RunningQuillet::SetUp
 * writes options.ini, calls the Prepare hook, starts the program and waits for its main window, in
 * that order. ClipsSoon and ClipsAfterQuiet then re-read the database on their own schedule while
 * the program keeps running.
 */
#include "StoredClips.h"

#include <sqlite3.h>

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

namespace quillet::e2e {

// Defined here and declared extern in the header, so every test file that includes it looks
// windows up by the same title.
const QString kMainTitle = QStringLiteral("Quillet V5.0.5");

// Opens, reads every row in ID order, and closes the database on each call, so no connection of
// the test's own stays open against the running program.
std::vector<StoredClip> ReadClips(const QString& database) {
    std::vector<StoredClip> clips;
    sqlite3* db = nullptr;
    // Read-write, never creating: a write that failed half-way (a full disk) leaves a journal
    // that SQLite rolls back for the next reader, which a read-only reader could not.
    if (sqlite3_open_v2(database.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK) {
        // A failed open can still leave a handle to free; after closing it the caller gets an
        // empty vector, the same as for a table with no rows.
        sqlite3_close(db);
        return clips;
    }
    // While the program holds a lock, steps wait up to 10 s instead of failing at once with
    // SQLITE_BUSY.
    sqlite3_busy_timeout(db, 10000);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db,
                       "select ID, DataFormat, Title, Source, Size, TimeStamp, FormatList, "
                       "Content, typeof(Content) from ClipsData order by ID",
                       -1, &s, nullptr);
    // The UTF-16 byte count halved gives the number of QChars, so "ab" is 4 bytes and 2 QChars; a
    // NULL column gives a null pointer and an empty QString.
    const auto text = [&](int column) {
        const void* data = sqlite3_column_text16(s, column);
        return data
                   ? QString(static_cast<const QChar*>(data), sqlite3_column_bytes16(s, column) / 2)
                   : QString();
    };
    while (sqlite3_step(s) == SQLITE_ROW) {
        StoredClip c;
        c.id = sqlite3_column_int64(s, 0);
        c.dataFormat = sqlite3_column_int(s, 1);
        c.title = text(2);
        c.source = text(3);
        c.size = sqlite3_column_int(s, 4);
        c.timeStamp = text(5);
        c.formatList = text(6);
        // typeof() in column 8 says how to take column 7, so the comparison in the next line
        // depends on it being read first.
        c.contentType = text(8);
        // Blob bytes are copied as they are; anything else goes through UTF-16 and back to UTF-8,
        // so a NULL Content becomes an empty array with contentType "null".
        if (c.contentType == QStringLiteral("blob"))
            c.content = QByteArray(static_cast<const char*>(sqlite3_column_blob(s, 7)),
                                   sqlite3_column_bytes(s, 7));
        else
            c.content = text(7).toUtf8();
        clips.push_back(c);
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    return clips;
}

QString IntegrityCheck(const QString& database) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(database.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK) {
        const QString error = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        return error;
    }
    sqlite3_busy_timeout(db, 10000);
    sqlite3_stmt* s = nullptr;
    QString result;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK) {
        while (sqlite3_step(s) == SQLITE_ROW)
            result += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    }
    // No rows at all, from a failed prepare or a failed first step, gives the last error message
    // instead of an empty string.
    if (result.isEmpty())
        result = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(s);
    sqlite3_close(db);
    return result;
}

// The options are written before Prepare and Start, because the program reads them when it starts.
void RunningQuillet::SetUp() {
    // With these options the main window is shown at start, which the lookup of the window below
    // depends on, and sounds are off.
    WriteOptions("[Others]\nSetMinimized=0\n[Sound]\nEnableSound=0\n");
    Prepare();
    run = Start();
    window = WaitForWindow(kMainTitle, run->processId());
    ASSERT_FALSE(window.isEmpty()) << DescribeProgram(*run).toStdString();
}

void RunningQuillet::WriteOptions(const QByteArray& text) const {
    QFile ini(program.file(QStringLiteral("options.ini")));
    // ASSERT in a void member only leaves this function; SetUp goes on and starts the program
    // regardless.
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(text);
}

QByteArray RunningQuillet::Options() const {
    QFile ini(program.file(QStringLiteral("options.ini")));
    return ini.open(QIODevice::ReadOnly) ? ini.readAll() : QByteArray();
}

// Re-reads the whole file every 50 ms until it holds `count` rows or the time is up; with the
// default 5000 ms that is about 100 reads. The caller checks the size itself.
std::vector<StoredClip> RunningQuillet::ClipsSoon(size_t count, int timeoutMs) const {
    QElapsedTimer clock;
    clock.start();
    std::vector<StoredClip> clips = ReadClips(database());
    while (clips.size() < count && clock.elapsed() < timeoutMs) {
        QThread::msleep(50);
        clips = ReadClips(database());
    }
    return clips;
}

// A fixed 1.5 s pause: an empty result shows only that nothing was stored within that time.
std::vector<StoredClip> RunningQuillet::ClipsAfterQuiet() const {
    QThread::msleep(1500);
    return ReadClips(database());
}

}  // namespace quillet::e2e
