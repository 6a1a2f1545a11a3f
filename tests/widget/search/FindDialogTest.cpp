// The find dialog over the browser and a real store: what its presses and keys do to the grid,
// the preview and the clipboard, and its two notices.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <functional>
#include <ostream>
#include <vector>

#include "browser/ClipBrowser.h"
#include "browser/ClipGrid.h"
#include "browser/ClipGridModel.h"
#include "browser/ClipList.h"
#include "browser/ClipPreview.h"
#include "capture/BmpEncoder.h"
#include "capture/ClipboardWriter.h"
#include "platform/fake/FakePlatform.h"
#include "search/TCannotfind.h"
#include "search/TFind.h"
#include "search/TSelectOneOption.h"
#include "store/ClipDatabase.h"
#include "store/ClipStore.h"
#include "store/StoreError.h"
#include "support/ModalWatcher.h"
#include "support/TestDatabase.h"

namespace quillet::search {
namespace {

using platform::fake::FakeWindowStyler;
using test::ModalWatcher;

// The notice text is compared exactly, so the run of blanks at its end is part of what the
// cannot-find notice's label must show.
const QString kCannotFindText =
    QStringLiteral("검색한 제목을 포함하는 클립을 찾을 수 없습니다.     ");
// The one line the select-one-option notice must show, compared as the whole text of its single
// non-empty label.
const QString kSelectOneOptionText =
    QStringLiteral("계속하시려면 찾기 옵션 중 하나를 선택하십시오.");

// A clip as the grid shows it, row 1 (the newest) first. An empty content marks an image clip.
struct ShownClip {
    const char16_t* title;
    // FindPressTest reads this back as kRows[row - 1] to know which clipboard write and preview
    // text a selected row must produce.
    const char16_t* content;
};

// Rows 1 to 6 of the grid.
const std::vector<ShownClip> kRows = {
    {u"Meeting notes", u"agenda for MONDAY"},    {u"Graphic: report", u""},
    {u"REPORT draft", u"quarterly report text"}, {u"shopping", u"milk, eggs, report"},
    {u"보고서 report", u"한국어 내용"},          {u"first clip", u"hello"},
};

// What a notice showed when a press opened it.
struct Notice {
    // The notice's window title, read while the notice is shown.
    QString caption;
    // The notice's non-empty label texts in findChildren order; empty labels are left out, so only
    // written lines are compared.
    QStringList lines;
};

// Members are built in declaration order and each is handed the ones above it, so the store, list,
// model, grid, preview and writer must exist before the browser, and the owner and styler before
// the dialogs; moving a declaration can hand a constructor an object not yet built.
class FindDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Each test gets its own database file inside its own temporary directory, so no clip
        // carries over from one test to the next.
        const QString path = dir.filePath(QStringLiteral("ClipsData.db"));
        test::MakeClipDatabase(path);
        store.Open(path);
        // A fixed owner rectangle gives the find dialog and its notices a known centre to be
        // compared against.
        owner.setGeometry(300, 100, 269, 678);
        owner.show();
        // Gives the find dialog the two notices it opens, one when no option is ticked and one
        // when a press finds nothing.
        find.attachNotices(selectOneOption, cannotFind);
    }

    // Stores the clips, oldest first, and loads the list the way start-up does; row 1 current.
    void Load(const std::vector<ShownClip>& rows = kRows) {
        // Walks the rows backwards so kRows[0] is inserted last; as the newest clip it becomes row
        // 1, which is what lets row n be checked against kRows[n - 1].
        for (auto clip = rows.rbegin(); clip != rows.rend(); ++clip) {
            store::ClipRow row;
            row.Title = QString::fromUtf16(clip->title);
            const QString content = QString::fromUtf16(clip->content);
            // An empty content string stands for an image clip, stored as a 3 by 2 picture whose
            // size the clipboard checks read back.
            if (content.isEmpty()) {
                row.DataFormat = store::kImageClip;
                QImage image(3, 2, QImage::Format_RGB32);
                image.fill(Qt::darkCyan);
                store.database().InsertClipboardImage(row, capture::EncodeBmp(image));
            } else {
                row.DataFormat = store::kTextClip;
                store.database().InsertClip(row, content);
            }
        }
        // Filling the list the way start-up does leaves row 1 current, the starting row of every
        // press case that does not move it.
        list.Fill(store.database());
        browser.Repaint();
        grid.resize(400, 300);
        grid.show();
    }

    template <typename Control>
    Control* Child(const char* name) {
        // Looks a control up by object name; a missing one is recorded as a failure naming it, and
        // the null pointer is still returned.
        auto* control = find.findChild<Control*>(QLatin1String(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }

    // Sets every option on each call, so a case never depends on what the dialog held before; the
    // direction defaults to down and match case to off.
    void SetOptions(bool title, const QString& titleText, bool content, const QString& contentText,
                    bool up = false, bool matchCase = false) {
        Child<QCheckBox>("TitleOption")->setChecked(title);
        Child<QLineEdit>("TitleText")->setText(titleText);
        Child<QCheckBox>("ContentOption")->setChecked(content);
        Child<QLineEdit>("ContentText")->setText(contentText);
        // Only the chosen direction is checked here; the other is left to the radio buttons' own
        // exclusivity.
        Child<QRadioButton>(up ? "UpOption" : "DownOption")->setChecked(true);
        Child<QCheckBox>("MatchCaseOption")->setChecked(matchCase);
    }

    // Runs `act`, which may open a notice; a notice that opens is noted and ended with "확인".
    std::vector<Notice> NoticesDuring(const std::function<void()>& act) {
        std::vector<Notice> notices;
        // The watcher calls this for each modal window that opens while it lives; clicking the
        // window's first push button ends it, without which its exec() would not return and act()
        // would hang.
        ModalWatcher watcher([&](QWidget* modal) {
            Notice notice{modal->windowTitle(), {}};
            for (const QLabel* label : modal->findChildren<QLabel*>())
                if (!label->text().isEmpty())
                    notice.lines << label->text();
            notices.push_back(notice);
            // The notices have one push button, so the first one found is the button that ends
            // them.
            QTest::mouseClick(modal->findChild<QPushButton*>(), Qt::LeftButton);
        });
        // Only notices that open while act runs are seen, because the watcher ends with this
        // function.
        act();
        return notices;
    }

    // Clicks "다음 찾기"; returns the notices it showed.
    std::vector<Notice> Press() {
        // A real mouse click, so the press goes the same way a user's does, through the button's
        // signal.
        return NoticesDuring(
            [this] { QTest::mouseClick(Child<QPushButton>("FindNextButton"), Qt::LeftButton); });
    }

    // The preview's text box, which shows the content of a selected text clip.
    QPlainTextEdit* Memo() { return preview.findChild<QPlainTextEdit*>(); }

    QTemporaryDir dir;
    store::ClipStore store;
    browser::ClipList list;
    browser::ClipGridModel model{list};
    browser::ClipGrid grid{list, model};
    browser::ClipPreview preview;
    // The system clipboard as the program writes it.
    platform::fake::FakeClipboardWriter clipboard;
    // Every write the program makes through this writer lands in clipboard.writes, where the press
    // tests count and read them.
    capture::ClipboardWriter writer{clipboard};
    // The two trailing callbacks do nothing; these tests look only at the grid, the preview and
    // the clipboard.
    browser::ClipBrowser browser{store,   list,   model,      grid,
                                 preview, writer, [](int) {}, [](const QString&) {}};
    QWidget owner;
    FakeWindowStyler styler;
    // The dialog gets the store, the list and the browser; each successful press is expected to
    // change the current row and copy the clip as a click in the grid does.
    TFind find{&owner, styler, store, list, browser};
    TSelectOneOption selectOneOption{&owner, styler};
    TCannotfind cannotFind{&owner, styler};
};

TEST_F(FindDialogTest, StartsWithTheTitleOptionAndDownAndShowsOverItsOwner) {
    EXPECT_FALSE(find.isVisible()) << "made hidden";
    EXPECT_EQ(find.windowTitle(), QStringLiteral("찾기 (검색)"));
    EXPECT_FALSE(find.isModal());
    EXPECT_EQ(find.parentWidget(), &owner);
    // The dialog is kept above other windows while it stays open beside the browser.
    EXPECT_TRUE(find.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(find.minimumSize(), find.maximumSize()) << "fixed in size";

    // Each control with its caption, and known to a screen reader by what a person sees.
    const struct {
        const char* object;
        QString caption;
    } controls[] = {
        {"TitleOption", QStringLiteral("제목 포함")},
        {"TitleText", QStringLiteral("제목 포함")},
        {"ContentOption", QStringLiteral("내용 포함")},
        {"ContentText", QStringLiteral("내용 포함")},
        {"DownOption", QStringLiteral("아래 방향")},
        {"UpOption", QStringLiteral("위 방향")},
        {"MatchCaseOption", QStringLiteral("대소문자 구분")},
        {"FindNextButton", QStringLiteral("다음 찾기")},
        {"CloseButton", QStringLiteral("닫기")},
    };
    // Every control must carry its caption as its accessible name; for buttons the visible text
    // must match it too, while line edits are checked by accessible name only.
    for (const auto& c : controls) {
        auto* control = Child<QWidget>(c.object);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->accessibleName(), c.caption) << c.object;
        if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            EXPECT_EQ(button->text(), c.caption) << c.object;
        }
    }
    EXPECT_EQ(find.accessibleName(), find.windowTitle());

    // A new dialog searches titles only, downward and ignoring case, with both texts empty.
    const FindOptions options = find.Options();
    EXPECT_TRUE(options.searchTitle);
    EXPECT_TRUE(options.titleText.isEmpty());
    EXPECT_FALSE(options.searchContent);
    EXPECT_TRUE(options.contentText.isEmpty());
    EXPECT_EQ(options.direction, FindDirection::Down);
    EXPECT_FALSE(options.matchCase);
    // Being the default button lets Enter in the dialog run Find Next.
    EXPECT_TRUE(Child<QPushButton>("FindNextButton")->isDefault());

    find.Open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&find));
    // Opening must register the dialog's window with the styler as a tool window; the window id
    // exists only once the dialog is shown.
    EXPECT_TRUE(styler.toolWindows.count(find.winId()));
    // Compares the centres of the frame geometries; a summed offset of up to one pixel absorbs the
    // half pixel lost when the two sizes differ by an odd number.
    const QPointF offset =
        QRectF(find.frameGeometry()).center() - QRectF(owner.frameGeometry()).center();
    EXPECT_LE(std::abs(offset.x()) + std::abs(offset.y()), 1.0) << "centred over the owner";
    // Each fresh opening puts the focus in the title text.
    EXPECT_EQ(find.focusWidget(), Child<QLineEdit>("TitleText"));
}

TEST_F(FindDialogTest, KeepsItsTextsAndOptionsFromOneOpeningToTheNext) {
    find.Open();
    // The typed text begins and ends with a blank and the inserted word adds one more at the end,
    // so any trimming would change the expected " Mixed 제목 ".
    QTest::keyClicks(Child<QLineEdit>("TitleText"), QStringLiteral(" Mixed "));
    Child<QLineEdit>("TitleText")->insert(QStringLiteral("제목 "));
    QTest::keyClicks(Child<QLineEdit>("ContentText"), QStringLiteral("body"));
    // Each click flips one default: title on to off, content off to on, up chosen over down, match
    // case off to on.
    QTest::mouseClick(Child<QCheckBox>("TitleOption"), Qt::LeftButton);
    QTest::mouseClick(Child<QCheckBox>("ContentOption"), Qt::LeftButton);
    QTest::mouseClick(Child<QRadioButton>("UpOption"), Qt::LeftButton);
    QTest::mouseClick(Child<QCheckBox>("MatchCaseOption"), Qt::LeftButton);
    // Close hides the dialog without destroying it, so the next Open can show the same controls
    // with their values.
    QTest::mouseClick(Child<QPushButton>("CloseButton"), Qt::LeftButton);
    ASSERT_FALSE(find.isVisible());

    find.Open();
    EXPECT_TRUE(find.isVisible());
    const FindOptions options = find.Options();
    EXPECT_FALSE(options.searchTitle);
    EXPECT_EQ(options.titleText, QStringLiteral(" Mixed 제목 ")) << "blanks kept";
    EXPECT_TRUE(options.searchContent);
    EXPECT_EQ(options.contentText, QStringLiteral("body"));
    EXPECT_EQ(options.direction, FindDirection::Up);
    EXPECT_TRUE(options.matchCase);
}

TEST_F(FindDialogTest, OpeningWhileOpenBringsItToTheFront) {
    find.Open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&find));
    QLineEdit* content = Child<QLineEdit>("ContentText");
    content->setFocus();
    owner.activateWindow();
    // The owner is made active, so the dialog is open but behind it when Open is called again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &owner; }));

    // A second Open while shown must only bring the dialog to the front.
    find.Open();
    // QWindow counts a transient dialog as active while its owner is; the widget's view does not.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &find; }));
    // Unlike a fresh opening, which focuses the title text, the content text keeps the focus it
    // had.
    EXPECT_EQ(find.focusWidget(), content) << "an open dialog keeps its focus";
}

// --- Presses ------------------------------------------------------------------------------------

// One press and what it should do: the row it leaves current, or the notice it shows.
struct Step {
    qsizetype row;  // the current row after the press
    // Null when the press must select step.row; otherwise the notice whose one line must show,
    // with the row left as it was.
    const QString* notice = nullptr;
};

// One press case: the starting row, the options as SetOptions takes them, and the presses in order
// with what each must do.
struct PressCase {
    const char* name;
    qsizetype startRow;
    bool title;
    const char16_t* titleText;
    bool content;
    const char16_t* contentText;
    bool up;
    bool matchCase;
    std::vector<Step> steps;
};

// Lets gtest print a failing case by its name rather than its raw bytes.
void PrintTo(const PressCase& c, std::ostream* os) {
    *os << c.name;
}

class FindPressTest : public FindDialogTest, public ::testing::WithParamInterface<PressCase> {};

TEST_P(FindPressTest, EachPressSelectsTheNextMatchOrShowsItsNotice) {
    const PressCase& c = GetParam();
    Load();
    // Load leaves row 1 current; only cases starting elsewhere move it, through the browser as a
    // grid click would.
    if (c.startRow != list.CurrentRow())
        browser.SetCurrentRow(c.startRow);
    // Cleared after the starting row is set, so only writes made by the presses are counted.
    clipboard.writes.clear();
    find.Open();
    SetOptions(c.title, QString::fromUtf16(c.titleText), c.content,
               QString::fromUtf16(c.contentText), c.up, c.matchCase);

    for (size_t i = 0; i < c.steps.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "press " << i + 1);
        const Step& step = c.steps[i];
        // The row and write count before the press let a notice press be checked for changing
        // neither.
        const qsizetype before = list.CurrentRow();
        const size_t writesBefore = clipboard.writes.size();
        const std::vector<Notice> notices = Press();

        EXPECT_EQ(list.CurrentRow(), step.row);
        // The list counts rows from 1 and the grid's model index from 0, so row 2 is grid row 1.
        EXPECT_EQ(grid.currentIndex().row() + 1, step.row) << "the grid shows the row";
        if (step.notice) {
            ASSERT_EQ(notices.size(), 1u);
            EXPECT_EQ(notices[0].caption, QStringLiteral("주의"));
            EXPECT_EQ(notices[0].lines, QStringList{*step.notice});
            EXPECT_EQ(list.CurrentRow(), before);
            EXPECT_EQ(clipboard.writes.size(), writesBefore) << "nothing copied";
            // A press that shows a notice selects nothing, so the selection checks below do not
            // apply.
            continue;
        }
        EXPECT_TRUE(notices.empty());
        // Selected exactly as a click selects: shown in the preview and put on the clipboard.
        const ShownClip& shown = kRows[step.row - 1];
        const bool image = QString::fromUtf16(shown.content).isEmpty();
        ASSERT_EQ(clipboard.writes.size(), writesBefore + 1) << "one write";
        const platform::fake::FakeClipboardWriter::Write& write = clipboard.writes.back();
        if (image) {
            EXPECT_EQ(write.kind, platform::fake::FakeClipboardWriter::Kind::Image);
            // An image write carries the 3 by 2 picture Load stored for the image row.
            EXPECT_EQ(QSize(write.picture.width, write.picture.height), QSize(3, 2));
        } else {
            EXPECT_EQ(write.kind, platform::fake::FakeClipboardWriter::Kind::Text);
            EXPECT_EQ(QString::fromStdString(write.text), QString::fromUtf16(shown.content));
            // The preview text is checked only for text clips, as an image row has no text to
            // show.
            EXPECT_EQ(Memo()->toPlainText(), QString::fromUtf16(shown.content));
        }
        // The dialog is not modal and stays open after a match, ready for the next press.
        EXPECT_TRUE(find.isVisible()) << "the dialog stays open";
    }
}

// Short names for the two notices, used as Step's second field in the cases below.
const QString* const kNotFound = &kCannotFindText;
const QString* const kNoOption = &kSelectOneOptionText;

// Worked cases: going down from row 1, case-blind "report" hits titles in rows 2, 3 and 5, passing
// row 4 "shopping", then keeps showing cannot-find at row 5; going up from row 6 it hits 5, 3, 2.
// Row 1's own title contains "Meeting" yet up from row 1 finds nothing, as does "first" down from
// row 6, so the current row is never tested. Match case passes row 3 "REPORT draft". Content
// search passes the image in row 2 and hits rows 3 and 4. Row 3 alone holds "draft" or
// "quarterly".
INSTANTIATE_TEST_SUITE_P(
    Presses, FindPressTest,
    ::testing::Values(
        PressCase{"TitleDownToTheEnd",
                  1,
                  true,
                  u"report",
                  false,
                  u"",
                  false,
                  false,
                  {{2}, {3}, {5}, {5, kNotFound}, {5, kNotFound}}},
        PressCase{"TitleUpToTheEnd",
                  6,
                  true,
                  u"REPORT",
                  false,
                  u"",
                  true,
                  false,
                  {{5}, {3}, {2}, {2, kNotFound}}},
        PressCase{"UpFromTheNewestRowEndsAtOnce",
                  1,
                  true,
                  u"Meeting",
                  false,
                  u"",
                  true,
                  false,
                  {{1, kNotFound}}},
        PressCase{"DownFromTheOldestRowEndsAtOnce",
                  6,
                  true,
                  u"first",
                  false,
                  u"",
                  false,
                  false,
                  {{6, kNotFound}}},
        PressCase{"MatchCase", 1, true, u"report", false, u"", false, true, {{2}, {5}}},
        PressCase{
            "EmptyTitleTextFindsNothing", 1, true, u"", false, u"", false, false, {{1, kNotFound}}},
        PressCase{"ContentPassesOverImages",
                  1,
                  false,
                  u"",
                  true,
                  u"REPORT",
                  false,
                  false,
                  {{3}, {4}, {4, kNotFound}}},
        PressCase{"BothOptions",
                  6,
                  true,
                  u"draft",
                  true,
                  u"quarterly",
                  true,
                  false,
                  {{3}, {3, kNotFound}}},
        PressCase{"NoOptionTicked",
                  3,
                  false,
                  u"report",
                  false,
                  u"report",
                  false,
                  false,
                  {{3, kNoOption}, {3, kNoOption}}}),
    [](const ::testing::TestParamInfo<PressCase>& info) { return std::string(info.param.name); });

TEST_F(FindDialogTest, EmptyListEndsAtOnceInBothDirections) {
    // An empty list: no rows at all, so no row is current before the presses.
    Load({});
    find.Open();
    SetOptions(true, QStringLiteral("a"), true, QStringLiteral("a"));
    // Both directions are tried on the same open dialog, each press showing the cannot-find
    // notice.
    for (const bool up : {false, true}) {
        Child<QRadioButton>(up ? "UpOption" : "DownOption")->setChecked(true);
        const std::vector<Notice> notices = Press();
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0].lines, QStringList{kCannotFindText});
    }
    // Neither press copies anything, since there is no row to select.
    EXPECT_TRUE(clipboard.writes.empty());
}

// The search starts from the row the grid has now, also when the user moved it in between.
TEST_F(FindDialogTest, SearchGoesOnFromARowChosenInTheGrid) {
    Load();
    find.Open();
    SetOptions(true, QStringLiteral("report"), false, QString());
    // The first press finds row 2, the nearest title with "report" below row 1.
    Press();
    ASSERT_EQ(list.CurrentRow(), 2);
    // The user moves to row 4, so the next match below is row 5 and not row 3, which follows the
    // last row found.
    browser.SetCurrentRow(4);
    Press();
    EXPECT_EQ(list.CurrentRow(), 5);
}

// A content read that fails is an error, never "not found": the error goes to the
// application's handler, no notice shows, and the row stays.
TEST_F(FindDialogTest, FailedContentReadIsAnErrorAndNotANotice) {
    Load();
    find.Open();
    SetOptions(false, QString(), true, QStringLiteral("hello"));
    // A second connection to the same database file; its exclusive transaction holds the lock that
    // makes the store's content read fail.
    sqlite3* other = nullptr;
    ASSERT_EQ(
        sqlite3_open(dir.filePath(QStringLiteral("ClipsData.db")).toUtf8().constData(), &other),
        SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    std::vector<Notice> notices;
    // The click handler is called directly so the StoreError reaches EXPECT_THROW instead of
    // having to pass through Qt's event delivery of a real click.
    notices =
        NoticesDuring([&] { EXPECT_THROW(find.bsSkinXFormButton1Click(), store::StoreError); });
    EXPECT_TRUE(notices.empty());
    // The failed search leaves row 1 current and shows no notice.
    EXPECT_EQ(list.CurrentRow(), 1);

    // Rolling back and closing the second connection frees the lock for the press below.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The next press reads again, with a statement of its own.
    Press();
    // "hello" is the content of row 6 alone, so a working read moves the row there.
    EXPECT_EQ(list.CurrentRow(), 6);
}

// --- Keys ---------------------------------------------------------------------------------------

struct KeyCase {
    const char* name;
    const char* focus;  // object name of the control with the focus; nullptr: the dialog itself
    Qt::Key key;
    // True when the key must run a search, which moves row 1 to row 2, the first title with
    // "report" below it.
    bool searches;
    // True when the key must hide the dialog.
    bool hides;
};

void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.name;
}

class FindKeyTest : public FindDialogTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(FindKeyTest, EnterSearchesAndEscapeHides) {
    const KeyCase& c = GetParam();
    Load();
    find.Open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&find));
    SetOptions(true, QStringLiteral("report"), false, QString());
    // With no control named, the key goes to the dialog itself.
    QWidget* target = c.focus ? Child<QWidget>(c.focus) : &find;
    if (c.focus)
        target->setFocus();
    else
        find.setFocus();

    const std::vector<Notice> notices = NoticesDuring([&] { QTest::keyClick(target, c.key); });

    EXPECT_TRUE(notices.empty());
    // A key that does not search leaves row 1 current.
    EXPECT_EQ(list.CurrentRow(), c.searches ? 2 : 1);
    EXPECT_EQ(find.isVisible(), !c.hides);
}

// Enter and keypad Enter run the search from any control, the close button included, and keep the
// dialog open; Escape hides it from any control or from the dialog itself; Space on the close
// button presses it, hiding without a search.
INSTANTIATE_TEST_SUITE_P(
    Keys, FindKeyTest,
    ::testing::Values(KeyCase{"EnterInTheTitleText", "TitleText", Qt::Key_Return, true, false},
                      KeyCase{"KeypadEnterInTheContentText", "ContentText", Qt::Key_Enter, true,
                              false},
                      KeyCase{"EnterOnAnOption", "MatchCaseOption", Qt::Key_Return, true, false},
                      KeyCase{"EnterOnTheCloseButton", "CloseButton", Qt::Key_Return, true, false},
                      KeyCase{"EscapeInTheTitleText", "TitleText", Qt::Key_Escape, false, true},
                      KeyCase{"EscapeOnTheDialog", nullptr, Qt::Key_Escape, false, true},
                      KeyCase{"EscapeInTheContentText", "ContentText", Qt::Key_Escape, false, true},
                      KeyCase{"EscapeOnAButton", "FindNextButton", Qt::Key_Escape, false, true},
                      KeyCase{"SpaceOnTheCloseButton", "CloseButton", Qt::Key_Space, false, true}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// Closing the way the caption button does only hides the dialog, so text typed before is still
// there on the next Open.
TEST_F(FindDialogTest, CaptionCloseOnlyHides) {
    find.Open();
    QTest::keyClicks(Child<QLineEdit>("TitleText"), QStringLiteral("kept"));
    find.close();
    EXPECT_FALSE(find.isVisible());
    find.Open();
    EXPECT_EQ(Child<QLineEdit>("TitleText")->text(), QStringLiteral("kept"));
}

// --- The notices --------------------------------------------------------------------------------

struct NoticeCase {
    const char* name;
    bool cannotFind;  // TCannotfind, else TSelectOneOption
    QString text;
    // How the watcher ends the notice once it is shown.
    std::function<void(QDialog*)> end;
};

void PrintTo(const NoticeCase& c, std::ostream* os) {
    *os << c.name;
}

class FindNoticeTest : public FindDialogTest, public ::testing::WithParamInterface<NoticeCase> {};

// Each notice is run alone with exec(), without the find dialog, so only its own look and ending
// are tested.
TEST_P(FindNoticeTest, ShowsItsLineOverTheOwnerAndEnds) {
    const NoticeCase& c = GetParam();
    // Picks the notice the case names; both are used through their QDialog side.
    QDialog& notice = c.cannotFind ? static_cast<QDialog&>(cannotFind) : selectOneOption;
    QStringList lines, buttons;
    QPushButton* defaultButton = nullptr;
    QRect shownAt;
    WId shownWindow = 0;
    // Everything is read inside the watcher, while the notice is shown and before the case's
    // ending closes it.
    ModalWatcher watcher([&](QWidget* modal) {
        for (const QLabel* label : modal->findChildren<QLabel*>()) {
            if (label->text().isEmpty())
                continue;
            lines << label->text();
            EXPECT_EQ(label->accessibleName(), label->text());
            // The label must be at least as wide as its text needs, trailing blanks included, so
            // no part of the line is cut off.
            EXPECT_LE(label->sizeHint().width(), label->width()) << "the line is cut";
        }
        for (QPushButton* button : modal->findChildren<QPushButton*>()) {
            buttons << button->text();
            if (button->isDefault())
                defaultButton = button;
        }
        // Geometry and window id are taken while shown, to be checked after exec() has returned.
        shownAt = modal->frameGeometry();
        shownWindow = modal->winId();
        c.end(static_cast<QDialog*>(modal));
    });
    // If the case's ending fails to close the notice, this ends it with 99 after five seconds, so
    // the test fails instead of hanging.
    QTimer::singleShot(5000, &notice, [&] { notice.done(99); });
    const int result = notice.exec();

    EXPECT_TRUE(watcher.seen());
    // Only the timer ends the notice with 99, so any other result means the case's own action
    // ended it.
    EXPECT_NE(result, 99) << "the notice did not end";
    EXPECT_EQ(notice.windowTitle(), QStringLiteral("주의"));
    EXPECT_EQ(lines, QStringList{c.text});
    EXPECT_EQ(buttons, QStringList{QStringLiteral("확인")});
    ASSERT_NE(defaultButton, nullptr);
    EXPECT_EQ(defaultButton->accessibleName(), QStringLiteral("확인"));
    EXPECT_EQ(notice.parentWidget(), &owner);
    EXPECT_TRUE(notice.windowFlags() & Qt::WindowStaysOnTopHint);
    // The notice's window must also be registered with the styler as a tool window.
    EXPECT_TRUE(styler.toolWindows.count(shownWindow));
    const QPointF offset = QRectF(shownAt).center() - QRectF(owner.frameGeometry()).center();
    EXPECT_LE(std::abs(offset.x()) + std::abs(offset.y()), 1.0) << "centred over the owner";
}

void PressOk(QDialog* d) {
    // The notice has one push button, so the first found is its only button.
    QTest::mouseClick(d->findChild<QPushButton*>(), Qt::LeftButton);
}
void PressEscape(QDialog* d) {
    // Sends the key to the focused control when there is one, as a real key press would go, else
    // to the dialog.
    QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, Qt::Key_Escape);
}
void PressEnter(QDialog* d) {
    // Like PressEscape, but with the main Return key.
    QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, Qt::Key_Return);
}

// Each notice is ended by a click on its button, by Escape, by Enter and, for the cannot-find
// notice, by a close as the caption button does; every one must end it with a result other than
// 99.
INSTANTIATE_TEST_SUITE_P(
    Notices, FindNoticeTest,
    ::testing::Values(NoticeCase{"SelectOneOptionOk", false, kSelectOneOptionText, PressOk},
                      NoticeCase{"SelectOneOptionEscape", false, kSelectOneOptionText, PressEscape},
                      NoticeCase{"SelectOneOptionEnter", false, kSelectOneOptionText, PressEnter},
                      NoticeCase{"CannotfindOk", true, kCannotFindText, PressOk},
                      NoticeCase{"CannotfindEscape", true, kCannotFindText, PressEscape},
                      NoticeCase{"CannotfindEnter", true, kCannotFindText, PressEnter},
                      NoticeCase{"CannotfindCaptionClose", true, kCannotFindText,
                                 [](QDialog* d) { d->close(); }}),
    [](const ::testing::TestParamInfo<NoticeCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillet::search
