#include "store/ClipStore.h"

#include <sqlite3.h>

#include "store/StoreError.h"

namespace quillet::store {

void ClipStore::Open(const QString& path) {
    Close();
    path_ = path;
    database_ = ClipDatabase::OpenClipDatabase(path);
}

void ClipStore::Close() {
    database_.reset();
}

ClipDatabase& ClipStore::database() {
    if (!isOpen())
        throw StoreError::FromConnection(nullptr, SQLITE_MISUSE);
    return *database_;
}

}  // namespace quillet::store
