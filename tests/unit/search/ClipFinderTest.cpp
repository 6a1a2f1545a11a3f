// The find dialog's search over the clip list: which row it stops at, and which contents it
// reads on the way.
#include "search/ClipFinder.h"

#include <gtest/gtest.h>

#include <QHash>

#include <ostream>
#include <vector>

#include "browser/ClipList.h"
#include "store/ClipRow.h"

namespace quillet::search {
namespace {

using Kind = FindOutcome::Kind;

// The clips as the grid shows them, row 1 (the newest) first.
struct ShownClip {
    // dataFormat decides whether a row's content is searched at all: content is only read for text
    // clips.
    qint32 dataFormat;
    const char16_t* title;
    const char16_t* content;
};

// "report" is spread so each case separates one rule: row 2 is an image with the word in both
// title and content, row 3 has it upper-case in the title, row 4 only in the content, and row 6
// after Korean text.
const std::vector<ShownClip> kRows = {
    {store::kTextClip, u"Meeting notes", u"agenda for MONDAY"},        // row 1
    {store::kImageClip, u"Graphic: report", u"report report report"},  // row 2
    {store::kTextClip, u"REPORT draft", u"quarterly report text"},     // row 3
    {store::kTextClip, u"shopping", u"milk, eggs, report"},            // row 4
    {store::kImageClip, u"Graphic: 2/1/26", u"Graphic"},               // row 5
    {store::kTextClip, u"보고서 report", u"한국어 내용"},              // row 6
};

// The IDs differ from the rows, so that a mix-up of the two shows.
qint64 IdOfRow(qsizetype row, qsizetype rows) {
    // The newest row gets the highest ID: with six rows, row 1 is 100 + 5 = 105 and row 6 is 100.
    return 100 + (rows - row);
}

// Appends the oldest clip first with IDs counting up from 100, which matches IdOfRow, so the
// finder has to turn grid rows into list entries. Contents are left out of the list, so they can
// only be reached through a ContentSource.
browser::ClipList ListOf(const std::vector<ShownClip>& rows) {
    browser::ClipList list;
    for (qsizetype entry = 0; entry < qsizetype(rows.size()); ++entry) {
        const ShownClip& shown = rows[rows.size() - 1 - entry];
        store::ClipRow row;
        row.ID = 100 + entry;
        row.DataFormat = shown.dataFormat;
        row.Title = QString::fromUtf16(shown.title);
        list.Append(row);
    }
    return list;
}

// Serves the contents of `rows` by ID and notes the grid rows whose content was read.
struct Contents {
    // Uses the same IDs as ListOf, so each content read can be traced back to its grid row.
    explicit Contents(const std::vector<ShownClip>& rows) {
        for (qsizetype row = 1; row <= qsizetype(rows.size()); ++row) {
            const qint64 id = IdOfRow(row, rows.size());
            byId.insert(id, QString::fromUtf16(rows[row - 1].content));
            rowOfId.insert(id, row);
        }
    }
    // The callable captures this, so the Contents must outlive every call. A read by an ID the
    // list does not hold is recorded as row -1, and the reads are recorded in the order they
    // happen.
    ContentSource source() {
        return [this](qint64 id) {
            readRows.push_back(rowOfId.value(id, -1));
            return byId.value(id);
        };
    }
    // Content text by clip ID, handed back by the source.
    QHash<qint64, QString> byId;
    // Grid row by clip ID, used only to record reads.
    QHash<qint64, qsizetype> rowOfId;
    // Grid rows read, in call order, compared against WalkCase::readRows.
    std::vector<qsizetype> readRows;
};

// Leaves which parts are searched to FindOptions' own defaults; only the title text, direction and
// case setting are set here.
FindOptions Title(const char16_t* text, FindDirection direction = FindDirection::Down,
                  bool matchCase = false) {
    FindOptions options;
    options.titleText = QString::fromUtf16(text);
    options.direction = direction;
    options.matchCase = matchCase;
    return options;
}

// Starts from an empty title text, then switches title search off and content search on.
FindOptions Content(const char16_t* text, FindDirection direction = FindDirection::Down) {
    FindOptions options = Title(u"", direction);
    options.searchTitle = false;
    options.searchContent = true;
    options.contentText = QString::fromUtf16(text);
    return options;
}

FindOptions Both(const char16_t* title, const char16_t* content,
                 FindDirection direction = FindDirection::Down) {
    // Builds on Content and then turns title search back on, so both parts must match.
    FindOptions options = Content(content, direction);
    options.searchTitle = true;
    options.titleText = QString::fromUtf16(title);
    return options;
}

// Fills in search text but turns off every part to search, so the outcome has to be NoOption
// rather than NotFound.
FindOptions NoOption() {
    FindOptions options = Title(u"report");
    options.searchTitle = false;
    options.contentText = QStringLiteral("report");
    return options;
}

constexpr FindDirection kUp = FindDirection::Up;
constexpr FindDirection kDown = FindDirection::Down;

struct WalkCase {
    const char* name;
    FindOptions options;
    qsizetype startRow;
    FindOutcome outcome;
    std::vector<qsizetype> readRows;  // the rows whose content was read, in order
    // When set, the walk runs on an empty list with the same start row, to check that it cannot
    // step past the end.
    bool emptyList = false;
};

void PrintTo(const WalkCase& c, std::ostream* os) {
    *os << c.name;
}

class ClipFinderTest : public ::testing::TestWithParam<WalkCase> {};

TEST_P(ClipFinderTest, StopsAtTheFirstPassingRowAndReadsOnlyWhatItTests) {
    const WalkCase& c = GetParam();
    // Builds the list and the contents from the same rows, so IDs and content agree in every case.
    const std::vector<ShownClip> rows = c.emptyList ? std::vector<ShownClip>{} : kRows;
    const browser::ClipList list = ListOf(rows);
    Contents contents(rows);

    // Checks both the outcome and which content reads it took, since a correct row reached after
    // extra reads would still fail.
    EXPECT_EQ(FindNextClip(list, c.startRow, c.options, contents.source()), c.outcome);
    EXPECT_EQ(contents.readRows, c.readRows);
}

// Traces for the less obvious cases: going up from row 6, rows 5 and 4 fail and row 3 "REPORT
// draft" passes without match case. With match case set and starting at row 2, rows 3 to 5 fail
// and row 6 passes. Content search from row 1 skips image row 2 unread and stops at row 3.
// "Graphic" sits only in the content of image row 5, so rows 3, 4 and 6 are read and nothing is
// found. An empty title still reads the contents but matches nothing.
INSTANTIATE_TEST_SUITE_P(
    Walk, ClipFinderTest,
    ::testing::Values(
        // Titles, image clips included, in memory only.
        WalkCase{"TitleDownFindsTheNextRow", Title(u"report"), 1, {Kind::Found, 2}, {}},
        WalkCase{"TitleDownNeverTestsTheStartRow", Title(u"report"), 2, {Kind::Found, 3}, {}},
        WalkCase{"TitleUpSkipsRowsThatFail", Title(u"report", kUp), 6, {Kind::Found, 3}, {}},
        WalkCase{"TitleUpReachesTheNewestRow", Title(u"MEETING", kUp), 3, {Kind::Found, 1}, {}},
        WalkCase{
            "MatchCasePassesOverOtherCase", Title(u"report", kDown, true), 2, {Kind::Found, 6}, {}},
        WalkCase{"KoreanTitle", Title(u"보고서"), 1, {Kind::Found, 6}, {}},
        WalkCase{"TitleDownEndsWithoutWrapping", Title(u"Meeting"), 2, {Kind::NotFound}, {}},
        WalkCase{"TitleUpEndsWithoutWrapping", Title(u"보고서", kUp), 5, {Kind::NotFound}, {}},
        WalkCase{"DownFromTheOldestRowEndsAtOnce", Title(u"report"), 6, {Kind::NotFound}, {}},
        WalkCase{"UpFromTheNewestRowEndsAtOnce", Title(u"report", kUp), 1, {Kind::NotFound}, {}},
        WalkCase{"EmptyTitleTextFindsNothing", Title(u""), 1, {Kind::NotFound}, {}},
        WalkCase{"EmptyListDown", Title(u"report"), 1, {Kind::NotFound}, {}, true},
        WalkCase{"EmptyListUp", Title(u"report", kUp), 1, {Kind::NotFound}, {}, true},
        WalkCase{"NoOptionSearchesNothing", NoOption(), 3, {Kind::NoOption}, {}},
        // Contents: text clips only, each read once as the walk reaches it.
        WalkCase{"ContentReadsTextClipsOnly", Content(u"report"), 1, {Kind::Found, 3}, {3}},
        WalkCase{
            "ContentNeverFindsImageClips", Content(u"Graphic"), 1, {Kind::NotFound}, {3, 4, 6}},
        WalkCase{"ContentFoldsAsciiCase", Content(u"monday", kUp), 3, {Kind::Found, 1}, {1}},
        WalkCase{"ContentKorean", Content(u"내용"), 1, {Kind::Found, 6}, {3, 4, 6}},
        WalkCase{"EmptyContentTextReadsNothing", Content(u""), 1, {Kind::NotFound}, {}},
        // Both: the content first, the title only after the content passed.
        WalkCase{"BothNeedBoth", Both(u"draft", u"quarterly"), 1, {Kind::Found, 3}, {3}},
        WalkCase{"BothReadEveryTextClipPassedOver",
                 Both(u"report", u"report"),
                 3,
                 {Kind::NotFound},
                 {4, 6}},
        WalkCase{"BothWithEmptyTitleReadAndFindNothing",
                 Both(u"", u"e"),
                 1,
                 {Kind::NotFound},
                 {3, 4, 6}}),
    [](const ::testing::TestParamInfo<WalkCase>& info) { return std::string(info.param.name); });

// Two presses in a row step from one match to the next, and the one after the last ends.
TEST(ClipFinderSteps, RepeatedSearchesStepThroughTheMatches) {
    // Each Found result becomes the current row and the next search starts there: rows 2, 3 and 6
    // match "report" without case, and going down from row 6 gives NotFound, which ends the loop.
    browser::ClipList list = ListOf(kRows);
    Contents contents(kRows);
    std::vector<qsizetype> found;
    for (FindOutcome outcome = FindNextClip(list, 1, Title(u"report"), contents.source());
         outcome.kind == Kind::Found;
         outcome = FindNextClip(list, list.CurrentRow(), Title(u"report"), contents.source())) {
        found.push_back(outcome.row);
        // Stops the test if the row cannot be made current, since every later search would then
        // start from the wrong place.
        ASSERT_TRUE(list.SetCurrentRow(outcome.row));
    }
    EXPECT_EQ(found, (std::vector<qsizetype>{2, 3, 6}));
    EXPECT_EQ(list.CurrentRow(), 6);
}

}  // namespace
}  // namespace quillet::search
