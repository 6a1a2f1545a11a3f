/*
 * Runs a separate clipboard-owning process, feeds it the bytes on its standard input, and reads
 * back when it took the clipboard; MonotonicNs reads the clock used for that time.
 */
#include "OtherProgramCopy.h"

#include <time.h>

#include <QString>

namespace quillet::e2e {

qint64 MonotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

OtherProgramCopy CopyInOtherProgram(const std::string& target, const QByteArray& bytes) {
    OtherProgramCopy copy;
    copy.process = std::make_unique<QProcess>();
    copy.process->start(QStringLiteral(QUILLET_CLIPBOARD_OWNER),
                        {QString::fromStdString(target), QStringLiteral("-")});
    if (!copy.process->waitForStarted(5000))
        return copy;
    copy.process->write(bytes);
    copy.process->closeWriteChannel();
    // The line comes once the selection is taken.
    while (!copy.process->canReadLine() && copy.process->waitForReadyRead(5000)) {
    }
    const QByteArray line = copy.process->readLine().trimmed();
    // A line such as "owned 123" gives ownedNs 123; any other line, or none, leaves -1.
    if (line.startsWith("owned "))
        copy.ownedNs = line.mid(6).toLongLong();
    return copy;
}

}  // namespace quillet::e2e
