#include "store/ClipStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

#include "store/StoreError.h"

namespace quillet::store {

namespace {

QString SystemMessage(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Whether `a` and `b` name the same file, through whatever links or paths: the same device and
// inode. A name that does not exist is no file at all.
bool SameFile(const QString& a, const QString& b) {
    struct stat first {};
    struct stat second {};
    if (::stat(QFile::encodeName(a).constData(), &first) != 0 ||
        ::stat(QFile::encodeName(b).constData(), &second) != 0)
        return false;
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// Makes the folder entry of a rename durable, so that a crash right after the backup does not
// bring the old file back. Best effort: the copy itself is on disk already.
void SyncFolder(const QString& folder) {
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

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

void ClipStore::DeleteAllClipRows() {
    database().DeleteAllClipRows();
}

void ClipStore::Backup(const QString& target) {
    ClipDatabase& source = database();
    // Written over, the open file would be replaced under its own connection: what the program
    // stores afterwards would go to a file that no longer has a name.
    if (SameFile(target, path_))
        throw StoreError(
            SQLITE_MISUSE,
            QStringLiteral("The backup cannot be written over the database in use: ") + target);

    const QFileInfo info(target);
    const QString folder = info.absolutePath();
    QByteArray name = QFile::encodeName(folder + QStringLiteral("/.") + info.fileName() +
                                        QStringLiteral("-XXXXXX"));
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        const int error = errno;
        throw StoreError(SQLITE_CANTOPEN, QStringLiteral("The backup cannot be written in ") +
                                              folder + QStringLiteral(": ") + SystemMessage(error));
    }
    // The copy gets the permissions of the database it copies, not mkstemp's owner-only ones.
    struct stat sourceInfo {};
    if (::stat(QFile::encodeName(path_).constData(), &sourceInfo) == 0)
        ::fchmod(fd, sourceInfo.st_mode & 0777);
    ::close(fd);

    const QString temporary = QFile::decodeName(name);
    const auto removeTemporary = [&temporary] {
        QFile::remove(temporary);
        // A copy that failed half-way may have left its rollback journal beside it.
        QFile::remove(temporary + QStringLiteral("-journal"));
    };
    try {
        source.CopyTo(temporary);
    } catch (...) {
        removeTemporary();
        throw;
    }
    if (::rename(name.constData(), QFile::encodeName(target).constData()) != 0) {
        const int error = errno;
        removeTemporary();
        throw StoreError(SQLITE_CANTOPEN, QStringLiteral("The backup cannot be written to ") +
                                              target + QStringLiteral(": ") + SystemMessage(error));
    }
    SyncFolder(folder);
}

void ClipStore::UseDatabase(const QString& path, const std::function<void(ClipDatabase&)>& load) {
    // The new connection is made and checked beside the old one, which stays open until the
    // new one is known to work: a file that is no clip database leaves the store where it was.
    ClipDatabase candidate = ClipDatabase::OpenClipDatabase(path);
    candidate.CheckClipTable();
    if (load)
        load(candidate);
    database_ = std::move(candidate);
    path_ = path;
}

}  // namespace quillet::store
