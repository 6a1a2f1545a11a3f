/*
 * Tests a preview widget that shows a clip either as text in an editable memo or as a BMP picture
 * in a scroll box. The tests drive it through showText, showImage and simulated keys and mouse
 * events, and watch its signals with QSignalSpy. They check which controls each mode shows, how
 * line breaks are normalized, that loading never counts as an edit, and how large texts arrive in
 * pieces. They also cover scroll and scale layout for pictures and dragging. Large texts load over
 * later event-loop turns, so tests wait with LoadedSoon before reading the whole document.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <functional>

#include "browser/BmpImage.h"
#include "browser/ClipPreview.h"

namespace quillet::browser {
namespace {

// Encodes a picture as BMP bytes in memory, the form showImage takes. A failed save is reported as
// a test failure, and the array is still returned.
QByteArray Bmp(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "BMP"));
    return bytes;
}

// A picture whose pixels differ from row to row and column to column, so that a shifted,
// flipped or scaled copy does not compare equal.
QImage Gradient(int width, int height) {
    // RGB32 matches the format the tests convert decoded pictures to, so equality is exact pixel
    // by pixel.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Red follows the column, green the row, and blue counts 256-pixel tiles. In a
            // 2000x1000 picture, (300, 10) is (44, 10, 1) while (44, 10) is (44, 10, 0), so
            // columns 256 apart still differ.
            image.setPixel(x, y, qRgb(x % 256, y % 256, (x / 256 + 40 * (y / 256)) % 256));
        }
    }
    return image;
}

class ClipPreviewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A known size set before showing gives the geometry that childAt and the scroll-bar
        // checks rely on.
        preview.resize(300, 200);
        preview.show();
        // Visibility, childAt and scroll ranges mean nothing until the window is exposed, so the
        // test stops here if it never is.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    }

    PreviewMemo* memo() { return preview.previewMemo(); }
    QScrollBar* hbar() { return preview.imageScrollBox()->horizontalScrollBar(); }
    QScrollBar* vbar() { return preview.imageScrollBox()->verticalScrollBar(); }
    // Pairs the two bar values so a drag result can be compared with one QPoint.
    QPoint scrollPosition() { return {hbar()->value(), vbar()->value()}; }

    // Text mode shows the memo and the wrap box and hides the picture box and its mode radios;
    // expectImageMode checks the reverse.
    void expectTextMode() {
        EXPECT_TRUE(memo()->isVisible());
        EXPECT_TRUE(preview.wordWrapBox()->isVisible());
        EXPECT_FALSE(preview.imageScrollBox()->isVisible());
        EXPECT_FALSE(preview.imageModeChoice()->isVisible());
    }
    void expectImageMode() {
        EXPECT_FALSE(memo()->isVisible());
        EXPECT_FALSE(preview.wordWrapBox()->isVisible());
        EXPECT_TRUE(preview.imageScrollBox()->isVisible());
        EXPECT_TRUE(preview.imageModeChoice()->isVisible());
    }

    // A fresh widget for each test, so every test starts from the state checked in
    // StartsInTheDesignState.
    ClipPreview preview;
};

TEST_F(ClipPreviewTest, StartsInTheDesignState) {
    EXPECT_TRUE(memo()->isVisible());
    EXPECT_TRUE(preview.imageScrollBox()->isVisible());
    EXPECT_TRUE(preview.wordWrapBox()->isVisible());
    EXPECT_FALSE(preview.imageModeChoice()->isVisible());
    // The empty image box lies in front of the memo.
    QWidget* front = preview.childAt(memo()->geometry().center());
    // childAt returns the deepest widget under the point, so any descendant of the scroll box
    // counts as the box being in front.
    EXPECT_TRUE(front != nullptr && preview.imageScrollBox()->isAncestorOf(front));
    EXPECT_TRUE(memo()->toPlainText().isEmpty());
    EXPECT_FALSE(memo()->isReadOnly());
    EXPECT_EQ(preview.imageMode(), ClipPreview::ImageMode::Scroll);
    EXPECT_TRUE(preview.scrollModeButton()->isChecked());
    EXPECT_EQ(preview.scrollModeButton()->text(), QStringLiteral("스크롤"));
    EXPECT_EQ(preview.scaleModeButton()->text(), QStringLiteral("스케일"));
    EXPECT_EQ(preview.wordWrapBox()->text(), QStringLiteral("자동 줄 바꿈"));
    EXPECT_FALSE(preview.wordWrapBox()->isChecked());
    EXPECT_EQ(memo()->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(memo()->font().family(), QStringLiteral("Arial"));
    EXPECT_EQ(memo()->font().pointSize(), 9);
    EXPECT_EQ(preview.imageView()->cursor().shape(), Qt::SizeAllCursor);
    EXPECT_EQ(preview.imageView()->size(), QSize(0, 0));
}

TEST_F(ClipPreviewTest, EveryControlHasAnAccessibleName) {
    const QList<QWidget*> controls = {memo(),
                                      preview.imageScrollBox(),
                                      preview.imageView(),
                                      preview.imageModeChoice(),
                                      preview.scrollModeButton(),
                                      preview.scaleModeButton(),
                                      preview.wordWrapBox(),
                                      memo()->contextMenu()};
    for (QWidget* control : controls) {
        // The object name is printed so a failure names the control that lacks an accessible name.
        EXPECT_FALSE(control->accessibleName().isEmpty()) << control->objectName().toStdString();
    }
}

struct LineBreakCase {
    // Becomes the test-name suffix through the generator below, so each name must be unique and a
    // valid identifier.
    const char* name;
    QString input;
    QString withCrLf;  // every line break as CR LF
};

class LineBreakTest : public ::testing::TestWithParam<LineBreakCase> {};

TEST_P(LineBreakTest, NormalizesEveryKindOfBreak) {
    // Each CR, LF or CR LF counts as one break. So "a\r\r\nb" is a lone CR then a pair, and
    // "a\n\rb" is LF then CR; both give two breaks.
    EXPECT_EQ(NormalizeLineBreaks(GetParam().input, QStringLiteral("\r\n")), GetParam().withCrLf);
}

TEST_P(LineBreakTest, MemoHoldsTheTextWithPlatformBreaks) {
    // LineBreakTest is not the shown fixture, so it builds its own unshown preview.
    ClipPreview preview;
    preview.showText(GetParam().input);
    QString expected = GetParam().withCrLf;
    // memoText is expected to hand out platform breaks, so each CR LF in the expected text is
    // swapped for PlatformLineBreak.
    expected.replace(QStringLiteral("\r\n"), PlatformLineBreak());
    EXPECT_EQ(preview.memoText(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LineBreakTest,
    ::testing::Values(
        LineBreakCase{"Empty", QString(), QString()},
        LineBreakCase{"NoBreak", QStringLiteral("one line"), QStringLiteral("one line")},
        LineBreakCase{"CrLf", QStringLiteral("a\r\nb"), QStringLiteral("a\r\nb")},
        LineBreakCase{"LoneLf", QStringLiteral("a\nb"), QStringLiteral("a\r\nb")},
        LineBreakCase{"LoneCr", QStringLiteral("a\rb"), QStringLiteral("a\r\nb")},
        LineBreakCase{"CrBeforeCrLf", QStringLiteral("a\r\r\nb"), QStringLiteral("a\r\n\r\nb")},
        LineBreakCase{"LfCrIsTwoBreaks", QStringLiteral("a\n\rb"), QStringLiteral("a\r\n\r\nb")},
        LineBreakCase{"Mixed", QStringLiteral("1\r2\n3\r\n4"), QStringLiteral("1\r\n2\r\n3\r\n4")},
        LineBreakCase{"TrailingAndLeading", QStringLiteral("\rx\n"), QStringLiteral("\r\nx\r\n")},
        LineBreakCase{"NoBreakSpaceKept", QStringLiteral("a\u00A0b\tc"),
                      QStringLiteral("a\u00A0b\tc")},
        LineBreakCase{"Korean", QStringLiteral("클립\n보기"), QStringLiteral("클립\r\n보기")}),
    [](const ::testing::TestParamInfo<LineBreakCase>& info) { return info.param.name; });

TEST_F(ClipPreviewTest, LoadingTextIsNotAnEdit) {
    // The spy starts before any clip is loaded, so loading an image and then two texts must emit
    // nothing.
    QSignalSpy edited(&preview, &ClipPreview::textEditedByUser);
    // Starting from image mode also checks that showText switches the visible controls back.
    ASSERT_NO_THROW(preview.showImage(Bmp(Gradient(20, 10))));
    preview.showText(QStringLiteral("first"));
    preview.showText(QStringLiteral("second\nclip"));
    expectTextMode();
    EXPECT_EQ(edited.count(), 0);
    EXPECT_FALSE(memo()->document()->isModified());
    // The previous clip's text must not come back through undo.
    EXPECT_FALSE(memo()->document()->isUndoAvailable());
}

TEST_F(ClipPreviewTest, EveryUserChangeIsReportedWithTheWholeText) {
    preview.showText(QStringLiteral("abc"));
    QSignalSpy edited(&preview, &ClipPreview::textEditedByUser);
    memo()->setFocus();
    memo()->moveCursor(QTextCursor::End);
    QTest::keyClick(memo(), Qt::Key_D);
    // A single keystroke gives exactly one signal, whose only argument is the memo's whole text.
    ASSERT_EQ(edited.count(), 1);
    EXPECT_EQ(edited.at(0).at(0).toString(), QStringLiteral("abcd"));
    EXPECT_TRUE(memo()->document()->isModified());

    QTest::keyClick(memo(), Qt::Key_Backspace);
    QTest::keyClick(memo(), Qt::Key_Backspace);
    // Two backspaces add two signals, so the third, at index 2, holds "ab".
    ASSERT_EQ(edited.count(), 3);
    EXPECT_EQ(edited.at(2).at(0).toString(), QStringLiteral("ab"));

    // Undoing back to the loaded text is a change too, although the editor then calls the
    // document unmodified.
    QTest::keyClick(memo(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(memo(), Qt::Key_Z, Qt::ControlModifier);
    // Only a lower bound, since one undo step may emit more than once; the last signal must carry
    // the restored text.
    ASSERT_GE(edited.count(), 4);
    EXPECT_EQ(edited.last().at(0).toString(), QStringLiteral("abc"));
    EXPECT_EQ(preview.memoText(), QStringLiteral("abc"));
}

TEST_F(ClipPreviewTest, ShiftEnterBreaksTheLineLikeEnter) {
    preview.showText(QStringLiteral("ab"));
    memo()->setFocus();
    memo()->moveCursor(QTextCursor::End);
    QTest::keyClick(memo(), Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClick(memo(), Qt::Key_C);
    // The inserted break comes out of memoText as the platform break, like any other break.
    EXPECT_EQ(preview.memoText(), QStringLiteral("ab") + PlatformLineBreak() + u'c');
}

TEST_F(ClipPreviewTest, CtrlVAsksForACopyAndNeverPastes) {
    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    preview.showText(QStringLiteral("shown clip"));
    QSignalSpy copy(&preview, &ClipPreview::copyMemoRequested);
    QSignalSpy edited(&preview, &ClipPreview::textEditedByUser);
    memo()->setFocus();

    // Plain and Shift paste, and paste while read-only, each emit copyMemoRequested, three in all.
    // The clipboard's "pasted" never enters the memo.
    QTest::keyClick(memo(), Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(memo(), Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    preview.setReadOnly(true);
    QTest::keyClick(memo(), Qt::Key_V, Qt::ControlModifier);

    EXPECT_EQ(copy.count(), 3);
    EXPECT_EQ(edited.count(), 0);
    EXPECT_EQ(preview.memoText(), QStringLiteral("shown clip"));
}

TEST_F(ClipPreviewTest, ReadOnlyRefusesChangesButAllowsSelectingAndCopying) {
    preview.showText(QStringLiteral("editable"));
    memo()->setFocus();
    memo()->moveCursor(QTextCursor::End);
    // Leaves an edit on the undo stack before the next clip, so the later Ctrl+Z checks that
    // showText dropped it.
    QTest::keyClick(memo(), Qt::Key_X);  // leaves something to undo
    preview.showText(QStringLiteral("There is no clip to display."));
    preview.setReadOnly(true);
    QApplication::clipboard()->setText(QStringLiteral("other"));
    QSignalSpy edited(&preview, &ClipPreview::textEditedByUser);

    // Typing, Delete, Backspace, Return, cut, undo and Shift+Insert paste are each tried; none may
    // change the text or emit a signal.
    QTest::keyClicks(memo(), QStringLiteral("typed"));
    QTest::keyClick(memo(), Qt::Key_Home);
    QTest::keyClick(memo(), Qt::Key_Delete);
    QTest::keyClick(memo(), Qt::Key_End);
    QTest::keyClick(memo(), Qt::Key_Backspace);
    QTest::keyClick(memo(), Qt::Key_Return);
    QTest::keyClick(memo(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(memo(), Qt::Key_X, Qt::ControlModifier);
    QTest::keyClick(memo(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(memo(), Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(preview.memoText(), QStringLiteral("There is no clip to display."));
    EXPECT_EQ(edited.count(), 0);

    QTest::keyClick(memo(), Qt::Key_A, Qt::ControlModifier);
    // Copying still works while read-only and puts the whole shown text on the clipboard.
    QTest::keyClick(memo(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("There is no clip to display."));
    QTest::keyClick(memo(), Qt::Key_Home);
    // Ctrl+Shift+Right selects one word with its trailing space, "There ".
    QTest::keyClick(memo(), Qt::Key_Right, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(memo()->textCursor().selectedText(), QStringLiteral("There "));

    preview.setReadOnly(false);
    preview.showText(QStringLiteral("new clip"));
    memo()->moveCursor(QTextCursor::End);
    QTest::keyClick(memo(), Qt::Key_S);
    EXPECT_EQ(preview.memoText(), QStringLiteral("new clips"));
    // The spy has run since read-only began, so this single signal is the 's' typed after
    // read-only was lifted.
    EXPECT_EQ(edited.count(), 1);
}

// --- Large texts ---------------------------------------------------------------------------

// The document's own text with LF breaks, read whole: what the memo shows.
QString ShownText(PreviewMemo* memo) {
    // toRawText separates blocks with U+2029; turning them into LF lets the document as shown be
    // compared with the source text, even mid-load or folded.
    QString text = memo->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
}

// Lines of varying length, `chars` characters in all.
QString ManyLines(qsizetype chars) {
    QString text;
    for (int line = 0; text.size() < chars; ++line)
        text += QStringLiteral("line %1 %2\n").arg(line).arg(QString(line % 50, u'x'));
    text.truncate(chars);
    return text;
}

bool LoadedSoon(const ClipPreview& preview) {
    // Polls while processing events for up to 20000 ms and returns false on timeout, so callers
    // wrap it in ASSERT_TRUE.
    return QTest::qWaitFor([&] { return !preview.isLoading(); }, 20000);
}

TEST_F(ClipPreviewTest, LargeTextIsTakenInPieceByPieceAndIsWholeFromTheStart) {
    // Three full pieces plus 777 characters, so the load cannot finish in the call itself.
    const QString text = ManyLines(3 * ClipPreview::kLoadPiece + 777);
    QSignalSpy edited(&preview, &ClipPreview::textEditedByUser);
    preview.showText(text);
    EXPECT_TRUE(preview.isLoading());
    // Right after showText the document is still short of the whole text, yet memoText already
    // returns all of it.
    EXPECT_LT(memo()->document()->characterCount(), text.size());
    EXPECT_EQ(preview.memoText(), text);
    // No edit of a half-loaded text: the memo refuses keys until it holds the whole text.
    EXPECT_TRUE(memo()->isReadOnly());
    memo()->setFocus();
    QTest::keyClick(memo(), Qt::Key_X);
    EXPECT_EQ(preview.memoText(), text);

    ASSERT_TRUE(LoadedSoon(preview));
    EXPECT_EQ(ShownText(memo()), text);
    EXPECT_FALSE(memo()->isReadOnly());
    EXPECT_FALSE(memo()->document()->isModified());
    // The appended pieces must leave neither a modified flag nor undo steps; the later Ctrl+Z may
    // only undo the user's 'y'.
    EXPECT_FALSE(memo()->document()->isUndoAvailable());
    EXPECT_EQ(edited.count(), 0);
    memo()->moveCursor(QTextCursor::End);
    QTest::keyClick(memo(), Qt::Key_Y);
    ASSERT_EQ(edited.count(), 1);
    EXPECT_EQ(edited.at(0).at(0).toString(), text + u'y');
    QTest::keyClick(memo(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(preview.memoText(), text);
}

TEST_F(ClipPreviewTest, LargeTextWithWindowsBreaksComesInWithLineFeeds) {
    QString withLineFeeds = ManyLines(2 * ClipPreview::kLoadPiece + 3);
    QString withCrLf = withLineFeeds;
    withCrLf.replace(u'\n', QStringLiteral("\r\n"));
    preview.showText(withCrLf);
    // For this large text the test expects LF breaks both from memoText and in the shown document,
    // with the CR of each CR LF dropped.
    EXPECT_EQ(preview.memoText(), withLineFeeds);
    ASSERT_TRUE(LoadedSoon(preview));
    EXPECT_EQ(ShownText(memo()), withLineFeeds);
    QSignalSpy edited(&preview, &ClipPreview::textEditedByUser);
    memo()->setFocus();
    memo()->moveCursor(QTextCursor::End);
    QTest::keyClick(memo(), Qt::Key_Y);
    ASSERT_EQ(edited.count(), 1);
    EXPECT_EQ(edited.at(0).at(0).toString(), withLineFeeds + u'y');
}

TEST_F(ClipPreviewTest, AnotherClipEndsALoad) {
    preview.showText(ManyLines(3 * ClipPreview::kLoadPiece));
    preview.showText(QStringLiteral("short"));
    // A new clip, short text or picture, ends the running load at once.
    EXPECT_FALSE(preview.isLoading());
    // Gives any leftover load step time to run, so a stale piece appended afterwards would show in
    // the document.
    QTest::qWait(50);
    EXPECT_EQ(ShownText(memo()), QStringLiteral("short"));

    preview.showText(ManyLines(3 * ClipPreview::kLoadPiece));
    ASSERT_NO_THROW(preview.showImage(Bmp(Gradient(20, 10))));
    EXPECT_FALSE(preview.isLoading());
    preview.showText(QStringLiteral("after the image"));
    QTest::qWait(50);
    EXPECT_EQ(ShownText(memo()), QStringLiteral("after the image"));
    // The read-only state set for the abandoned load must not outlast it.
    EXPECT_FALSE(memo()->isReadOnly());
}

TEST_F(ClipPreviewTest, LongLinesAreShownFoldedAndTheTextIsNotEditable) {
    // Twice the longest shown line plus 5, so folding must split it into at least three shown
    // lines.
    const QString longLine(2 * ClipPreview::kLongestShownLine + 5, u'w');
    const QString text = QStringLiteral("first\n") + longLine + QStringLiteral("\nlast");
    preview.showText(text);
    ASSERT_TRUE(LoadedSoon(preview));
    EXPECT_TRUE(preview.isFolded());
    for (const QString& line : ShownText(memo()).split(u'\n'))
        EXPECT_LE(line.size(), ClipPreview::kLongestShownLine);
    // Folds exist only in the document; memoText still returns the unfolded text.
    EXPECT_EQ(preview.memoText(), text);

    // The folds are not the text's: an edit there could not be stored as the user sees it.
    preview.setReadOnly(false);
    EXPECT_FALSE(preview.isReadOnly());
    // The preview's own setting says editable, but the memo stays read-only while folds are shown.
    EXPECT_TRUE(memo()->isReadOnly());
    QSignalSpy edited(&preview, &ClipPreview::textEditedByUser);
    QSignalSpy copy(&preview, &ClipPreview::copyMemoRequested);
    memo()->setFocus();
    QTest::keyClick(memo(), Qt::Key_X);
    QTest::keyClick(memo(), Qt::Key_Delete);
    QTest::keyClick(memo(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edited.count(), 0);
    // Ctrl+V still asks for a copy although the folded memo is read-only.
    EXPECT_EQ(copy.count(), 1);
    EXPECT_EQ(preview.memoText(), text);

    preview.showText(QStringLiteral("short again"));
    EXPECT_FALSE(preview.isFolded());
    // An unfolded clip makes the memo editable again, following the preview's setting.
    EXPECT_FALSE(memo()->isReadOnly());
}

// Every kind of edit leaves memoText() equal to what the memo shows.
struct EditCase {
    const char* name;
    QString start;
    // Acts on the memo directly, by keys or by text insertion.
    std::function<void(PreviewMemo*)> edit;
};

// Lets gtest print the case by its name instead of the bytes of the std::function.
void PrintTo(const EditCase& c, std::ostream* os) {
    *os << c.name;
}

class MemoEditTest : public ClipPreviewTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(MemoEditTest, MemoTextFollowsTheShownText) {
    preview.showText(GetParam().start);
    // Even small texts are awaited, so the edit acts on a fully loaded, editable memo.
    ASSERT_TRUE(LoadedSoon(preview));
    memo()->setFocus();
    QSignalSpy edited(&preview, &ClipPreview::textEditedByUser);
    GetParam().edit(memo());
    EXPECT_EQ(preview.memoText(), ShownText(memo()));
    // At least one signal, and the last must carry the text as finally shown.
    ASSERT_GE(edited.count(), 1);
    EXPECT_EQ(edited.last().at(0).toString(), ShownText(memo()));
}

void Keys(PreviewMemo* memo, QTextCursor::MoveOperation where, const QString& keys) {
    memo->moveCursor(where);
    QTest::keyClicks(memo, keys);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, MemoEditTest,
    ::testing::Values(
        EditCase{"TypeAtStart", QStringLiteral("abc\ndef"),
                 [](PreviewMemo* m) { Keys(m, QTextCursor::Start, QStringLiteral("xy")); }},
        EditCase{"TypeAtEnd", QStringLiteral("abc\ndef\n"),
                 [](PreviewMemo* m) { Keys(m, QTextCursor::End, QStringLiteral("xy")); }},
        EditCase{"IntoEmpty", QString(),
                 [](PreviewMemo* m) { Keys(m, QTextCursor::End, QStringLiteral("new")); }},
        EditCase{"EnterAndBackspace", QStringLiteral("abc\ndef"),
                 [](PreviewMemo* m) {
                     // Return after 'a' gives "a", "bc", "def"; Down and StartOfLine reach "def",
                     // and Backspace joins it, leaving "a\nbcdef".
                     m->moveCursor(QTextCursor::Start);
                     m->moveCursor(QTextCursor::Right);
                     QTest::keyClick(m, Qt::Key_Return);
                     m->moveCursor(QTextCursor::Down);
                     m->moveCursor(QTextCursor::StartOfLine);
                     QTest::keyClick(m, Qt::Key_Backspace);
                 }},
        EditCase{"DeleteAcrossLines", QStringLiteral("one\ntwo\nthree"),
                 [](PreviewMemo* m) {
                     QTextCursor c = m->textCursor();
                     // In "one\ntwo\nthree", positions 2 to 9 cover "e\ntwo\nt", so Delete leaves
                     // "onhree", removing two breaks at once.
                     c.setPosition(2);
                     c.setPosition(9, QTextCursor::KeepAnchor);
                     m->setTextCursor(c);
                     QTest::keyClick(m, Qt::Key_Delete);
                 }},
        EditCase{"SelectAllAndType", QStringLiteral("all\nof\nit"),
                 [](PreviewMemo* m) {
                     QTest::keyClick(m, Qt::Key_A, Qt::ControlModifier);
                     QTest::keyClicks(m, QStringLiteral("z"));
                 }},
        EditCase{"SelectAllAndDelete", QStringLiteral("all\nof\nit"),
                 [](PreviewMemo* m) {
                     QTest::keyClick(m, Qt::Key_A, Qt::ControlModifier);
                     QTest::keyClick(m, Qt::Key_Delete);
                 }},
        EditCase{"PasteLines", QStringLiteral("ab"),
                 [](PreviewMemo* m) {
                     m->moveCursor(QTextCursor::Start);
                     m->moveCursor(QTextCursor::Right);
                     // Inserted without keys and mixing LF, CR LF and a no-break space, to check
                     // that non-key changes are tracked too.
                     m->insertPlainText(QStringLiteral("1\n2\r\n3\u00A04"));
                 }},
        EditCase{"UndoAndRedo", QStringLiteral("abc"),
                 [](PreviewMemo* m) {
                     // Typing, Return, two undos and a redo with Ctrl+Shift+Z; the final text
                     // depends on how undo groups steps, and only agreement is checked.
                     Keys(m, QTextCursor::End, QStringLiteral("de"));
                     QTest::keyClick(m, Qt::Key_Return);
                     QTest::keyClick(m, Qt::Key_Z, Qt::ControlModifier);
                     QTest::keyClick(m, Qt::Key_Z, Qt::ControlModifier);
                     QTest::keyClick(m, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
                 }},
        EditCase{"KoreanAndEmoji", QStringLiteral("클립\n😀"),
                 [](PreviewMemo* m) {
                     m->moveCursor(QTextCursor::End);
                     // The emoji takes two UTF-16 units; whatever Backspace removes there,
                     // memoText must still match the shown text.
                     QTest::keyClick(m, Qt::Key_Backspace);
                     m->insertPlainText(QStringLiteral("보기 😀"));
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClipPreviewTest, ContextMenuHoldsOnlySelectAll) {
    preview.showText(QStringLiteral("line one\nline two"));
    QMenu* menu = memo()->contextMenu();
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("모두 선택"));

    QContextMenuEvent open(QContextMenuEvent::Mouse, QPoint(5, 5),
                           memo()->viewport()->mapToGlobal(QPoint(5, 5)));
    // A mouse-style context-menu event sent straight to the viewport, with the global point mapped
    // from the local one.
    QApplication::sendEvent(memo()->viewport(), &open);
    EXPECT_TRUE(menu->isVisible());
    actions[0]->trigger();
    menu->close();
    // selectedText joins the two blocks with U+2029, not a line feed.
    EXPECT_EQ(memo()->textCursor().selectedText(), QStringLiteral("line one\u2029line two"));
}

TEST_F(ClipPreviewTest, WordWrapBoxSwitchesWrapping) {
    preview.showText(QString(400, u'w'));
    // Lets the layout settle, so 400 characters overflow the 300-pixel memo and give the
    // horizontal bar a range.
    QApplication::processEvents();
    EXPECT_GT(memo()->horizontalScrollBar()->maximum(), 0);

    QTest::mouseClick(preview.wordWrapBox(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(preview.isWordWrapped());
    EXPECT_EQ(memo()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(memo()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(memo()->horizontalScrollBar()->maximum(), 0);
    // With wrapping on, the single block is laid out as more than one line.
    EXPECT_GT(memo()->document()->firstBlock().layout()->lineCount(), 1);

    QTest::mouseClick(preview.wordWrapBox(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(preview.isWordWrapped());
    EXPECT_EQ(memo()->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(memo()->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    EXPECT_GT(memo()->horizontalScrollBar()->maximum(), 0);
}

TEST_F(ClipPreviewTest, ScrollModeShowsThePicturePixelForPixel) {
    const QImage source = Gradient(2000, 1000);
    // showImage returns the decoded picture, which must equal the source once brought to RGB32.
    const QImage shown = preview.showImage(Bmp(source));
    expectImageMode();
    EXPECT_EQ(shown.convertToFormat(QImage::Format_RGB32), source);
    EXPECT_EQ(preview.imageView()->size(), QSize(2000, 1000));
    EXPECT_EQ(preview.imageView()->pos(), QPoint(0, 0));
    EXPECT_EQ(preview.imageView()->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
              source);
}

TEST_F(ClipPreviewTest, ScaleModeFitsTheBoxAsItIsAfterTheSwitch) {
    preview.showImage(Bmp(Gradient(20, 10)));
    QTest::mouseClick(preview.scaleModeButton(), Qt::LeftButton);
    ASSERT_EQ(preview.imageMode(), ClipPreview::ImageMode::Scale);
    // In text mode the hidden box keeps its old geometry while the preview is resized; the
    // scale must come from the size it gets when it is shown again.
    preview.showText(QStringLiteral("text"));
    // The box is hidden while these resizes happen, so its stored size is stale until image mode
    // shows it again.
    preview.resize(800, 600);
    QApplication::processEvents();
    preview.resize(250, 200);
    QApplication::processEvents();

    preview.showImage(Bmp(Gradient(2000, 1000)));
    EXPECT_EQ(preview.imageScrollBox()->width(), 250);
    // A 2000x1000 picture fitted to a 250-wide box keeps its 2:1 ratio: 250x125, leaving neither
    // bar any range.
    EXPECT_EQ(preview.imageView()->size(), QSize(250, 125));
    QApplication::processEvents();
    EXPECT_EQ(hbar()->maximum(), 0);
    EXPECT_EQ(vbar()->maximum(), 0);

    preview.showImage(Bmp(Gradient(100, 50)));
    // A picture smaller than the box keeps its own size and pixels; scale mode never enlarges it.
    EXPECT_EQ(preview.imageView()->size(), QSize(100, 50));
    EXPECT_EQ(preview.imageView()->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
              Gradient(100, 50));
}

TEST(ClipPreviewUnshownTest, ScaleModeLaysOutBeforeTheFirstShow) {
    ClipPreview preview;
    // The widget is never shown, and scale mode is chosen by checking the radio directly instead
    // of clicking it.
    preview.scaleModeButton()->setChecked(true);
    preview.showText(QStringLiteral("text"));
    preview.resize(250, 200);
    preview.showImage(Bmp(Gradient(2000, 1000)));
    EXPECT_EQ(preview.imageScrollBox()->width(), 250);
    EXPECT_EQ(preview.imageView()->size(), QSize(250, 125));
}

TEST_F(ClipPreviewTest, ModeRadiosReportEveryClick) {
    preview.showImage(Bmp(Gradient(20, 10)));
    QSignalSpy clicked(&preview, &ClipPreview::imageModeClicked);
    QTest::mouseClick(preview.scaleModeButton(), Qt::LeftButton);
    EXPECT_EQ(preview.imageMode(), ClipPreview::ImageMode::Scale);
    QTest::mouseClick(preview.scaleModeButton(), Qt::LeftButton);
    QTest::mouseClick(preview.scrollModeButton(), Qt::LeftButton);
    EXPECT_EQ(preview.imageMode(), ClipPreview::ImageMode::Scroll);
    // A click on the already checked radio is reported too, so three clicks give three signals.
    EXPECT_EQ(clicked.count(), 3);
}

TEST_F(ClipPreviewTest, MalformedImageThrowsAfterSwitchingAndKeepsThePicture) {
    preview.showImage(Bmp(Gradient(20, 10)));
    preview.showText(QStringLiteral("text"));
    // Starts like a BMP header but cannot be decoded. The mode still switches to image, and the
    // earlier 20x10 picture stays.
    EXPECT_THROW(preview.showImage(QByteArray("BM broken")), ImageDecodeError);
    expectImageMode();
    EXPECT_EQ(preview.imageView()->size(), QSize(20, 10));
}

// A region screenshot of zero width or height is stored with no content: it is shown as an
// empty picture, not reported as a broken one.
TEST_F(ClipPreviewTest, EmptyImageShowsAnEmptyPicture) {
    preview.showImage(Bmp(Gradient(20, 10)));
    // An empty byte array yields a null picture without throwing, and the view shrinks to zero
    // size.
    EXPECT_TRUE(preview.showImage(QByteArray()).isNull());
    expectImageMode();
    EXPECT_EQ(preview.imageView()->size(), QSize(0, 0));
}

struct DragCase {
    const char* name;
    Qt::MouseButtons buttons;
    Qt::KeyboardModifiers modifiers;
    // Whether the move is expected to scroll the picture.
    bool moves;
};

class ImageDragTest : public ClipPreviewTest, public ::testing::WithParamInterface<DragCase> {
  protected:
    void press(QPoint at, Qt::MouseButton button) {
        // Sent directly to the image view with its local point and the point mapped to global; the
        // press carries no modifiers.
        QMouseEvent event(QEvent::MouseButtonPress, at, preview.imageView()->mapToGlobal(at),
                          button, button, Qt::NoModifier);
        QApplication::sendEvent(preview.imageView(), &event);
    }
    void move(QPoint to, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
        // A move reports no triggering button; the held buttons and the keys come from the case.
        QMouseEvent event(QEvent::MouseMove, to, preview.imageView()->mapToGlobal(to), Qt::NoButton,
                          buttons, modifiers);
        QApplication::sendEvent(preview.imageView(), &event);
    }
};

TEST_P(ImageDragTest, OnlyTheLeftButtonAlonePullsThePicture) {
    preview.showImage(Bmp(Gradient(2000, 1000)));
    QApplication::processEvents();
    // The picture must exceed the box in both directions, or there is nothing to scroll.
    ASSERT_GT(hbar()->maximum(), 100);
    ASSERT_GT(vbar()->maximum(), 100);

    press(QPoint(100, 100), Qt::LeftButton);
    move(QPoint(80, 90), GetParam().buttons, GetParam().modifiers);
    // Pulling from (100, 100) to (80, 90) drags the picture 20 left and 10 up, so the bars move to
    // (20, 10).
    EXPECT_EQ(scrollPosition(), GetParam().moves ? QPoint(20, 10) : QPoint(0, 0));
}

INSTANTIATE_TEST_SUITE_P(
    ButtonsAndKeys, ImageDragTest,
    ::testing::Values(DragCase{"LeftAlone", Qt::LeftButton, Qt::NoModifier, true},
                      DragCase{"Shift", Qt::LeftButton, Qt::ShiftModifier, false},
                      DragCase{"Ctrl", Qt::LeftButton, Qt::ControlModifier, false},
                      DragCase{"Alt", Qt::LeftButton, Qt::AltModifier, false},
                      DragCase{"LeftAndRight", Qt::LeftButton | Qt::RightButton, Qt::NoModifier,
                               false},
                      DragCase{"RightAlone", Qt::RightButton, Qt::NoModifier, false},
                      DragCase{"NoButton", Qt::NoButton, Qt::NoModifier, false}),
    [](const ::testing::TestParamInfo<DragCase>& info) { return info.param.name; });

TEST_F(ImageDragTest, GrabPointStaysAndTheBoxClamps) {
    preview.showImage(Bmp(Gradient(2000, 1000)));
    QApplication::processEvents();
    press(QPoint(100, 100), Qt::LeftButton);
    move(QPoint(80, 90), Qt::LeftButton, Qt::NoModifier);
    // Measured from the grab point (100, 100) again, not from the last position.
    move(QPoint(70, 60), Qt::LeftButton, Qt::NoModifier);
    // The view now sits at (-20, -10) in the box, so local (70, 60) maps to a global point 50 and
    // 50 pixels from the grab point; scrolling (50, 50) keeps the grabbed pixel under the pointer.
    EXPECT_EQ(scrollPosition(), QPoint(50, 50));
    move(QPoint(5000, 5000), Qt::LeftButton, Qt::NoModifier);
    // Pulling far right and down would need negative values, so both bars clamp at zero; the
    // opposite pull clamps at their maxima.
    EXPECT_EQ(scrollPosition(), QPoint(0, 0));
    move(QPoint(-5000, -5000), Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(scrollPosition(), QPoint(hbar()->maximum(), vbar()->maximum()));
    // A press of another button sets a new grab point.
    press(QPoint(300, 300), Qt::RightButton);
    hbar()->setValue(100);
    vbar()->setValue(100);
    move(QPoint(290, 295), Qt::LeftButton, Qt::NoModifier);
    // The bars are set after the new press, and the move 10 and 5 pixels short of the new grab
    // point is expected to add exactly (10, 5).
    EXPECT_EQ(scrollPosition(), QPoint(110, 105));
}

}  // namespace
}  // namespace quillet::browser
