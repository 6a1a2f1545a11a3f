// The browser's handlers against a real store: what a click, a key, a producer's new clip and
// an edit do to the preview, the store and the clipboard.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QBuffer>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include "browser/ClipBrowser.h"
#include "browser/ClipGrid.h"
#include "browser/ClipGridModel.h"
#include "browser/ClipList.h"
#include "browser/ClipPreview.h"
#include "capture/ClipboardWriter.h"
#include "platform/ClipboardWriter.h"
#include "store/ClipStore.h"
#include "support/TestDatabase.h"

namespace quillet::browser {
namespace {

// The system clipboard as the program writes it.
class RecordingClipboard final : public platform::ClipboardWriter {
  public:
    // Each write is appended in call order, so tests can check both what reached the clipboard and
    // how many times.
    void writeText(std::string utf8) override { texts << QString::fromStdString(utf8); }
    void writeImage(platform::ClipboardPicture picture) override {
        // The stride is width * 4 because the pixels are 32-bit RGB, so a 40-pixel-wide picture
        // has 160-byte lines. copy() detaches the image from picture.pixels, which a QImage built
        // on an external buffer only borrows and which goes away when this call returns.
        images << QImage(picture.pixels.data(), picture.width, picture.height, picture.width * 4,
                         QImage::Format_RGB32)
                      .copy();
    }
    void clear() override { ++clears; }
    // Ownership hand-overs are not recorded; no test here checks them.
    void takeOverText(platform::ClipboardOwnerGone, std::string) override {}
    void takeOverImage(platform::ClipboardOwnerGone, platform::ClipboardPicture) override {}

    QStringList texts;
    QList<QImage> images;
    int clears = 0;
};

// Encodes an image as BMP bytes in memory through a QBuffer. The image test hands these bytes to
// InsertClipboardImage.
QByteArray Bmp(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

class ClipBrowserTest : public ::testing::Test {
  protected:
    // Each test gets a new database file in its own temporary directory, so rows never carry over
    // from one test to the next.
    void SetUp() override {
        const QString path = dir.filePath(QStringLiteral("ClipsData.db"));
        test::MakeClipDatabase(path);
        store.Open(path);
    }

    // Stores text clips, oldest first, and loads the list the way start-up does.
    void Load(const QStringList& texts) {
        // The grid shows the newest clip as row 1, so the last text given ends up at the top.
        for (const QString& text : texts)
            InsertText(text);
        list.Fill(store.database());
        browser.Repaint();
        // Resizing and showing the grid gives its cells real on-screen rectangles, which ClickRow
        // needs to aim its clicks.
        grid.resize(400, 300);
        grid.show();
    }

    // The title keeps at most 40 characters. Size counts UTF-16 units from QString::size. The
    // returned id is what the store assigned.
    qint64 InsertText(const QString& text) {
        store::ClipRow row;
        row.DataFormat = store::kTextClip;
        row.Title = text.left(40);
        row.Size = qint32(text.size());
        return store.database().InsertClip(row, text);
    }

    // Grid rows are 1-based here while model indexes are 0-based. For example, ClickRow(2) clicks
    // the centre of model.index(1, 1).
    void ClickRow(qsizetype gridRow) {
        const QRect cell = grid.visualRect(model.index(int(gridRow - 1), 1));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
    }

    // Returns the preview's text editor, which the tests read and type into.
    QPlainTextEdit* Memo() { return preview.findChild<QPlainTextEdit*>(); }

    // Members are built in declaration order, and each one must follow the members it is
    // constructed from: model needs list, grid needs list and model, writer needs clipboard.
    // browser comes last because it takes all of them, plus the two lambdas that reference waits,
    // duringWait and countText.
    QTemporaryDir dir;
    store::ClipStore store;
    ClipList list;
    ClipGridModel model{list};
    ClipGrid grid{list, model};
    ClipPreview preview;
    RecordingClipboard clipboard;
    capture::ClipboardWriter writer{clipboard};
    // Records every delay the browser asks for. duringWait, when set, runs inside the next such
    // wait.
    std::vector<int> waits;
    std::function<void()> duringWait;
    QString countText;
    ClipBrowser browser{store,
                        list,
                        model,
                        grid,
                        preview,
                        writer,
                        [this](int ms) {
                            waits.push_back(ms);
                            // std::exchange clears duringWait before calling it. An action that
                            // causes another wait therefore does not run again inside that nested
                            // wait.
                            if (auto act = std::exchange(duringWait, nullptr))
                                act();
                        },
                        [this](const QString& text) { countText = text; }};
};

TEST_F(ClipBrowserTest, ClickPutsTheClipOnTheClipboardEveryTime) {
    Load({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
    // The count reads total / position from the bottom. Row r of n shows n - r + 1, so row 2 of 3
    // shows 2 and row 3 shows 1.
    EXPECT_EQ(countText, QStringLiteral("Clips: 3 / 3"));

    ClickRow(2);
    EXPECT_EQ(list.CurrentRow(), 2);
    EXPECT_EQ(Memo()->toPlainText(), QStringLiteral("two"));
    EXPECT_EQ(clipboard.texts, QStringList{QStringLiteral("two")});
    EXPECT_EQ(countText, QStringLiteral("Clips: 3 / 2"));

    // Clicking the row that is already current still copies it. Clicks never ask for a wait.
    ClickRow(2);  // the current row again
    EXPECT_EQ(clipboard.texts.size(), 2);
    EXPECT_TRUE(waits.empty());

    ClickRow(3);
    EXPECT_EQ(countText, QStringLiteral("Clips: 3 / 1"));
    EXPECT_EQ(clipboard.texts.last(), QStringLiteral("one"));
}

TEST_F(ClipBrowserTest, NewestClipIsShownWithoutCopyingIt) {
    Load({QStringLiteral("old"), QStringLiteral("older but newer")});
    ClickRow(2);
    // Clearing the recorded texts means only writes after this point are counted.
    clipboard.texts.clear();

    store::ClipRow row;
    row.DataFormat = store::kTextClip;
    row.Title = QStringLiteral("fresh");
    row.ID = InsertText(QStringLiteral("fresh"));
    list.Append(row);
    browser.Repaint();
    // Row 1 becomes current and is shown without a clipboard write. The flag is cleared again
    // afterwards, so it applies to this one selection only.
    browser.SelectNewestClip();

    EXPECT_EQ(list.CurrentRow(), 1);
    EXPECT_EQ(Memo()->toPlainText(), QStringLiteral("fresh"));
    EXPECT_TRUE(clipboard.texts.isEmpty());
    EXPECT_FALSE(browser.ShowWithoutCopy);
    EXPECT_EQ(countText, QStringLiteral("Clips: 3 / 3"));

    // The mark covered one run: the next click copies as usual.
    ClickRow(1);
    EXPECT_EQ(clipboard.texts, QStringList{QStringLiteral("fresh")});
}

TEST_F(ClipBrowserTest, ArrowKeyWaitsAndOnlyTheRowWhereTheSelectionRestsIsLoaded) {
    Load({QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("a")});
    grid.setFocus();
    // A second press arrives while the first run waits: the first run gives way to it.
    duringWait = [this] { QTest::keyClick(&grid, Qt::Key_Down); };
    // The selection starts at row 1. The first press waits 200 ms, and during that wait the second
    // press moves to row 3 and runs its own wait. Only one clipboard write follows, for "c", so
    // the first run loads nothing.
    QTest::keyClick(&grid, Qt::Key_Down);

    EXPECT_EQ(list.CurrentRow(), 3);
    EXPECT_EQ(waits, (std::vector<int>{200, 200}));
    EXPECT_EQ(clipboard.texts, QStringList{QStringLiteral("c")});
    EXPECT_EQ(Memo()->toPlainText(), QStringLiteral("c"));
    EXPECT_FALSE(browser.ArrowKeyPending);

    // At the last row Down moves nothing and loads nothing.
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(clipboard.texts.size(), 1);
    // After a Down that cannot move, the pending flag is left set and nothing is written.
    EXPECT_TRUE(browser.ArrowKeyPending);
}

TEST_F(ClipBrowserTest, TypingWritesThroughAtEveryKey) {
    Load({QStringLiteral("0123456789")});
    ClickRow(1);
    // This drops the copy made by the click, so the list below holds only the writes caused by
    // typing.
    clipboard.texts.clear();
    Memo()->moveCursor(QTextCursor::End);
    QTest::keyClicks(Memo(), QStringLiteral("ab"));

    const store::ClipRow& clip = *list.SelectedClip();
    EXPECT_EQ(store.database().ReadClipContent(clip.ID, clip.DataFormat).text,
              QStringLiteral("0123456789ab"));
    EXPECT_EQ(clip.Size, 12);
    EXPECT_EQ(clip.Modified, 1);
    // Each keystroke writes the memo text through to the store and the clipboard. That yields one
    // entry per typed character and a size column that tracks the new length.
    EXPECT_EQ(clipboard.texts,
              (QStringList{QStringLiteral("0123456789a"), QStringLiteral("0123456789ab")}));
    EXPECT_EQ(model.index(0, ClipGridModel::SizeColumn).data().toString(), QStringLiteral("12"));
}

TEST_F(ClipBrowserTest, CtrlVPutsTheMemoTextOnTheClipboardInsteadOfPasting) {
    Load({QStringLiteral("keep me")});
    ClickRow(1);
    clipboard.texts.clear();
    // Ctrl+V leaves the memo unchanged and copies the memo's own text instead.
    QTest::keyClick(Memo(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Memo()->toPlainText(), QStringLiteral("keep me"));
    EXPECT_EQ(clipboard.texts, QStringList{QStringLiteral("keep me")});
}

TEST_F(ClipBrowserTest, ImageClipGoesOnTheClipboardPixelForPixel) {
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(QColor(10, 200, 30));
    // The single off-colour pixel at (3, 4) makes any flipped or shifted copy differ from the
    // original.
    picture.setPixelColor(3, 4, QColor(250, 1, 2));
    store::ClipRow row;
    row.DataFormat = store::kImageClip;
    const QByteArray bmp = Bmp(picture);
    row.Size = qint32(bmp.size());
    store.database().InsertClipboardImage(row, bmp);
    // The image is stored before "text", so "text" is the newest clip and sits in row 1, while the
    // image sits in row 2.
    Load({QStringLiteral("text")});

    ClickRow(2);
    ASSERT_EQ(clipboard.images.size(), 1);
    // The captured image is converted to the original's format so that the comparison is between
    // pixels.
    EXPECT_EQ(clipboard.images.front().convertToFormat(QImage::Format_RGB32), picture);
}

TEST_F(ClipBrowserTest, ModelStaysConsistentThroughAppendAndRemove) {
    // With Fatal mode, any inconsistent model signal or index during the appends and removal ends
    // the test.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    Load({});
    // An empty list still shows one row. That row is gone once clips are appended, leaving exactly
    // 3 rows.
    EXPECT_EQ(model.rowCount(), 1);  // the empty row
    EXPECT_EQ(countText, QStringLiteral("Clips: 0 / 0"));
    for (const QString& text : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}) {
        store::ClipRow row;
        row.DataFormat = store::kTextClip;
        row.Title = text;
        row.ID = InsertText(text);
        list.Append(row);
        browser.Repaint();
    }
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.index(0, ClipGridModel::TitleColumn).data().toString(), QStringLiteral("c"));
    // Row 2 holds "b". Removing it leaves c and a, with the selection on a: model row 1, which is
    // grid row 2, counted as 2 - 2 + 1 = 1.
    browser.SetCurrentRow(2);
    (void)list.RemoveSelected();
    browser.Repaint();
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.index(1, ClipGridModel::TitleColumn).data().toString(), QStringLiteral("a"));
    EXPECT_EQ(countText, QStringLiteral("Clips: 2 / 1"));
    EXPECT_EQ(grid.currentIndex().row(), 1);
}

TEST_F(ClipBrowserTest, WheelScrollsWithoutMovingTheSelection) {
    QStringList many;
    for (int i = 0; i < 60; ++i)
        many << QString::number(i);
    Load(many);
    ClickRow(1);
    const int before = grid.verticalScrollBar()->value();
    // A delta of -240 is two standard 120-unit notches downward. The assertion below expects the
    // scroll bar to move by 2 for that.
    QWheelEvent down(QPointF(50, 50), grid.mapToGlobal(QPointF(50, 50)), {}, QPoint(0, -240),
                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(grid.viewport(), &down);
    EXPECT_EQ(grid.verticalScrollBar()->value(), before + 2);
    EXPECT_EQ(list.CurrentRow(), 1);
    EXPECT_EQ(clipboard.texts.size(), 1);
}

// Describes one key case: the test-name suffix, the key and modifiers, the starting row, and the
// row TargetRow must return.
struct KeyCase {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    qsizetype current;
    qsizetype expected;
};

class TargetRowTest : public ::testing::TestWithParam<KeyCase> {};

// 50 data rows, rows 11 to 20 visible (a page of 10), row 15 current unless given.
TEST_P(TargetRowTest, MovesAsTheKeyTableSays) {
    // The arguments are key, modifiers, current row, 50 rows, first visible row 11 and a page of
    // 10. So PageUp from 15 gives 5, Ctrl+PageDown gives the last visible row 11 + 10 - 1 = 20,
    // and Ctrl with an arrow key keeps 15.
    const KeyCase& c = GetParam();
    EXPECT_EQ(ClipGrid::TargetRow(c.key, c.modifiers, c.current, 50, 11, 10), c.expected);
}

// The lambda names each instance after its case's name, so those names must be unique and usable
// as gtest test names.
INSTANTIATE_TEST_SUITE_P(
    Keys, TargetRowTest,
    ::testing::Values(
        KeyCase{"Up", Qt::Key_Up, {}, 15, 14}, KeyCase{"Left", Qt::Key_Left, {}, 15, 14},
        KeyCase{"Down", Qt::Key_Down, {}, 15, 16}, KeyCase{"Right", Qt::Key_Right, {}, 15, 16},
        KeyCase{"UpAtTop", Qt::Key_Up, {}, 1, 1}, KeyCase{"DownAtBottom", Qt::Key_Down, {}, 50, 50},
        KeyCase{"PageUp", Qt::Key_PageUp, {}, 15, 5},
        KeyCase{"PageUpClamped", Qt::Key_PageUp, {}, 4, 1},
        KeyCase{"PageDown", Qt::Key_PageDown, {}, 15, 25},
        KeyCase{"PageDownClamped", Qt::Key_PageDown, {}, 45, 50},
        KeyCase{"Home", Qt::Key_Home, {}, 15, 1}, KeyCase{"End", Qt::Key_End, {}, 15, 50},
        KeyCase{"CtrlHome", Qt::Key_Home, Qt::ControlModifier, 15, 1},
        KeyCase{"CtrlEnd", Qt::Key_End, Qt::ControlModifier, 15, 50},
        KeyCase{"CtrlPageUp", Qt::Key_PageUp, Qt::ControlModifier, 15, 11},
        KeyCase{"CtrlPageDown", Qt::Key_PageDown, Qt::ControlModifier, 15, 20},
        KeyCase{"CtrlUp", Qt::Key_Up, Qt::ControlModifier, 15, 15},
        KeyCase{"CtrlDown", Qt::Key_Down, Qt::ControlModifier, 15, 15},
        KeyCase{"CtrlLeft", Qt::Key_Left, Qt::ControlModifier, 15, 15},
        KeyCase{"CtrlRight", Qt::Key_Right, Qt::ControlModifier, 15, 15},
        KeyCase{"ShiftDown", Qt::Key_Down, Qt::ShiftModifier, 15, 16}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillet::browser
