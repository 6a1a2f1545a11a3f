#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "store/ClipDatabase.h"

namespace quillet::store {

// The run's clip store: the one open connection and the file it is on. Everything that reads or
// writes clips holds a reference to this object rather than to a connection, so that when the
// store moves to another file every holder sees the move at once and nobody keeps a stale
// connection. Whole-database operations live here too.
class ClipStore {
  public:
    // Opens the existing file at `path`, closing the connection held before. Throws StoreError
    // when the file cannot be opened; the store is then closed.
    void Open(const QString& path);

    // Closes the connection; the store is then closed. Nothing happens when it is closed already.
    void Close();

    // Whether a connection is open. Holders skip the work that needs the store while it is not
    // (the start-up open failed and was reported).
    bool isOpen() const { return database_.has_value() && database_->isOpen(); }

    // The file of the open connection, or of the last one opened.
    const QString& path() const { return path_; }

    // The open connection. Throws StoreError (SQLITE_MISUSE) when the store is closed.
    ClipDatabase& database();

    // Clear-all's statements: every row deleted, locked clips too, the file compacted and the
    // ID numbering restarted at 1. Throws as ClipDatabase::DeleteAllClipRows does.
    void DeleteAllClipRows();

    // Writes a copy of the open database to `target`, replacing a file that is there. The copy
    // is a whole, consistent database (SQLite's online backup) written to a new file beside
    // `target` and renamed over it only once complete, so a failed copy (disk full, folder not
    // writable) leaves an existing file at `target` as it was and no file of its own behind.
    // `target` may not be the open database file itself, under any name (a link, another path):
    // that is refused before anything is written. Throws StoreError when refused or failed.
    void Backup(const QString& target);

    // Moves the store to the existing database file at `path`: opens it, checks that it holds
    // the table ClipsData, and hands the new connection to `load` (which reads what the caller
    // needs of it) before the store takes it. Only when all of that succeeded does the store
    // close its previous connection and work on `path`; any failure throws StoreError (or what
    // `load` threw) and leaves the store on the file it was on, still open. A closed store stays
    // closed on failure.
    void UseDatabase(const QString& path, const std::function<void(ClipDatabase&)>& load);

  private:
    std::optional<ClipDatabase> database_;
    QString path_;
};

}  // namespace quillet::store
