/*
 * Turns the platform's raw clipboard data into the text a clip stores: Windows format codes become
 * readable names, and UTF-8 format names and owner paths become QStrings cut to their stored
 * lengths. LeftWhole does every cut, so no cut string ends in half a surrogate pair.
 */
#include "ClipboardFormats.h"

namespace quillet::capture {

// Codes that no case names fall through to the range checks below. For example, 0x250 gives
// "private format", and 0x84 gives "unknown format" because the display formats stop at 0x83, 0x8E
// apart.
QString ClipboardFormatName(quint16 code) {
    switch (code) {
        case 1:
            return QStringLiteral("CF_TEXT");
        case 2:
            return QStringLiteral("CF_BITMAP");
        case 3:
            return QStringLiteral("CF_METAFILEPICT");
        case 4:
            return QStringLiteral("CF_SYLK");
        case 5:
            return QStringLiteral("CF_DIF");
        case 6:
            return QStringLiteral("CF_TIFF");
        case 7:
            return QStringLiteral("CF_OEMTEXT");
        case 8:
            return QStringLiteral("CF_DIB");
        case 9:
            return QStringLiteral("CF_PALETTE");
        case 10:
            return QStringLiteral("CF_PENDATA");
        case 11:
            return QStringLiteral("CF_RIFF");
        case 12:
            return QStringLiteral("CF_WAVE");
        case 13:
            return QStringLiteral("CF_UNICODETEXT");
        case 14:
            return QStringLiteral("CF_ENHMETAFILE");
        case 15:
            return QStringLiteral("CF_HDROP (Win 95)");
        case 16:
            return QStringLiteral("CF_LOCALE (Win 95)");
        // Named after the table's end on the system the names come from, whatever format 17
        // is today.
        case 17:
            return QStringLiteral("CF_MAX (Win 95)");
        case 0x80:
            return QStringLiteral("CF_OWNERDISPLAY");
        case 0x81:
            return QStringLiteral("CF_DSPTEXT");
        case 0x82:
            return QStringLiteral("CF_DSPBITMAP");
        case 0x83:
            return QStringLiteral("CF_DSPMETAFILEPICT");
        case 0x8E:
            return QStringLiteral("CF_DSPENHMETAFILE");
        default:
            break;
    }
    if (code >= 0x200 && code <= 0x2FF)
        return QStringLiteral("private format");
    if (code >= 0x300 && code <= 0x3FF)
        return QStringLiteral("GDI object");
    return QStringLiteral("unknown format");
}

QString LeftWhole(const QString& text, qsizetype maxLength) {
    if (text.size() <= maxLength)
        return text;
    // Reading at(length) is in range because text is longer than maxLength here. With maxLength
    // 60, where units 59 and 60 form one pair, the result keeps 59 units. A maxLength of 0 skips
    // the check and gives the empty text.
    qsizetype length = maxLength;
    // A lone half of a pair is not valid UTF-16: SQLite and every reader of the file would see
    // a broken character.
    if (length > 0 && text.at(length - 1).isHighSurrogate() && text.at(length).isLowSurrogate())
        --length;
    return text.left(length);
}

QString FormatListText(const std::vector<std::string>& names) {
    QString list;
    for (const std::string& name : names) {
        list += LeftWhole(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())),
                          kMaxFormatNameLength);
        // The separator follows every name, the last included, so {"A","B"} gives "A,  B,  ".
        list += QStringLiteral(",  ");
    }
    return list;
}

// The limit counts UTF-16 units after decoding, not UTF-8 bytes.
QString ClipboardOwnerPath(const std::string& path) {
    return LeftWhole(QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size())),
                     kMaxOwnerPathLength);
}

}  // namespace quillet::capture
