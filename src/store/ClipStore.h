#pragma once

#include <QString>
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

  private:
    std::optional<ClipDatabase> database_;
    QString path_;
};

}  // namespace quillet::store
