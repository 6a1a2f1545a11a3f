#include "browser/ClipExport.h"

#include <iconv.h>
#include <langinfo.h>

#include <QSaveFile>
#include <cerrno>

#include "browser/ClipPreview.h"

namespace quillet::browser {

namespace {

bool IsUtf8(const QByteArray& codeset) {
    return codeset.compare("UTF-8", Qt::CaseInsensitive) == 0 ||
           codeset.compare("UTF8", Qt::CaseInsensitive) == 0;
}

// The code points of `text` as UTF-32 in the machine's byte order; an unpaired surrogate
// becomes "?", which no codeset could represent otherwise.
std::u32string CodePoints(const QString& text) {
    std::u32string points;
    points.reserve(size_t(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            points.push_back(QChar::surrogateToUcs4(c, text.at(i + 1)));
            ++i;
        } else if (c.isSurrogate()) {
            points.push_back(U'?');
        } else {
            points.push_back(c.unicode());
        }
    }
    return points;
}

QByteArray EncodeUtf8(const std::u32string& points) {
    const QString text = QString::fromUcs4(points.data(), qsizetype(points.size()));
    return text.toUtf8();
}

}  // namespace

ExportError::ExportError(const QString& message) : std::runtime_error(message.toStdString()) {}

QByteArray ExportTextBytes(const QString& text, const QByteArray& codeset) {
    const std::u32string points = CodePoints(NormalizeLineBreaks(text, QStringLiteral("\r\n")));
    if (IsUtf8(codeset))
        return EncodeUtf8(points);
    const iconv_t converter = iconv_open(codeset.constData(), "UTF-32");
    if (converter == iconv_t(-1))
        return EncodeUtf8(points);
    // "UTF-32" without a byte order reads the machine's order once a byte-order mark is given,
    // so one goes first; iconv consumes it.
    std::u32string input;
    input.reserve(points.size() + 1);
    input.push_back(U'\uFEFF');
    input += points;
    char* in = reinterpret_cast<char*>(input.data());
    size_t inLeft = input.size() * sizeof(char32_t);

    QByteArray out;
    out.resize(qsizetype(points.size()) * 2 + 16);
    qsizetype written = 0;
    while (inLeft > 0) {
        char* outPointer = out.data() + written;
        size_t outLeft = size_t(out.size() - written);
        const size_t result = iconv(converter, &in, &inLeft, &outPointer, &outLeft);
        written = outPointer - out.data();
        if (result != size_t(-1))
            break;
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
        } else if (errno == EILSEQ) {
            // A character this codeset has no bytes for: the default character in its place.
            if (out.size() - written < 1)
                out.resize(out.size() * 2);
            out[written++] = '?';
            in += sizeof(char32_t);
            inLeft -= sizeof(char32_t);
        } else {
            break;  // EINVAL: a cut character at the end cannot happen with whole code points
        }
    }
    // A stateful codeset (ISO-2022) returns to its initial state at the end.
    for (;;) {
        char* outPointer = out.data() + written;
        size_t outLeft = size_t(out.size() - written);
        if (iconv(converter, nullptr, nullptr, &outPointer, &outLeft) != size_t(-1)) {
            written = outPointer - out.data();
            break;
        }
        if (errno != E2BIG)
            break;
        out.resize(out.size() * 2);
    }
    iconv_close(converter);
    out.truncate(written);
    return out;
}

QByteArray LocaleCodeset() {
    const QByteArray codeset(nl_langinfo(CODESET));
    // glibc's name for the C locale's 7-bit codeset.
    if (codeset.isEmpty() || codeset == "ANSI_X3.4-1968" || codeset == "ASCII" ||
        codeset == "US-ASCII")
        return QByteArrayLiteral("UTF-8");
    return codeset;
}

void WriteExportFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    const auto fail = [&path](const QString& reason) {
        return ExportError(
            QStringLiteral("The clip cannot be exported to %1: %2").arg(path, reason));
    };
    if (!file.open(QIODevice::WriteOnly))
        throw fail(file.errorString());
    // The explicit flush reports a disk that took only part of the bytes; without it Qt 6.4's
    // commit() would put the cut file in place (QTBUG-75077).
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw fail(reason);
    }
    if (!file.commit())
        throw fail(file.errorString());
}

}  // namespace quillet::browser
