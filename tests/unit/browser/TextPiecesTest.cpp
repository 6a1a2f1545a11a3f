#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include "browser/TextPieces.h"

namespace quillet::browser {
namespace {

struct PiecesCase {
    const char* name;
    QString text;
    qsizetype pieceSize;
    qsizetype longestLine;
    QStringList pieces;  // as the memo is given them
    bool folded;
};

void PrintTo(const PiecesCase& c, std::ostream* os) {
    *os << c.name;
}

class TextPiecesTest : public ::testing::TestWithParam<PiecesCase> {};

TEST_P(TextPiecesTest, CutsAtLineEndsAndFoldsLongLines) {
    const PiecesCase& c = GetParam();
    TextPieces pieces(c.text, c.longestLine);
    QStringList taken;
    while (!pieces.atEnd())
        taken << pieces.next(c.pieceSize);
    EXPECT_EQ(taken, c.pieces);
    EXPECT_EQ(pieces.folded(), c.folded);
    EXPECT_TRUE(pieces.next(c.pieceSize).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextPiecesTest,
    ::testing::Values(
        PiecesCase{"Empty", QString(), 4, 10, {}, false},
        PiecesCase{"FitsInOne", QStringLiteral("ab\ncd"), 8, 10, {QStringLiteral("ab\ncd")}, false},
        // A piece ends after the last line break that lies within its size.
        PiecesCase{"WholeLines",
                   QStringLiteral("ab\ncd\nef\n"),
                   7,
                   10,
                   {QStringLiteral("ab\ncd\n"), QStringLiteral("ef\n")},
                   false},
        // A line longer than a piece is cut where the piece is full and goes on in the next.
        PiecesCase{"LineLongerThanAPiece",
                   QStringLiteral("abcdefgh\nij"),
                   3,
                   10,
                   {QStringLiteral("abc"), QStringLiteral("def"), QStringLiteral("gh\n"),
                    QStringLiteral("ij")},
                   false},
        PiecesCase{"LineOfExactlyTheLongest",
                   QStringLiteral("abcd\nef"),
                   20,
                   4,
                   {QStringLiteral("abcd\nef")},
                   false},
        PiecesCase{"LongLineFolded",
                   QStringLiteral("abcdefghij\nxy"),
                   20,
                   4,
                   {QStringLiteral("abcd\nefgh\nij\nxy")},
                   true},
        // Folding goes on across pieces: the columns shown before count.
        PiecesCase{"FoldAcrossPieces",
                   QStringLiteral("abcdefghij"),
                   3,
                   4,
                   {QStringLiteral("abc"), QStringLiteral("d\nef"), QStringLiteral("gh\ni"),
                    QStringLiteral("j")},
                   true},
        PiecesCase{"EmptyLinesKept",
                   QStringLiteral("\n\nabcde\n"),
                   20,
                   4,
                   {QStringLiteral("\n\nabcd\ne\n")},
                   true},
        PiecesCase{"EveryBreakAsLineFeed",
                   QStringLiteral("a\r\nb\rc\n\r\r\nd"),
                   20,
                   10,
                   {QStringLiteral("a\nb\nc\n\n\nd")},
                   false},
        // A CR LF cut between two pieces is one break.
        PiecesCase{"CrLfAcrossPieces",
                   QStringLiteral("ab\r\ncd\r"),
                   3,
                   10,
                   {QStringLiteral("ab\n"), QStringLiteral("cd\n")},
                   false},
        PiecesCase{"CrAloneAtAPieceEnd",
                   QStringLiteral("ab\rcd"),
                   3,
                   10,
                   {QStringLiteral("ab\n"), QStringLiteral("cd")},
                   false}),
    [](const auto& info) { return std::string(info.param.name); });

// Whatever the sizes, the pieces hold the text and nothing else but the folds' breaks, and
// no line shown is longer than the longest.
TEST(TextPiecesRandom, PiecesAreTheTextWithFoldsOnly) {
    QString raw;
    for (int i = 0; i < 5000; ++i) {
        if ((i * 7919) % 13 == 0)
            raw += i % 3 == 0   ? QStringLiteral("\r\n")
                   : i % 3 == 1 ? QStringLiteral("\r")
                                : QStringLiteral("\n");
        else
            raw += QChar(char16_t(u'a' + i % 26));
    }
    QString text = raw;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    for (const qsizetype pieceSize : {1, 2, 7, 64, 100000}) {
        for (const qsizetype longest : {1, 3, 10, 50}) {
            TextPieces pieces(raw, longest);
            QString shown;
            while (!pieces.atEnd()) {
                const QString piece = pieces.next(pieceSize);
                EXPECT_LE(piece.size() - piece.count(u'\n'), pieceSize);
                EXPECT_FALSE(piece.contains(u'\r'));
                shown += piece;
            }
            for (const QString& line : shown.split(u'\n'))
                EXPECT_LE(line.size(), longest);
            // A fold is never followed by a line break of the text, so the text is what is
            // left after dropping every break that the text does not hold at that place.
            qsizetype inText = 0;
            for (const QChar c : shown) {
                if (inText < text.size() && c == text[inText])
                    ++inText;
                else
                    ASSERT_EQ(c, u'\n') << "at " << inText;
            }
            EXPECT_EQ(inText, text.size());
            EXPECT_EQ(shown.size() > text.size(), pieces.folded());
            EXPECT_TRUE(pieces.sawCarriageReturn());
        }
    }
}

}  // namespace
}  // namespace quillet::browser
