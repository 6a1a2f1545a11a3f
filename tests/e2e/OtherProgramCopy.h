#pragma once

#include <QByteArray>
#include <QProcess>

#include <memory>
#include <string>

// Copies made by another program: clipboard_owner, a process of its own, which offers one
// target, owns the clipboard until another client takes it over, and then exits.
namespace quillet::e2e {

struct OtherProgramCopy {
    std::unique_ptr<QProcess> process;
    // When it took the clipboard, on the monotonic clock in nanoseconds; -1 when it never did.
    qint64 ownedNs = -1;
};

// Starts clipboard_owner offering `bytes` as `target`, and returns once it owns the clipboard
// (or has failed to, within 5 s).
OtherProgramCopy CopyInOtherProgram(const std::string& target, const QByteArray& bytes);

// The monotonic clock in nanoseconds, as clipboard_owner reads it.
qint64 MonotonicNs();

}  // namespace quillet::e2e
