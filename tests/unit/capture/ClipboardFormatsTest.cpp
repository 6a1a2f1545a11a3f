/*
 * Checks the pure helpers behind the clipboard capture: naming of numeric clipboard format codes
 * by exact value and by range, joining of format names into one list string, cutting a QString
 * without splitting a surrogate pair, and shortening the owner program's path. The table-driven
 * suites pair each input with its expected text, and the PrintTo overloads make a failing case
 * print as its code or label instead of raw bytes.
 */
#include "capture/ClipboardFormats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <ostream>
#include <string>
#include <vector>

namespace quillet::capture {
namespace {

// One row of the code-to-name table: the code passed to ClipboardFormatName and the UTF-8 text it
// must return.
struct NameCase {
    quint16 code;
    const char* name;
};

// Printed in hex so a failing case reads like the range edges in the table below, such as 0x1FF
// against 0x200.
void PrintTo(const NameCase& c, std::ostream* out) {
    *out << "0x" << std::hex << c.code;
}

class FormatName : public testing::TestWithParam<NameCase> {};

TEST_P(FormatName, NamesTheCode) {
    EXPECT_EQ(ClipboardFormatName(GetParam().code), QString::fromUtf8(GetParam().name));
}

// The codes sit on both sides of each edge: 17 is named but 18 is not; 0x83 is named but 0x84 is
// not; 0x1FF is unknown, 0x200 through 0x2FF are private, 0x300 through 0x3FF are GDI objects and
// 0x400 is unknown again.
INSTANTIATE_TEST_SUITE_P(
    Table, FormatName,
    testing::Values(NameCase{0, "unknown format"}, NameCase{1, "CF_TEXT"}, NameCase{2, "CF_BITMAP"},
                    NameCase{7, "CF_OEMTEXT"}, NameCase{9, "CF_PALETTE"},
                    NameCase{13, "CF_UNICODETEXT"}, NameCase{15, "CF_HDROP (Win 95)"},
                    NameCase{16, "CF_LOCALE (Win 95)"}, NameCase{17, "CF_MAX (Win 95)"},
                    NameCase{18, "unknown format"}, NameCase{0x7F, "unknown format"},
                    NameCase{0x80, "CF_OWNERDISPLAY"}, NameCase{0x83, "CF_DSPMETAFILEPICT"},
                    NameCase{0x84, "unknown format"}, NameCase{0x8E, "CF_DSPENHMETAFILE"},
                    NameCase{0x1FF, "unknown format"}, NameCase{0x200, "private format"},
                    NameCase{0x2FF, "private format"}, NameCase{0x300, "GDI object"},
                    NameCase{0x3FF, "GDI object"}, NameCase{0x400, "unknown format"},
                    NameCase{0xC001, "unknown format"}, NameCase{0xFFFF, "unknown format"}));

// Every code from 1 to 17 has a name of its own.
TEST(FormatName, PredefinedCodesHaveDistinctNames) {
    // Holds the names seen so far, so a repeated name fails at the later of the two codes.
    std::vector<QString> names;
    for (quint16 code = 1; code <= 17; ++code) {
        const QString name = ClipboardFormatName(code);
        EXPECT_TRUE(name.startsWith(QStringLiteral("CF_"))) << code;
        EXPECT_EQ(std::count(names.begin(), names.end(), name), 0) << code;
        names.push_back(name);
    }
}

struct ListCase {
    const char* label;
    std::vector<std::string> names;
    QString list;
};

void PrintTo(const ListCase& c, std::ostream* out) {
    *out << c.label;
}

class FormatList : public testing::TestWithParam<ListCase> {};

TEST_P(FormatList, JoinsTheNames) {
    EXPECT_EQ(FormatListText(GetParam().names), GetParam().list);
}

// The a's fill exactly the 60 kept characters, so any b in the result would show that the cut came
// too late.
const std::string k80 = std::string(60, 'a') + std::string(20, 'b');
// 59 ASCII letters and a character outside the BMP: the cut at 60 would halve the pair.
const std::string kPairAt60 = std::string(59, 'x') + "\xF0\x9F\x98\x80" + "y";

// Every name, the last included, is followed by a comma and two spaces, and an empty list gives an
// empty string. In the pair case the emoji takes UTF-16 units 60 and 61, so a plain cut at 60
// would keep a lone high surrogate; instead the whole pair goes, leaving only the 59 x's.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatList,
    testing::Values(
        ListCase{"none", {}, QString()},
        ListCase{"one", {"UTF8_STRING"}, QStringLiteral("UTF8_STRING,  ")},
        ListCase{"order kept",
                 {"TARGETS", "text/plain", "UTF8_STRING"},
                 QStringLiteral("TARGETS,  text/plain,  UTF8_STRING,  ")},
        ListCase{"empty name", {""}, QStringLiteral(",  ")},
        ListCase{"80 characters cut to 60", {k80}, QString(60, u'a') + QStringLiteral(",  ")},
        ListCase{"utf-8", {"Text \xED\x95\x9C"}, QStringLiteral(u"Text \uD55C,  ")},
        ListCase{"pair not halved", {kPairAt60}, QString(59, u'x') + QStringLiteral(",  ")}),
    [](const testing::TestParamInfo<ListCase>& info) {
        // gtest accepts only letters, digits and underscores in test names, so "80 characters cut
        // to 60" becomes "80_characters_cut_to_60".
        std::string name = info.param.label;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

// The count is in UTF-16 units: "ab" plus the emoji is four units, so a limit of 3 would end
// inside the pair and yields "ab", while 4 keeps it whole.
TEST(LeftWhole, KeepsWholeCharacters) {
    const QString face = QStringLiteral(u"\U0001F600");
    EXPECT_EQ(LeftWhole(QStringLiteral("abc"), 5), QStringLiteral("abc"));
    EXPECT_EQ(LeftWhole(QStringLiteral("abcdef"), 3), QStringLiteral("abc"));
    EXPECT_EQ(LeftWhole(QStringLiteral("ab") + face, 3), QStringLiteral("ab"));
    EXPECT_EQ(LeftWhole(QStringLiteral("ab") + face, 4), QStringLiteral("ab") + face);
    EXPECT_EQ(LeftWhole(face, 1), QString());
    EXPECT_EQ(LeftWhole(QStringLiteral("abc"), 0), QString());
}

// The path is decoded from UTF-8 and kept to 255 characters: "/" plus 300 p's becomes "/" plus 254
// p's.
TEST(OwnerPath, IsThePlatformsPathCutTo255) {
    EXPECT_EQ(ClipboardOwnerPath(""), QString());
    EXPECT_EQ(ClipboardOwnerPath("/usr/bin/gedit"), QStringLiteral("/usr/bin/gedit"));
    EXPECT_EQ(ClipboardOwnerPath("/" + std::string(300, 'p')),
              QStringLiteral("/") + QString(254, u'p'));
    EXPECT_EQ(ClipboardOwnerPath("/opt/\xed\x95\x9c"), QStringLiteral(u"/opt/\ud55c"));
}

}  // namespace
}  // namespace quillet::capture
