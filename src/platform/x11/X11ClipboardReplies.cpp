#include "X11ClipboardReplies.h"

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>

namespace quillet::platform::x11replies {

std::vector<std::uint32_t> TargetAtoms(std::uint8_t format, const std::string& bytes) {
    if (format != 32)
        return {};
    std::vector<std::uint32_t> atoms(bytes.size() / 4);
    // An empty vector may have no storage at all, which memcpy must not be given.
    if (!atoms.empty())
        std::memcpy(atoms.data(), bytes.data(), atoms.size() * 4);
    atoms.erase(std::remove(atoms.begin(), atoms.end(), std::uint32_t(0)), atoms.end());
    return atoms;
}

bool IsValidUtf8(const std::string& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder works only when its result is taken.
    const QString decoded = decoder.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    return !decoder.hasError();
}

std::string RepairUtf8(std::string bytes) {
    // Owners do send malformed UTF8_STRING; what the program keeps must still be UTF-8.
    if (IsValidUtf8(bytes))
        return bytes;
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size())).toStdString();
}

std::string Latin1ToUtf8(const std::string& latin1) {
    std::string out;
    out.reserve(latin1.size());
    for (const char c : latin1) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out.push_back(c);
        } else {
            out.push_back(char(0xC0 | (byte >> 6)));
            out.push_back(char(0x80 | (byte & 0x3F)));
        }
    }
    return out;
}

std::string Utf8ToLatin1(const std::string& utf8) {
    const QString text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    std::string out;
    out.reserve(std::size_t(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;  // one character, outside Latin-1
        out.push_back(c.unicode() <= 0xFF ? char(c.unicode()) : '?');
    }
    return out;
}

std::string DecodeText(const std::string& target, const std::string& typeName, std::string bytes) {
    if (target == "UTF8_STRING" || target == "text/plain;charset=utf-8")
        return RepairUtf8(std::move(bytes));
    if (target == "STRING")
        return Latin1ToUtf8(bytes);
    // TEXT and the others let the owner pick the encoding; the type it gives says which.
    if (typeName == "UTF8_STRING" || typeName == "text/plain;charset=utf-8")
        return RepairUtf8(std::move(bytes));
    if (typeName == "STRING" || typeName == "COMPOUND_TEXT" || !IsValidUtf8(bytes))
        return Latin1ToUtf8(bytes);
    return bytes;
}

bool IsSecretHint(const std::string& bytes) {
    std::string value = bytes;
    while (!value.empty() && value.back() == '\0')
        value.pop_back();
    return value == "secret";
}

bool AppendIncrement(std::string& whole, const std::string& increment, std::size_t maxBytes) {
    if (whole.size() > maxBytes || increment.size() > maxBytes - whole.size())
        return false;
    whole += increment;
    return true;
}

}  // namespace quillet::platform::x11replies
