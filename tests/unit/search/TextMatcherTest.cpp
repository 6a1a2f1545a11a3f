// The case rule of the find dialog: only a to z fold, everything else compares exactly.
#include "search/TextMatcher.h"

#include <gtest/gtest.h>

#include <ostream>

namespace quillet::search {
namespace {

// One row of the case table: text is what the find dialog looks for, searched is where it looks,
// matchCase is the dialog's switch, and matches is the answer Matches must give.
struct MatchCase {
    const char* name;
    const char16_t* text;
    const char16_t* searched;
    bool matchCase;
    bool matches;
};

// Lets googletest print a failing case by its name instead of as the raw bytes of the struct.
void PrintTo(const MatchCase& c, std::ostream* os) {
    *os << c.name;
}

// Each value in the instantiation below becomes one test, named by the lambda after its name
// field.
class TextMatcherTest : public ::testing::TestWithParam<MatchCase> {};

// Each case runs the same three calls: the case's own answer, a probe that cannot match, then the
// case's answer again.
TEST_P(TextMatcherTest, Matches) {
    const MatchCase& c = GetParam();
    // One matcher per case, built from the text to find and reused for all three calls, so any
    // state it keeps between calls is exercised.
    TextMatcher matcher(QString::fromUtf16(c.text), c.matchCase);
    EXPECT_EQ(matcher.Matches(QString::fromUtf16(c.searched)), c.matches);
    // The matcher keeps a buffer from call to call: a second, shorter text must not see what
    // the first one left there.
    EXPECT_FALSE(matcher.Matches(u"\u0001"));
    // Asked again after the one-character probe, the matcher must repeat its first answer exactly.
    EXPECT_EQ(matcher.Matches(QString::fromUtf16(c.searched)), c.matches);
}

INSTANTIATE_TEST_SUITE_P(
    CaseRule, TextMatcherTest,
    ::testing::Values(
        MatchCase{"LowerFindsUpperBetweenOtherCharacters", u"report", u"2024 ✓ REPORT-final", false,
                  true},
        MatchCase{"UpperFindsLower", u"ABC", u"xabcx", false, true},
        MatchCase{"MixedFindsMixed", u"HeLLo", u"say hEllO", false, true},
        MatchCase{"MatchCaseTellsUpperFromLower", u"report", u"REPORT", true, false},
        MatchCase{"MatchCaseFindsTheSameLetters", u"Report", u"Annual Report", true, true},
        MatchCase{"AccentedLettersDoNotFold", u"é", u"CAFÉ", false, false},
        MatchCase{"AccentedUpperDoesNotFold", u"É", u"café", false, false},
        MatchCase{"AccentedLetterFindsItself", u"café", u"CAFé", false, true},
        MatchCase{"GermanSharpSIsNotSS", u"ß", u"STRASSE", false, false},
        MatchCase{"FullWidthLettersDoNotFold", u"ａ", u"Ａ", false, false},
        MatchCase{"KoreanFindsTheSameKorean", u"클립", u"새 클립 목록", false, true},
        MatchCase{"KoreanFindsTheSameKoreanWithCase", u"클립", u"새 클립 목록", true, true},
        MatchCase{"KoreanDoesNotFindOtherKorean", u"클랩", u"새 클립 목록", false, false},
        MatchCase{"EmptyTextMatchesNothing", u"", u"anything", false, false},
        MatchCase{"EmptyTextMatchesNotEvenEmpty", u"", u"", true, false},
        MatchCase{"BlanksAreKept", u" a ", u"xa y", false, false},
        MatchCase{"BlanksMatchBlanks", u" a ", u"x A y", false, true},
        MatchCase{"LongerThanTheSearchedText", u"abcd", u"abc", false, false},
        MatchCase{"LettersNextToTheFoldRange", u"@[`{", u"@[`{", false, true},
        MatchCase{"FoldDoesNotMeetNeighbours", u"`", u"@", false, false},
        MatchCase{"SurrogatePairs", u"😀x", u"a😀X", false, true},
        MatchCase{"MatchAtTheVeryEnd", u"end", u"the END", false, true},
        MatchCase{"PartialMatchesBeforeTheMatch", u"aab", u"aaaaAAB", false, true},
        MatchCase{"PartialMatchAtTheEndOnly", u"aab", u"xxxxaa", false, false},
        // Longer search texts take the general search: the same rules hold there.
        MatchCase{"LongTextFoldsAscii",
                  u"a search text well over sixty-four characters long, with ÉCOLE in it too",
                  u"<<A SEARCH TEXT WELL OVER SIXTY-FOUR CHARACTERS LONG, WITH ÉCOLE IN IT TOO>>",
                  false, true},
        MatchCase{"LongTextKeepsAccentsApart",
                  u"a search text well over sixty-four characters long, with école in it too",
                  u"<<A SEARCH TEXT WELL OVER SIXTY-FOUR CHARACTERS LONG, WITH ÉCOLE IN IT TOO>>",
                  false, false},
        MatchCase{"LongTextMatchCase",
                  u"a search text well over sixty-four characters long, with ÉCOLE in it too",
                  u"<<A SEARCH TEXT WELL OVER SIXTY-FOUR CHARACTERS LONG, WITH ÉCOLE IN IT TOO>>",
                  true, false},
        MatchCase{"LongTextMatchCaseFindsItself",
                  u"a search text well over sixty-four characters long, with ÉCOLE in it too",
                  u"<<a search text well over sixty-four characters long, with ÉCOLE in it too>>",
                  true, true}),
    [](const ::testing::TestParamInfo<MatchCase>& info) { return std::string(info.param.name); });

// FoldAsciiCase is the fold the case rule rests on: it turns a to z into A to Z and leaves every
// other UTF-16 unit as it is.
TEST(FoldAsciiCaseTest, ChangesOnlyAToZ) {
    // Traced: a and z become A and Z, while A, Z, the digits, the blank, é, ß, the Hangul, the
    // full-width ｚ and the neighbours ` and { of the a to z range pass through unchanged.
    EXPECT_EQ(FoldAsciiCase(u"azAZ09 éß한글ｚ`{"), QStringLiteral("AZAZ09 éß한글ｚ`{"));
    // An empty input gives an empty result; QString compares a null and an empty string as equal,
    // so either form passes.
    EXPECT_EQ(FoldAsciiCase(u""), QString());
}

}  // namespace
}  // namespace quillet::search
