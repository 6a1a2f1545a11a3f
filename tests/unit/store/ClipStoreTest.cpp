#include "store/ClipStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>
#include <QTemporaryDir>

#include "StoreTestSupport.h"
#include "store/StoreError.h"

namespace quillet::store {
namespace {

using testing::MakeDatabase;
using testing::ShippedSchema;

TEST(ClipStore, ClosedStoreRefusesEveryStatement) {
    ClipStore store;
    EXPECT_FALSE(store.isOpen());
    try {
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
    EXPECT_THROW(store.Open(dir.filePath(QStringLiteral("missing.db"))), StoreError);
    EXPECT_FALSE(store.isOpen());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("missing.db"))));
}

}  // namespace
}  // namespace quillet::store
