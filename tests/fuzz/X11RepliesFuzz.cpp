// What a clipboard owner hands over on X11 (target lists, texts in their encodings, the secret
// hint, transfers in increments) and the Latin-1 text the program hands over itself. Owners are
// other programs and send what they like.
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/x11/X11ClipboardReplies.h"

namespace {

const char* const kTargets[] = {
    "UTF8_STRING", "text/plain;charset=utf-8", "STRING", "TEXT", "text/plain", "COMPOUND_TEXT"};
const char* const kTypes[] = {
    "UTF8_STRING", "text/plain;charset=utf-8", "STRING", "COMPOUND_TEXT", "text/plain", "INCR", ""};

void Check(bool ok) {
    if (!ok)
        std::abort();
}

}  // namespace

using namespace quillet::platform::x11replies;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const std::uint8_t what = data[0];
    const std::uint8_t choice = data[1];
    const std::string bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
    switch (what % 5) {
        case 0: {
            // A target list of any format and length.
            const std::uint8_t format = choice % 3 == 0 ? 8 : choice % 3 == 1 ? 16 : 32;
            const std::vector<std::uint32_t> atoms = TargetAtoms(format, bytes);
            Check(format == 32 || atoms.empty());
            Check(atoms.size() <= bytes.size() / 4);
            for (const std::uint32_t atom : atoms)
                Check(atom != 0);
            break;
        }
        case 1: {
            // A text answer to any text target, with any type.
            const std::string target = kTargets[choice % std::size(kTargets)];
            const std::string type = kTypes[(choice / 8) % std::size(kTypes)];
            const std::string text = DecodeText(target, type, bytes);
            Check(IsValidUtf8(text));
            // Latin-1 keeps every byte as one character.
            if (target == "STRING")
                Check(QString::fromUtf8(text.data(), qsizetype(text.size())).size() ==
                      qsizetype(bytes.size()));
            // Valid UTF-8 that the target or type calls UTF-8 comes through unchanged.
            if ((target == "UTF8_STRING" || type == "UTF8_STRING") && IsValidUtf8(bytes) &&
                target != "STRING")
                Check(text == bytes);
            break;
        }
        case 2:
            Check(IsSecretHint(bytes) ==
                  (bytes.substr(0, bytes.find_last_not_of('\0') + 1) == "secret"));
            break;
        case 3: {
            // The program's own text as STRING: one byte per character, and back again the
            // same text where every character fits Latin-1.
            const std::string latin1 = Utf8ToLatin1(bytes);
            const QString text = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
            Check(latin1.size() <= std::size_t(text.size()));
            bool fits = IsValidUtf8(bytes);
            for (const QChar c : text)
                fits &= c.unicode() <= 0xFF;
            if (fits)
                Check(Latin1ToUtf8(latin1) == bytes);
            break;
        }
        case 4: {
            // Increments cut where the input says, against a limit the input sets.
            const std::size_t limit = std::size_t(choice) * 4;
            std::string whole;
            std::size_t at = 0;
            bool refused = false;
            while (at < bytes.size() && !refused) {
                const std::size_t length =
                    std::min<std::size_t>(std::uint8_t(bytes[at]) % 64, bytes.size() - at - 1);
                const std::string increment = bytes.substr(at + 1, length);
                const std::size_t before = whole.size();
                refused = !AppendIncrement(whole, increment, limit);
                Check(refused ? whole.size() == before : whole.size() == before + increment.size());
                Check(whole.size() <= limit);
                at += 1 + length;
            }
            break;
        }
    }
    return 0;
}
