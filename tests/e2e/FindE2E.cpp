// The find dialog in the real program under X: opened from the main menu, stepping down and up
// through the matching clips to both ends, each clip found landing on the clipboard.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include "StoredClips.h"
#include "XSessionTools.h"

namespace quillet::e2e {
namespace {

const QString kFindTitle = QStringLiteral("찾기 (검색)");
const QString kNoticeTitle = QStringLiteral("주의");

class FindE2E : public RunningQuillet {
  protected:
    // Five text clips; the grid shows them newest first:
    //   1 "Meeting notes"  2 "REPORT draft"  3 "shopping"  4 "보고서 report"  5 "first clip"
    void Prepare() override {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(database().toUtf8().constData(), &db), SQLITE_OK);
        char* error = nullptr;
        const int rc = sqlite3_exec(
            db,
            "insert into ClipsData (DataFormat, Title, Source, Size, TimeStamp, Content, "
            "Modified, FormatList, Lock) Values"
            "(1, 'first clip', '', 5, 't1', 'hello', 0, '', 0),"
            "(1, '보고서 report', '', 6, 't2', '한국어 내용', 0, '', 0),"
            "(1, 'shopping', '', 18, 't3', 'milk, eggs, report', 0, '', 0),"
            "(1, 'REPORT draft', '', 21, 't4', 'quarterly report text', 0, '', 0),"
            "(1, 'Meeting notes', '', 17, 't5', 'agenda for MONDAY', 0, '', 0);",
            nullptr, nullptr, &error);
        EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
    }

    // "편집" / "찾기" through the menu bar: a click opens "파일" (the first menu, under the
    // window's own caption), the keys walk two menus to the right and down past "클립 속성".
    // Returns the find dialog's window.
    QString OpenFromTheMenu() {
        for (int attempt = 0; attempt < 3; ++attempt) {
            ClickAt(window, {15, 32});
            RunTool(QStringLiteral("xdotool"),
                    {QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("150"),
                     QStringLiteral("Right"), QStringLiteral("Right"), QStringLiteral("Down"),
                     QStringLiteral("Return")});
            const QString found = WaitForWindow(kFindTitle, run->processId(), 3000);
            if (!found.isEmpty())
                return found;
            // The menu was slower than the keys: close whatever opened and try again.
            RunTool(QStringLiteral("xdotool"),
                    {QStringLiteral("key"), QStringLiteral("Escape"), QStringLiteral("Escape")});
        }
        return {};
    }

    // Waits for the "not found" notice and ends it with Enter; false when none came.
    bool NoticeShownAndClosed() {
        const QString notice = WaitForWindow(kNoticeTitle, run->processId());
        if (notice.isEmpty())
            return false;
        TypeKeys(notice, QStringLiteral("Return"));
        return WaitFor([&] { return FindWindows(kNoticeTitle, run->processId()).isEmpty(); });
    }
};

TEST_F(FindE2E, StepsDownAndUpToTheEndsAndKeepsItsTextsWhenOpenedAgain) {
    // The first show puts the newest clip on the clipboard.
    ASSERT_EQ(ClipboardSoon(QStringLiteral("agenda for MONDAY")),
              QStringLiteral("agenda for MONDAY"));
    QString find = OpenFromTheMenu();
    ASSERT_FALSE(find.isEmpty()) << "the menu did not open the find dialog";

    // The title text has the focus; Enter runs the search, down by default.
    RunTool(QStringLiteral("xdotool"),
            {QStringLiteral("windowactivate"), QStringLiteral("--sync"), find});
    RunTool(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"),
                                        QStringLiteral("20"), QStringLiteral("report")});
    TypeKeys(find, QStringLiteral("Return"));
    EXPECT_EQ(ClipboardSoon(QStringLiteral("quarterly report text")),
              QStringLiteral("quarterly report text"));
    TypeKeys(find, QStringLiteral("Return"));
    EXPECT_EQ(ClipboardSoon(QStringLiteral("한국어 내용")), QStringLiteral("한국어 내용"));
    // "first clip" is the last row: the end of the list, without wrapping around.
    TypeKeys(find, QStringLiteral("Return"));
    EXPECT_TRUE(NoticeShownAndClosed()) << "no notice at the oldest end";
    EXPECT_EQ(ClipboardSoon(QStringLiteral("한국어 내용")), QStringLiteral("한국어 내용"));

    // From the title text, Tab reaches the direction; the arrow key picks "위 방향".
    TypeKeys(find, QStringLiteral("Tab Tab Tab Right Return"));
    EXPECT_EQ(ClipboardSoon(QStringLiteral("quarterly report text")),
              QStringLiteral("quarterly report text"));
    TypeKeys(find, QStringLiteral("Return"));
    EXPECT_TRUE(NoticeShownAndClosed()) << "no notice at the newest end";

    // Escape in the title text hides the dialog; opened again it keeps its text and direction.
    TypeKeys(find, QStringLiteral("shift+Tab shift+Tab shift+Tab Escape"));
    EXPECT_TRUE(WaitFor([&] { return FindWindows(kFindTitle, run->processId()).isEmpty(); }))
        << "Escape left the dialog open";
    find = OpenFromTheMenu();
    ASSERT_FALSE(find.isEmpty()) << "the menu did not open the find dialog again";
    TypeKeys(find, QStringLiteral("Return"));
    EXPECT_TRUE(NoticeShownAndClosed()) << "the search did not go on upwards for \"report\"";

    // Selecting found clips wrote the clipboard; none of those writes became a clip.
    EXPECT_EQ(ClipsAfterQuiet().size(), 5u);
}

}  // namespace
}  // namespace quillet::e2e
