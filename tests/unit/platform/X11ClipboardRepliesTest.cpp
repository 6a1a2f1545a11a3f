// What the X11 clipboard makes of the bytes other programs hand over, and of its own text.
#include "platform/x11/X11ClipboardReplies.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace quillet::platform::x11replies {
namespace {

using namespace std::string_literals;

// Copies the vector's storage, so each atom becomes four bytes in host byte order.
std::string Words(std::vector<std::uint32_t> atoms) {
    return std::string(reinterpret_cast<const char*>(atoms.data()), atoms.size() * 4);
}

// A zero atom is dropped, two trailing bytes that make no whole word are ignored, and format 8 or
// an empty reply gives no atoms.
TEST(TargetAtoms, TakesWholeWordsOfFormat32AndLeavesNoneOut) {
    EXPECT_EQ(TargetAtoms(32, Words({5, 0, 7})), (std::vector<std::uint32_t>{5, 7}));
    EXPECT_EQ(TargetAtoms(32, Words({5, 7}) + "\x01\x02"s), (std::vector<std::uint32_t>{5, 7}));
    EXPECT_TRUE(TargetAtoms(8, Words({5, 7})).empty());
    EXPECT_TRUE(TargetAtoms(32, "").empty());
}

// target is the target that was asked for, type is the property type the owner answered with,
// bytes is the raw reply and text is the expected UTF-8.
struct DecodeCase {
    const char* name;
    const char* target;
    const char* type;
    std::string bytes;
    std::string text;
};

void PrintTo(const DecodeCase& c, std::ostream* out) {
    *out << c.name;
}

class DecodeText : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeText, GivesUtf8ByTargetOrByTheOwnersType) {
    const DecodeCase& c = GetParam();
    EXPECT_EQ(x11replies::DecodeText(c.target, c.type, c.bytes), c.text);
}

// UTF8_STRING and text/plain;charset=utf-8 are read as UTF-8 whatever the type, with each bad byte
// becoming U+FFFD: the cut-off "\xe2\x82" gives two of them. STRING is always Latin-1, TEXT
// follows the owner's type, COMPOUND_TEXT is read as Latin-1, and plain text/plain is UTF-8 when
// valid and Latin-1 otherwise.
INSTANTIATE_TEST_SUITE_P(
    Answers, DecodeText,
    ::testing::Values(
        DecodeCase{"Utf8", "UTF8_STRING", "UTF8_STRING", "Grüße 😀", "Grüße 😀"},
        DecodeCase{"Utf8WithZero", "UTF8_STRING", "", "a\0b"s, "a\0b"s},
        DecodeCase{"MalformedUtf8", "UTF8_STRING", "UTF8_STRING", "ok\xff!", "ok\uFFFD!"},
        DecodeCase{"TruncatedSequence", "text/plain;charset=utf-8", "", "end\xe2\x82",
                   "end\uFFFD\uFFFD"},
        DecodeCase{"Latin1String", "STRING", "STRING", "caf\xe9", "café"},
        DecodeCase{"StringWhateverTheType", "STRING", "UTF8_STRING", "\xe9", "é"},
        DecodeCase{"TextAsUtf8", "TEXT", "UTF8_STRING", "naïve", "naïve"},
        DecodeCase{"TextAsString", "TEXT", "STRING", "na\xefve", "naïve"},
        DecodeCase{"CompoundAsLatin1", "COMPOUND_TEXT", "COMPOUND_TEXT", "caf\xe9", "café"},
        DecodeCase{"PlainValidUtf8", "text/plain", "text/plain", "naïve", "naïve"},
        DecodeCase{"PlainNotUtf8", "text/plain", "text/plain", "caf\xe9", "café"},
        DecodeCase{"Empty", "UTF8_STRING", "UTF8_STRING", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Each character above U+00FF turns into one '?', and a surrogate pair counts as a single
// character; NUL bytes pass through, and the round trip keeps everything in the Latin-1 range.
TEST(Utf8ToLatin1, KeepsLatin1AndMarksTheRest) {
    EXPECT_EQ(Utf8ToLatin1("café"), "caf\xe9");
    EXPECT_EQ(Utf8ToLatin1("한 😀 x"), "? ? x");  // a pair outside the BMP is one character
    EXPECT_EQ(Utf8ToLatin1("a\0b"s), "a\0b"s);
    EXPECT_EQ(Utf8ToLatin1("bad\xff"), "bad?");
    EXPECT_EQ(Latin1ToUtf8(Utf8ToLatin1("ÿ naïve")), "ÿ naïve");
}

// Only the lowercase word matches; trailing NUL bytes are allowed, but a space or a change of case
// is not.
TEST(IsSecretHint, OnlySecretCounts) {
    EXPECT_TRUE(IsSecretHint("secret"));
    EXPECT_TRUE(IsSecretHint("secret\0\0"s));
    EXPECT_FALSE(IsSecretHint("Secret"));
    EXPECT_FALSE(IsSecretHint("secret "));
    EXPECT_FALSE(IsSecretHint("public"));
    EXPECT_FALSE(IsSecretHint(""));
}

// With a limit of 5, "abc" then "de" reach exactly 5; "f" would make 6, so it is refused and whole
// stays as it was. An empty chunk is accepted at the limit, but a string already over it, 7
// against 5, is refused even with nothing to add.
TEST(AppendIncrement, GrowsUpToTheLimitAndNoFurther) {
    std::string whole;
    EXPECT_TRUE(AppendIncrement(whole, "abc", 5));
    EXPECT_TRUE(AppendIncrement(whole, "de", 5));
    EXPECT_FALSE(AppendIncrement(whole, "f", 5));
    EXPECT_EQ(whole, "abcde");
    EXPECT_TRUE(AppendIncrement(whole, "", 5));
    std::string over(7, 'x');
    EXPECT_FALSE(AppendIncrement(over, "", 5));
    EXPECT_EQ(over, std::string(7, 'x'));
}

}  // namespace
}  // namespace quillet::platform::x11replies
