// The settings file reader: options.ini is a text file that the user or any program may have
// written.
#include <QString>

#include <cstdint>
#include <cstdlib>

#include "app/IniFile.h"

using quillet::app::IniFile;

namespace {

// The sections and keys the program reads and writes, and some that differ only in case.
const char* const kKeys[][2] = {{"Position", "PositionX"},
                                {"Position", "PositionY"},
                                {"Others", "FirstUse"},
                                {"Auto-Hide", "Auto-Hide Top"},
                                {"Auto-Hide", "Auto-Hide Left"},
                                {"Auto-Hide", "Auto-Hide Right"},
                                {"Auto-Hide", "Auto-Hide Bottom"},
                                {"Capture", "EnableText"},
                                {"Capture", "EnableImage"},
                                {"Sound", "EnableSound"},
                                {"Others", "TransparentValue"},
                                {"Others", "RunAtWindowsStart"},
                                {"others", "setminimized"},
                                {"SOUND", "enablesound"}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray text = QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
    IniFile file = IniFile::parse(text);
    // Read and written back untouched, the file is the same bytes.
    if (file.text() != text)
        std::abort();
    for (const auto& key : kKeys) {
        const QString section = QString::fromLatin1(key[0]);
        const QString name = QString::fromLatin1(key[1]);
        const std::optional<QString> value = file.value(section, name);
        const std::optional<qint32> number = file.intValue(section, name);
        if (number && !value)
            std::abort();
        // A number read is the number its own text stands for.
        if (number && IniFile::parseInteger(QString::number(*number)) != number)
            std::abort();
    }
    // Every key written reads back with its value, and the file then parses to the same text.
    const QString written = QString::fromUtf8(text.left(24)).simplified();
    for (const auto& key : kKeys) {
        const QString section = QString::fromLatin1(key[0]);
        const QString name = QString::fromLatin1(key[1]);
        if (!file.setValue(section, name, written))
            continue;
        if (file.value(section, name) != written.trimmed())
            std::abort();
    }
    const IniFile reread = IniFile::parse(file.text());
    if (reread.text() != file.text())
        std::abort();
    for (const auto& key : kKeys) {
        const QString section = QString::fromLatin1(key[0]);
        const QString name = QString::fromLatin1(key[1]);
        if (reread.value(section, name) != file.value(section, name))
            std::abort();
    }
    return 0;
}
