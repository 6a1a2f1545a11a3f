#pragma once

#include <QByteArray>
#include <QString>
#include <stdexcept>

namespace quillet::browser {

// An exported clip could not be written. what() names the file and the reason in plain
// English, for the default error message box.
class ExportError : public std::runtime_error {
  public:
    explicit ExportError(const QString& message);
};

// The bytes of a text clip's export file: every line break (CR LF, a CR alone, a LF alone)
// becomes CR LF, and the text is encoded in `codeset` (an iconv name such as "UTF-8",
// "ISO-8859-1", "EUC-KR"), with "?" for each character the codeset cannot represent (an unpaired
// surrogate too). No byte-order mark, and no line break is added at the end. An unknown codeset
// is taken as UTF-8.
QByteArray ExportTextBytes(const QString& text, const QByteArray& codeset);

// The codeset of the user's locale for text files. The plain C locale counts as UTF-8, as it
// does for Qt's file names: its 7-bit codeset would turn every non-ASCII letter into "?".
QByteArray LocaleCodeset();

// Writes `bytes` as the whole file at `path`, creating or replacing it. The bytes go to a new
// file beside it that takes the name only when all of them were written, so a failed write
// (disk full, folder not writable, a folder of that name) leaves whatever was at `path` as it
// was and no half-written file. Throws ExportError on failure.
void WriteExportFile(const QString& path, const QByteArray& bytes);

}  // namespace quillet::browser
