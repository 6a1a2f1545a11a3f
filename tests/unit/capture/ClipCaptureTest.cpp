/*
 * Tests clip capture end to end, with the fake platform clipboard in front of a real SQLite
 * database kept in a temporary folder. The fixture builds, in order, the fake reader, its change
 * feed and writer, the ClipboardWriter, a RecordingSink, then ClipCapture and ClipboardWatcher.
 * Capture and watcher share the fixture's two filter flags and the watcher reads the fixture's
 * clock. Delivering a change on the fake feed drives the watcher, which waits through the sink and
 * then passes the change to the capture, which stores it and reports through the sink. Tests check
 * the stored rows, the order of sink calls, sounds, status text, the duplicate reference and the
 * take-overs made when the clipboard owner goes away.
 */
#include "capture/ClipCapture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QAction>
#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "capture/BmpEncoder.h"
#include "capture/ClipboardWatcher.h"
#include "capture/ClipboardWriter.h"
#include "platform/fake/FakePlatform.h"
#include "store/ClipStore.h"
#include "store/StoreError.h"
#include "support/TestDatabase.h"

namespace quillet::capture {
namespace {

using platform::ClipboardImage;
using platform::ClipboardOffer;
using platform::fake::FakeClipboardChanges;
using platform::fake::FakeClipboardReader;
using platform::fake::FakeClipboardWriter;
using store::ClipRow;

// Records every call in order. The wait runs the test's action once, as events dispatched
// during a real wait would, and then lets the test's clock move on by the time waited.
class RecordingSink final : public CaptureSink {
  public:
    // A pointer, not a reference, is kept so the sink can be assigned over, as the failed-insert
    // test does to start with empty records.
    explicit RecordingSink(ClipboardWatcher::Clock::time_point& now) : now_(&now) {}

    // Logs "wait N", runs the test's action, then moves the shared clock by N ms. So a change
    // delivered from inside the action is stamped with the time the wait started: with now at 0,
    // "wait 100" runs the action at 0 and leaves now at 100.
    void WaitPumpingMessages(int ms) override {
        calls.push_back("wait " + std::to_string(ms));
        // std::exchange empties duringWait before the action runs, so a wait started from inside
        // the action does not run it a second time.
        if (auto act = std::exchange(duringWait, nullptr))
            act();
        *now_ += std::chrono::milliseconds(ms);
    }
    // The short names logged here ("editable", "append ID", "repaint", "select") are the strings
    // the tests compare call lists against.
    void ClearPreviewReadOnly() override { calls.emplace_back("editable"); }
    void AppendClip(ClipRow row) override {
        calls.push_back("append " + std::to_string(row.ID));
        appended.push_back(std::move(row));
    }
    void Repaint() override { calls.emplace_back("repaint"); }
    void SelectNewestClip() override { calls.emplace_back("select"); }
    void PlayNotificationSound(const QString& fileName) override {
        sounds.push_back(fileName.toStdString());
    }
    void ShowStatusMessage(const QString& text) override { status.push_back(text.toStdString()); }
    // Counted rather than logged. In the tests below it goes up once for each change that is
    // handled, whether or not a clip is stored.
    void ClearShowWithoutCopy() override { ++showWithoutCopyCleared; }

    // Set by a test before a delivery, and used up by the first wait that follows.
    std::function<void()> duringWait;
    std::vector<std::string> calls;
    std::vector<ClipRow> appended;
    std::vector<std::string> sounds;
    std::vector<std::string> status;
    // Starts at zero with each sink, including the fresh one assigned in the failed-insert test.
    int showWithoutCopyCleared = 0;

  private:
    ClipboardWatcher::Clock::time_point* now_;
};

// Encodes the image as PNG in memory. The fake clipboard hands these bytes out as its image/png
// content.
QByteArray Png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A 3×2 picture with one pixel of another colour in the bottom-right corner. A swapped row or
// column order in an encoding would therefore not match.
QImage Picture() {
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(qRgb(10, 20, 30));
    image.setPixel(2, 1, qRgb(200, 100, 0));
    return image;
}

// A stored clip with its content, as the database holds it.
struct Stored {
    // The row as LoadAllClips gives it. Text clips fill text and picture clips fill bytes, as
    // ReadClipContent returns them for the row's format.
    ClipRow row;
    QString text;
    QByteArray bytes;
};

class CaptureTest : public testing::Test {
  protected:
    void SetUp() override {
        // Any test after a failed folder creation would fail confusingly, so this stops at once.
        ASSERT_TRUE(dir_.isValid());
        path_ = dir_.filePath(QStringLiteral("ClipsData.db"));
        test::MakeClipDatabase(path_);
        store_.Open(path_);
        // Joining may already record sink calls. Clearing them lets each test's call list begin
        // with its own first delivery.
        watcher_.JoinViewerChain();
        sink_.calls.clear();
        // Every captured row's Source is compared against this owner.
        clipboard_.owner = "/usr/bin/gedit";
    }

    // Another program copies a text (UTF-8) and the change is notified.
    void CopyText(const std::string& text) {
        // setText offers the text as TARGETS and UTF8_STRING, which the FormatList checks below
        // expect.
        clipboard_.setText(text);
        changes_.deliver();
    }
    // Sets a picture on the clipboard without announcing it, so tests can change the offer or the
    // image type before delivering.
    void SetPicture(const QImage& image,
                    std::vector<std::string> formats = {"TARGETS", "image/png"}) {
        clipboard_.empty();
        // Set again after empty() so picture clips carry the same Source as text clips.
        clipboard_.owner = "/usr/bin/gedit";
        // The third flag marks the offer as holding a picture. The filter and "nothing" cases
        // below build offers the same way with that flag set or cleared.
        clipboard_.offerValue = ClipboardOffer{std::move(formats), false, true, false};
        const QByteArray png = Png(image);
        clipboard_.imageValue = ClipboardImage{"image/png", {png.begin(), png.end()}};
    }
    void CopyPicture(const QImage& image = Picture()) {
        SetPicture(image);
        changes_.deliver();
    }

    // Runs `sql` on a connection of its own, as another program would.
    void Exec(const char* sql) {
        // A separate connection, as another program would use. The store's own connection stays
        // open and unaware of the change.
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(path_.toUtf8().constData(), &other), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(other, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(other);
    }

    // Reads back everything the database holds, in the order LoadAllClips gives. The content of
    // each row is read by its ID and DataFormat.
    std::vector<Stored> StoredClips() {
        std::vector<Stored> clips;
        store_.database().LoadAllClips([&](ClipRow&& row) {
            const store::ClipContent content =
                store_.database().ReadClipContent(row.ID, row.DataFormat);
            clips.push_back({std::move(row), content.text, content.bytes});
        });
        return clips;
    }
    // Pictures become "<image>", so a whole sequence of clips compares as one list of strings.
    std::vector<QString> StoredTexts() {
        std::vector<QString> texts;
        for (const Stored& clip : StoredClips())
            texts.push_back(clip.row.DataFormat == store::kImageClip ? QStringLiteral("<image>")
                                                                     : clip.text);
        return texts;
    }

    // The takeovers the program made, as texts ("<image>" for a picture), and whether each
    // took the clipboard.
    std::vector<std::pair<std::string, bool>> TakeOvers() const {
        std::vector<std::pair<std::string, bool>> made;
        for (const FakeClipboardWriter::Write& write : platformWriter_.writes)
            if (write.takeOver)
                made.emplace_back(
                    write.kind == FakeClipboardWriter::Kind::Image ? "<image>" : write.text,
                    write.taken);
        return made;
    }

    // Handed to capture_ and watcher_ at construction. Tests then change them and expect both
    // objects to act on the new value.
    bool enableText_ = true;
    bool enableImage_ = true;
    // Starts at the clock's epoch. It moves only through sink waits or direct changes in a test.
    ClipboardWatcher::Clock::time_point now_{};
    store::ClipStore store_;
    FakeClipboardReader clipboard_;
    FakeClipboardChanges changes_{&clipboard_};
    FakeClipboardWriter platformWriter_{&clipboard_};
    // The program's writer over the recording fake. Its writes are the ones the watcher must
    // recognise as the program's own.
    ClipboardWriter writer_{platformWriter_};
    RecordingSink sink_{now_};
    // Declared after every member it is given, so those are built before it.
    ClipCapture capture_{store_, writer_, sink_, enableText_, enableImage_};
    // The clock lambda returns the fixture's now_, so the sink's waits and a test's direct changes
    // are what the watcher sees as time.
    ClipboardWatcher watcher_{changes_,    capture_,     sink_,
                              enableText_, enableImage_, [this] { return now_; }};
    QTemporaryDir dir_;
    QString path_;
};

// --- Duplicate rule ----------------------------------------------------------------------------

struct DuplicateCase {
    const char* label;
    // Each entry is delivered as its own change, one after another, with no overlap.
    std::vector<const char*> copies;  // texts; nullptr stands for a picture
    std::vector<const char*> stored;  // the stored clips in order; "<image>" for a picture
    // One sound per copy: "ok.wav" when a clip was stored, "fail.wav" when the copy was refused as
    // a duplicate or empty.
    std::vector<std::string> sounds;
};

void PrintTo(const DuplicateCase& c, std::ostream* out) {
    *out << c.label;
}

class DuplicateRule : public CaptureTest, public testing::WithParamInterface<DuplicateCase> {};

TEST_P(DuplicateRule, StoresWhatDiffersFromTheNewestText) {
    const DuplicateCase& c = GetParam();
    // Every copy is delivered and handled in full before the next one.
    for (const char* copy : c.copies) {
        if (copy)
            CopyText(copy);
        else
            CopyPicture();
    }
    std::vector<QString> expected;
    for (const char* text : c.stored)
        expected.push_back(QString::fromUtf8(text));
    EXPECT_EQ(StoredTexts(), expected);
    EXPECT_EQ(sink_.sounds, c.sounds);
    EXPECT_EQ(sink_.appended.size(), c.stored.size());
}

// The reference is empty at start and after a picture. So "" at start and "" after a picture match
// it and fail, while "" after "A" differs and is stored. Comparison is exact, so "abC" and a
// doubled blank both count as new.
INSTANTIATE_TEST_SUITE_P(
    Sequences, DuplicateRule,
    testing::Values(
        DuplicateCase{"A_B_A", {"A", "B", "A"}, {"A", "B", "A"}, {"ok.wav", "ok.wav", "ok.wav"}},
        DuplicateCase{"same_twice", {"A", "A"}, {"A"}, {"ok.wav", "fail.wav"}},
        DuplicateCase{"case_counts", {"abc", "abC"}, {"abc", "abC"}, {"ok.wav", "ok.wav"}},
        DuplicateCase{"blank_counts", {"a b", "a  b"}, {"a b", "a  b"}, {"ok.wav", "ok.wav"}},
        DuplicateCase{"picture_empties_reference",
                      {"A", nullptr, "A"},
                      {"A", "<image>", "A"},
                      {"ok.wav", "ok.wav", "ok.wav"}},
        DuplicateCase{
            "picture_twice", {nullptr, nullptr}, {"<image>", "<image>"}, {"ok.wav", "ok.wav"}},
        DuplicateCase{"empty_text_at_start", {""}, {}, {"fail.wav"}},
        DuplicateCase{
            "empty_text_after_picture", {nullptr, ""}, {"<image>"}, {"ok.wav", "fail.wav"}},
        DuplicateCase{"empty_text_after_text", {"A", ""}, {"A", ""}, {"ok.wav", "ok.wav"}}),
    [](const testing::TestParamInfo<DuplicateCase>& info) {
        return std::string(info.param.label);
    });

TEST_F(CaptureTest, DuplicateAnnouncesAndSelectsTheNewestClipWithoutStoring) {
    CopyText("A");
    sink_.calls.clear();
    sink_.status.clear();
    CopyText("A");
    // A duplicate still waits and clears read-only, then selects the newest clip. It makes no
    // append and no repaint.
    EXPECT_EQ(sink_.calls, (std::vector<std::string>{"wait 100", "editable", "select"}));
    EXPECT_EQ(sink_.status, std::vector<std::string>{"Duplicate Clip Ignored"});
    // The refused copy leaves the reference as it was.
    EXPECT_EQ(capture_.LastClipText(), QStringLiteral("A"));
}

TEST_F(CaptureTest, NewTextIsStoredThenAppendedAnnouncedAndSelected) {
    CopyText("hello");
    const std::vector<Stored> clips = StoredClips();
    ASSERT_EQ(clips.size(), 1u);
    const std::string id = std::to_string(clips[0].row.ID);
    // The row is stored before the list hears of it, so the appended ID is the database's own.
    EXPECT_EQ(sink_.calls, (std::vector<std::string>{
                               "wait 100",
                               "editable",
                               "append " + id,
                               "repaint",
                               "select",
                           }));
    EXPECT_EQ(sink_.status, std::vector<std::string>{"Clip Captured"});
    // Cleared once for the one change handled.
    EXPECT_EQ(sink_.showWithoutCopyCleared, 1);
    // The list's entry is the stored row.
    const ClipRow& row = sink_.appended.at(0);
    EXPECT_EQ(row.ID, clips[0].row.ID);
    EXPECT_EQ(row.DataFormat, store::kTextClip);
    EXPECT_EQ(row.Title, clips[0].row.Title);
    EXPECT_EQ(row.Source, QStringLiteral("/usr/bin/gedit"));
    EXPECT_EQ(clips[0].row.Source, QStringLiteral("/usr/bin/gedit"));
    EXPECT_EQ(row.TimeStamp, clips[0].row.TimeStamp);
    EXPECT_FALSE(row.TimeStamp.isEmpty());
    // Each offered format is followed by a comma and two blanks, the last one included.
    EXPECT_EQ(row.FormatList, QStringLiteral("TARGETS,  UTF8_STRING,  "));
    EXPECT_EQ(clips[0].row.FormatList, row.FormatList);
    EXPECT_EQ(clips[0].row.Modified, 0);
    EXPECT_EQ(clips[0].row.Lock, 0);
}

// --- Text fields -------------------------------------------------------------------------------

struct TextCase {
    const char* label;
    std::string copied;  // UTF-8
    QString content;
    // The title is cut at 40 UTF-16 units.
    QString title;
    // The size counts UTF-16 units of the stored text, not bytes of the UTF-8 copy.
    qint32 size;
};

void PrintTo(const TextCase& c, std::ostream* out) {
    *out << c.label;
}

class TextFields : public CaptureTest, public testing::WithParamInterface<TextCase> {};

TEST_P(TextFields, TitleSizeAndContent) {
    const TextCase& c = GetParam();
    CopyText(c.copied);
    const std::vector<Stored> clips = StoredClips();
    ASSERT_EQ(clips.size(), 1u);
    // The stored text, the row fields, the appended entry and the reference must all agree on one
    // case.
    EXPECT_EQ(clips[0].text, c.content);
    EXPECT_EQ(clips[0].row.Title, c.title);
    EXPECT_EQ(clips[0].row.Size, c.size);
    EXPECT_EQ(sink_.appended.at(0).Size, c.size);
    EXPECT_EQ(capture_.LastClipText(), c.content);
}

// One character that takes two UTF-16 units.
const QString kFace = QStringLiteral(u"\U0001F600");

// Worked cases: 40 'a' plus 10 'b' gives a 40-unit title and size 50. 39 'x' plus the face is 41
// units; the pair would straddle unit 40, so the title keeps only the 39 'x'. Text stops at a zero
// character, so "ab\0cd" is "ab" with size 2. Line breaks are kept in content and title alike.
INSTANTIATE_TEST_SUITE_P(
    Texts, TextFields,
    testing::Values(TextCase{"fifty", std::string(40, 'a') + std::string(10, 'b'),
                             QString(40, u'a') + QString(10, u'b'), QString(40, u'a'), 50},
                    TextCase{"short", "short text", QStringLiteral("short text"),
                             QStringLiteral("short text"), 10},
                    TextCase{"outside_bmp", "\xF0\x9F\x98\x80", kFace, kFace, 2},
                    TextCase{"pair_at_the_cut", std::string(39, 'x') + "\xF0\x9F\x98\x80",
                             QString(39, u'x') + kFace, QString(39, u'x'), 41},
                    TextCase{"zero_character", std::string("ab\0cd", 5), QStringLiteral("ab"),
                             QStringLiteral("ab"), 2},
                    TextCase{"line_breaks", "one\r\ntwo\n", QStringLiteral("one\r\ntwo\n"),
                             QStringLiteral("one\r\ntwo\n"), 9}),
    [](const testing::TestParamInfo<TextCase>& info) { return std::string(info.param.label); });

// --- Image clips -------------------------------------------------------------------------------

TEST_F(CaptureTest, PictureIsStoredAsBmp) {
    // With PNG and BMP both offered, the stored bytes are the program's own BMP encoding of the
    // decoded picture. The offered BMP is not copied.
    SetPicture(Picture(), {"TARGETS", "image/png", "image/bmp"});
    changes_.deliver();

    const std::vector<Stored> clips = StoredClips();
    ASSERT_EQ(clips.size(), 1u);
    const Stored& clip = clips[0];
    EXPECT_EQ(clip.row.DataFormat, store::kImageClip);
    EXPECT_TRUE(clip.row.Title.startsWith(QStringLiteral("Graphic ")))
        << clip.row.Title.toStdString();
    // "Graphic " is 8 characters. Something must follow it.
    EXPECT_GT(clip.row.Title.size(), 8);
    EXPECT_TRUE(clip.bytes.startsWith("BM"));
    // Size is the byte count of the BMP for pictures, not a character count.
    EXPECT_EQ(clip.row.Size, clip.bytes.size());
    EXPECT_EQ(clip.bytes, EncodeBmp(Picture()));
    EXPECT_EQ(clip.row.FormatList, QStringLiteral("TARGETS,  image/png,  image/bmp,  "));
    EXPECT_EQ(clip.row.Source, QStringLiteral("/usr/bin/gedit"));
    EXPECT_EQ(sink_.appended.at(0).ID, clip.row.ID);
    EXPECT_EQ(sink_.appended.at(0).Size, clip.row.Size);
    EXPECT_EQ(sink_.sounds, std::vector<std::string>{"ok.wav"});
    EXPECT_EQ(sink_.status, std::vector<std::string>{"Clip Captured"});
    EXPECT_EQ(sink_.calls, (std::vector<std::string>{"wait 100", "editable",
                                                     "append " + std::to_string(clip.row.ID),
                                                     "repaint", "select"}));
}

// image/x-ms-bmp is given as the type while the bytes are still PNG. The stored clip must come
// from decoding the bytes.
TEST_F(CaptureTest, PictureWhoseTypeQtDoesNotNameIsRecognisedByContent) {
    SetPicture(Picture());
    clipboard_.imageValue->mimeType = "image/x-ms-bmp";
    changes_.deliver();
    const std::vector<Stored> clips = StoredClips();
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(clips[0].bytes, EncodeBmp(Picture()));
}

// --- Contents that give nothing ----------------------------------------------------------------

struct NothingCase {
    const char* label;
    // Changes the fake clipboard before the single delivery.
    std::function<void(FakeClipboardReader&)> arrange;
};

void PrintTo(const NothingCase& c, std::ostream* out) {
    *out << c.label;
}

class NothingStored : public CaptureTest, public testing::WithParamInterface<NothingCase> {};

TEST_P(NothingStored, NoClipNoSoundNoStatus) {
    // A known reference shows that a change storing nothing leaves it alone.
    capture_.setLastClipText(QStringLiteral("before"));
    GetParam().arrange(clipboard_);
    changes_.deliver();
    EXPECT_TRUE(StoredClips().empty());
    EXPECT_TRUE(sink_.appended.empty());
    EXPECT_TRUE(sink_.sounds.empty());
    EXPECT_TRUE(sink_.status.empty());
    EXPECT_EQ(capture_.LastClipText(), QStringLiteral("before"));
    // Even a change that stores nothing clears the show-without-copy state once.
    EXPECT_EQ(sink_.showWithoutCopyCleared, 1);
}

// Each case gives nothing to store: no answer, a secret offer, an offer that is neither text nor
// picture, an empty read, or image bytes that do not decode.
INSTANTIATE_TEST_SUITE_P(
    Contents, NothingStored,
    testing::Values(
        NothingCase{"owner_does_not_answer", [](FakeClipboardReader& r) { r.offerValue.reset(); }},
        NothingCase{"secret",
                    [](FakeClipboardReader& r) {
                        r.setText("password");
                        r.offerValue->secret = true;
                    }},
        NothingCase{
            "neither_text_nor_picture",
            [](FakeClipboardReader& r) {
                r.offerValue = ClipboardOffer{{"TARGETS", "text/uri-list"}, false, false, false};
            }},
        NothingCase{"text_read_unanswered",
                    [](FakeClipboardReader& r) {
                        r.setText("x");
                        r.textValue.reset();
                    }},
        NothingCase{"picture_read_unanswered",
                    [](FakeClipboardReader& r) {
                        r.offerValue = ClipboardOffer{{"image/png"}, false, true, false};
                        r.imageValue.reset();
                    }},
        NothingCase{"picture_undecodable",
                    [](FakeClipboardReader& r) {
                        r.offerValue = ClipboardOffer{{"image/png"}, false, true, false};
                        r.imageValue = ClipboardImage{"image/png", {1, 2, 3, 4, 5}};
                    }}),
    [](const testing::TestParamInfo<NothingCase>& info) { return std::string(info.param.label); });

// Three own writes and three deliveries. None may store a clip, make a sound or wait.
TEST_F(CaptureTest, ProgramsOwnWritesAreNeverStoredHoweverQuicklyTheyFollow) {
    // Each key typed into the memo writes the clipboard; several writes can come before the
    // first change is handled. Every one of them is marked as the program's own.
    writer_.writeText(QStringLiteral("t"));
    changes_.deliver();
    writer_.writeText(QStringLiteral("ty"));
    writer_.writeText(QStringLiteral("typ"));
    changes_.deliver();
    changes_.deliver();
    EXPECT_TRUE(sink_.appended.empty());
    EXPECT_TRUE(StoredClips().empty());
    EXPECT_TRUE(sink_.sounds.empty());
    // Passed over without the wait of a capture.
    EXPECT_TRUE(sink_.calls.empty());
    // One clearing per delivery, own writes included.
    EXPECT_EQ(sink_.showWithoutCopyCleared, 3);

    // A foreign copy right after the own writes is stored as usual.
    CopyText("copied elsewhere");
    EXPECT_EQ(StoredClips().size(), 1u);
}

TEST_F(CaptureTest, EmptyingTheClipboardIsAnnouncedButStoresNothing) {
    CopyText("before");
    // The program empties the clipboard. The change comes in, but only the first copy's sound is
    // heard.
    writer_.clear();
    changes_.deliver();
    EXPECT_EQ(StoredTexts(), std::vector<QString>{QStringLiteral("before")});
    EXPECT_EQ(sink_.sounds, std::vector<std::string>{"ok.wav"});
    // Both changes were handled, so two clearings.
    EXPECT_EQ(sink_.showWithoutCopyCleared, 2);
    // The platform was not asked to mark the change as the program's own.
    ASSERT_EQ(platformWriter_.writes.size(), 1u);
    // The single write is the clear, made without the take-over or own-write marking that text
    // writes carry.
    EXPECT_EQ(platformWriter_.writes[0].kind, FakeClipboardWriter::Kind::Clear);
}

TEST_F(CaptureTest, NoDatabaseCapturesNothing) {
    // With the store closed, the copy leaves list, sounds and reference untouched.
    store_.Close();
    CopyText("A");
    EXPECT_TRUE(sink_.appended.empty());
    EXPECT_TRUE(sink_.sounds.empty());
    EXPECT_EQ(capture_.LastClipText(), QString());
}

// --- Filters -----------------------------------------------------------------------------------

enum class Offered { Text, Picture, TextAndPicture };

struct FilterCase {
    const char* label;
    // Like the fixture flags, these are set before the change is delivered.
    bool enableText;
    bool enableImage;
    Offered offered;
    // store::kTextClip or store::kImageClip. nullopt means no clip may be stored.
    std::optional<qint32> kind;  // the stored clip's DataFormat, or nothing stored
};

void PrintTo(const FilterCase& c, std::ostream* out) {
    *out << c.label;
}

class Filters : public CaptureTest, public testing::WithParamInterface<FilterCase> {};

TEST_P(Filters, DecideTheKind) {
    const FilterCase& c = GetParam();
    enableText_ = c.enableText;
    enableImage_ = c.enableImage;
    // A status entered beforehand proves that a filtered-out change adds none.
    sink_.status.push_back("earlier");
    SetPicture(Picture());
    // The offer starts as a picture. Text is added, and for text-only the picture is taken away.
    if (c.offered != Offered::Picture) {
        clipboard_.offerValue->text = true;
        clipboard_.textValue = "words";
    }
    if (c.offered == Offered::Text) {
        clipboard_.offerValue->image = false;
        clipboard_.imageValue.reset();
    }
    changes_.deliver();

    const std::vector<Stored> clips = StoredClips();
    if (c.kind) {
        ASSERT_EQ(clips.size(), 1u);
        EXPECT_EQ(clips[0].row.DataFormat, *c.kind);
        EXPECT_EQ(sink_.sounds, std::vector<std::string>{"ok.wav"});
    } else {
        EXPECT_TRUE(clips.empty());
        EXPECT_TRUE(sink_.sounds.empty());
        EXPECT_EQ(sink_.status, std::vector<std::string>{"earlier"});
        // The wait comes before the filters are applied, so even a filtered-out change waits once.
        EXPECT_EQ(sink_.calls, std::vector<std::string>{"wait 100"});
    }
}

// With both filters on and both kinds offered, text is stored. With text off, an offer of text and
// picture stores nothing rather than the picture.
INSTANTIATE_TEST_SUITE_P(
    Settings, Filters,
    testing::Values(
        FilterCase{"both_text", true, true, Offered::Text, store::kTextClip},
        FilterCase{"both_picture", true, true, Offered::Picture, store::kImageClip},
        FilterCase{"both_text_and_picture", true, true, Offered::TextAndPicture, store::kTextClip},
        FilterCase{"text_off_text", false, true, Offered::Text, std::nullopt},
        FilterCase{"text_off_text_and_picture", false, true, Offered::TextAndPicture, std::nullopt},
        FilterCase{"text_off_picture", false, true, Offered::Picture, store::kImageClip},
        FilterCase{"image_off_picture", true, false, Offered::Picture, std::nullopt},
        FilterCase{"image_off_text", true, false, Offered::Text, store::kTextClip}),
    [](const testing::TestParamInfo<FilterCase>& info) { return std::string(info.param.label); });

// Both toggles get the action and the check state the click is based on. They flip the setting and
// set the mark to match.
TEST_F(CaptureTest, FilterTogglesSetTheSettingAndTheCheckMark) {
    QAction text;
    QAction image;
    text.setCheckable(true);
    image.setCheckable(true);
    text.setChecked(true);
    image.setChecked(true);

    // Passed the mark as it stood before the click. Text turns off, and only the text flag
    // changes.
    watcher_.Text1Click(text, text.isChecked());
    EXPECT_FALSE(enableText_);
    EXPECT_FALSE(text.isChecked());
    EXPECT_TRUE(enableImage_);
    CopyText("not wanted");
    EXPECT_TRUE(StoredClips().empty());

    watcher_.Text1Click(text, text.isChecked());
    EXPECT_TRUE(enableText_);
    EXPECT_TRUE(text.isChecked());

    // Wired to a checkable action's triggered(checked): the mark had already flipped.
    image.trigger();
    ASSERT_FALSE(image.isChecked());
    // triggered() has already flipped the mark, so the state before the click is its inverse.
    watcher_.Image1Click(image, !image.isChecked());
    EXPECT_FALSE(enableImage_);
    EXPECT_FALSE(image.isChecked());
    CopyPicture();
    EXPECT_TRUE(StoredClips().empty());
}

// --- LastClipText ------------------------------------------------------------------------------

TEST_F(CaptureTest, StartUpReferenceMakesTheSameTextADuplicate) {
    // A reference set at start-up, as from the newest stored clip, counts like one left by a
    // capture.
    capture_.setLastClipText(QStringLiteral("newest stored"));
    CopyText("newest stored");
    EXPECT_TRUE(StoredClips().empty());
    EXPECT_EQ(sink_.sounds, std::vector<std::string>{"fail.wav"});
    // Only the case differs, and that is enough to store it.
    CopyText("Newest stored");
    EXPECT_EQ(StoredTexts(), std::vector<QString>{QStringLiteral("Newest stored")});
}

TEST_F(CaptureTest, ReferenceFollowsCapturedClipsOnly) {
    // A stored copy becomes the reference.
    CopyText("first");
    EXPECT_EQ(capture_.LastClipText(), QStringLiteral("first"));
    CopyText("first");  // duplicate: unchanged
    EXPECT_EQ(capture_.LastClipText(), QStringLiteral("first"));

    // A picture that cannot be decoded is no captured picture: the reference stays.
    clipboard_.offerValue = ClipboardOffer{{"image/png"}, false, true, false};
    // Two bytes that do not decode leave the reference at "first".
    clipboard_.imageValue = ClipboardImage{"image/png", {0, 1}};
    changes_.deliver();
    EXPECT_EQ(capture_.LastClipText(), QStringLiteral("first"));

    // A decoded picture empties the reference, as the duplicate cases rely on.
    CopyPicture();
    EXPECT_EQ(capture_.LastClipText(), QString());
}

TEST_F(CaptureTest, FailedInsertLeavesListAndReferenceAndRaises) {
    // One clip stored while the table still exists.
    CopyText("kept");
    // Another program takes the table away: the store is open, but the insert fails.
    Exec("alter table ClipsData rename to Elsewhere;");
    // A fresh sink so the checks below see only the failing copy.
    sink_ = RecordingSink(now_);

    // The store error reaches the caller of deliver().
    EXPECT_THROW(CopyText("lost?"), store::StoreError);
    EXPECT_TRUE(sink_.appended.empty());
    EXPECT_TRUE(sink_.sounds.empty());
    EXPECT_TRUE(sink_.status.empty());
    // The clearing still happens on the failing path.
    EXPECT_EQ(sink_.showWithoutCopyCleared, 1);
    // The reference stays "kept", so the same text is not treated as a duplicate later.
    EXPECT_EQ(capture_.LastClipText(), QStringLiteral("kept"));

    // The same text copied again once the store works is stored, not taken for a duplicate.
    Exec("alter table Elsewhere rename to ClipsData;");
    // After the table is restored, "lost?" differs from "kept" and is stored.
    CopyText("lost?");
    EXPECT_EQ(StoredTexts(),
              (std::vector<QString>{QStringLiteral("kept"), QStringLiteral("lost?")}));
}

// --- The program's own writes ------------------------------------------------------------------

TEST_F(CaptureTest, ProgramWriteIsNotCapturedButTheNextChangeIs) {
    // The own write is passed over. The foreign copy after it is stored.
    writer_.writeText(QStringLiteral("own"));
    changes_.deliver();
    EXPECT_TRUE(StoredClips().empty());
    EXPECT_TRUE(sink_.sounds.empty());
    EXPECT_TRUE(sink_.status.empty());
    EXPECT_EQ(sink_.showWithoutCopyCleared, 1);

    CopyText("theirs");
    EXPECT_EQ(StoredTexts(), std::vector<QString>{QStringLiteral("theirs")});
}

// Emptying a clipboard that is empty already announces nothing: nothing that emptying leaves
// behind may swallow the next copy of another program.
TEST_F(CaptureTest, EmptyingTheClipboardNeverSwallowsTheNextCopy) {
    // A clear and a null image are both written as clears. Neither may leave a mark that makes the
    // following foreign copy look like the program's own.
    writer_.clear();
    writer_.writeImage(QImage());
    CopyText("theirs");
    EXPECT_EQ(StoredTexts(), std::vector<QString>{QStringLiteral("theirs")});
    // Two clear writes and nothing else reached the platform.
    EXPECT_EQ(platformWriter_.writes.size(), 2u);
    for (const FakeClipboardWriter::Write& write : platformWriter_.writes)
        EXPECT_EQ(write.kind, FakeClipboardWriter::Kind::Clear);
}

// The change was taken when it was announced: a write of the program's own during the wait
// neither hides it nor is stored in its place.
TEST_F(CaptureTest, ProgramWriteDuringTheWaitLeavesTheCopyBeforeIt) {
    // Set without delivering. The delivery below announces it.
    clipboard_.setText("theirs");
    // Runs during the capture's wait: the program writes, and its change arrives while "theirs" is
    // still pending.
    sink_.duringWait = [&] {
        writer_.writeText(QStringLiteral("own"));
        changes_.deliver();
    };
    changes_.deliver();
    EXPECT_EQ(StoredTexts(), std::vector<QString>{QStringLiteral("theirs")});
    EXPECT_EQ(sink_.sounds, std::vector<std::string>{"ok.wav"});
    // Two changes were handled, the copy and the own write.
    EXPECT_EQ(sink_.showWithoutCopyCleared, 2);

    // The clipboard still holds the own write, so delivering again stores nothing.
    changes_.deliver();  // still the program's write
    CopyText("next");
    EXPECT_EQ(StoredTexts(),
              (std::vector<QString>{QStringLiteral("theirs"), QStringLiteral("next")}));
}

// --- Changes in quick succession ---------------------------------------------------------------

struct SuccessionCase {
    const char* label;
    // Texts; nullptr stands for a picture, "<own>" for a write of the program's own.
    std::vector<const char*> copies;
    // Stored texts in order, "<image>" for a picture. An own write stores nothing.
    std::vector<const char*> stored;
};

void PrintTo(const SuccessionCase& c, std::ostream* out) {
    *out << c.label;
}

class Succession : public CaptureTest, public testing::WithParamInterface<SuccessionCase> {};

// Every change after the first comes while the first one waits: each is still stored, once, in
// the order of the copies, and the wait of each is counted from its own arrival.
TEST_P(Succession, EveryCopyIsStoredInOrder) {
    const SuccessionCase& c = GetParam();
    // Delivers one copy: a picture, an own write, or a text set and announced.
    const auto copy = [&](const char* what) {
        if (!what) {
            SetPicture(Picture());
        } else if (std::string(what) == "<own>") {
            writer_.writeText(QStringLiteral("own"));
        } else {
            clipboard_.setText(what);
        }
        changes_.deliver();
    };
    // Every copy after the first is delivered inside the first one's wait, all at clock time 0.
    sink_.duringWait = [&] {
        for (std::size_t i = 1; i < c.copies.size(); ++i)
            copy(c.copies[i]);
    };
    copy(c.copies.front());

    std::vector<QString> expected;
    for (const char* text : c.stored)
        expected.push_back(QString::fromUtf8(text));
    EXPECT_EQ(StoredTexts(), expected);
    EXPECT_EQ(sink_.appended.size(), c.stored.size());
    // Only one wait happens. The first wait moves the clock to 100, so the queued copies are
    // already 100 ms old and need none.
    EXPECT_EQ(std::count(sink_.calls.begin(), sink_.calls.end(), "wait 100"), 1);
    EXPECT_EQ(std::count_if(sink_.calls.begin(), sink_.calls.end(),
                            [](const std::string& call) { return call.starts_with("wait"); }),
              1);
    // One clearing for every change, own writes included.
    EXPECT_EQ(sink_.showWithoutCopyCleared, int(c.copies.size()));
    EXPECT_EQ(sink_.sounds, std::vector<std::string>(c.stored.size(), "ok.wav"));
}

// In "mixed" the text "one" comes back after a picture. The picture emptied the reference, so the
// second "one" is stored too.
INSTANTIATE_TEST_SUITE_P(
    Copies, Succession,
    testing::Values(
        SuccessionCase{"texts", {"one", "two", "three", "four"}, {"one", "two", "three", "four"}},
        SuccessionCase{"pictures", {nullptr, nullptr, nullptr}, {"<image>", "<image>", "<image>"}},
        SuccessionCase{"mixed", {"one", nullptr, "one"}, {"one", "<image>", "one"}},
        SuccessionCase{"own_write_between", {"one", "<own>", "two"}, {"one", "two"}}),
    [](const testing::TestParamInfo<SuccessionCase>& info) {
        return std::string(info.param.label);
    });

// Pictures are encoded while their changes wait, each on its own: every clip holds the picture
// of its own copy, in the order of the copies.
TEST_F(CaptureTest, PicturesInQuickSuccessionEachKeepTheirOwnPicture) {
    // Sizes and colours differ, so a clip holding another copy's picture shows up.
    std::vector<QImage> pictures;
    for (int i = 0; i < 4; ++i) {
        QImage image(40 + i, 30, QImage::Format_RGB32);
        image.fill(qRgb(60 * i, 10, 200 - 40 * i));
        pictures.push_back(image);
    }
    // The other three pictures arrive during the first one's wait. Each replaces the clipboard
    // content before the next.
    sink_.duringWait = [&] {
        for (std::size_t i = 1; i < pictures.size(); ++i)
            CopyPicture(pictures[i]);
    };
    CopyPicture(pictures[0]);

    const std::vector<Stored> clips = StoredClips();
    ASSERT_EQ(clips.size(), pictures.size());
    for (std::size_t i = 0; i < clips.size(); ++i)
        EXPECT_EQ(clips[i].bytes, EncodeBmp(pictures[i])) << i;
}

// The filters are read when the change's turn comes, not when it arrives.
TEST_F(CaptureTest, ImageFilterSwitchedDuringTheWaitDecides) {
    // Each round sets the image filter one way at arrival and flips it during the wait.
    for (const bool onAtArrival : {true, false}) {
        SCOPED_TRACE(onAtArrival);
        enableImage_ = onAtArrival;
        const std::size_t before = StoredClips().size();
        sink_.duringWait = [&] { enableImage_ = !onAtArrival; };
        CopyPicture();
        // On at arrival and off by its turn stores nothing. Off at arrival and on by its turn
        // stores one.
        EXPECT_EQ(StoredClips().size(), before + (onAtArrival ? 0 : 1));
    }
}

// A change's age counts against the 100 ms wait: age 0 waits 100, age 30 waits 70, and age 100 or
// 250 waits not at all.
TEST_F(CaptureTest, TheTimeTheContentTookToReadCountsAsWaited) {
    const struct {
        int ageMs;
        std::vector<std::string> waits;
    } cases[] = {{0, {"wait 100"}}, {30, {"wait 70"}}, {100, {}}, {250, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ageMs);
        sink_.calls.clear();
        clipboard_.setText("read in " + std::to_string(c.ageMs) + " ms");
        // A snapshot of the current content, which the test then backdates.
        platform::ClipboardChange change = clipboard_.snapshot();
        change.age = std::chrono::milliseconds(c.ageMs);
        changes_.deliver(std::move(change));
        std::vector<std::string> waits;
        for (const std::string& call : sink_.calls)
            if (call.starts_with("wait"))
                waits.push_back(call);
        EXPECT_EQ(waits, c.waits);
    }
    // Each case has a distinct text, so all four are stored whatever the wait.
    EXPECT_EQ(StoredClips().size(), 4u);
}

// The second copy arrives 60 ms into the first wait. Once the first wait ends at 100, 40 ms have
// passed for it, so it waits the remaining 60.
TEST_F(CaptureTest, ChangeThatArrivesLaterWaitsForItsOwnTime) {
    clipboard_.setText("first");
    sink_.duringWait = [&] {
        // Moves time forward so the second change is stamped at 60.
        now_ += std::chrono::milliseconds(60);  // the second copy comes 60 ms into the wait
        clipboard_.setText("second");
        changes_.deliver();
        // Moves time back, because the sink adds the full 100 after the action. The first wait
        // then ends at 100, not 160.
        now_ -= std::chrono::milliseconds(60);
    };
    changes_.deliver();
    EXPECT_EQ(StoredTexts(),
              (std::vector<QString>{QStringLiteral("first"), QStringLiteral("second")}));
    const std::vector<std::string> waits = [&] {
        std::vector<std::string> w;
        for (const std::string& call : sink_.calls)
            if (call.starts_with("wait"))
                w.push_back(call);
        return w;
    }();
    EXPECT_EQ(waits, (std::vector<std::string>{"wait 100", "wait 60"}));
}

// --- Stop and start ----------------------------------------------------------------------------

TEST_F(CaptureTest, StopAndStartWithEitherItem) {
    // Both items start with a label the watcher does not set, so a relabel shows which item the
    // watcher touched.
    QAction menuItem(QStringLiteral("캡처 멈춤"));
    QAction trayItem(QStringLiteral("캡처 멈춤"));
    EXPECT_TRUE(watcher_.CaptureOn());
    EXPECT_EQ(changes_.joins, 1);

    // Stopping relabels only the clicked item, reports the stop and leaves the viewer chain.
    watcher_.StopCapturing1Click(menuItem);
    EXPECT_FALSE(watcher_.CaptureOn());
    EXPECT_EQ(menuItem.text(), QStringLiteral("Start Capturing"));
    EXPECT_EQ(trayItem.text(), QStringLiteral("캡처 멈춤"));
    EXPECT_EQ(sink_.status, std::vector<std::string>{"Capture Stopped!"});
    EXPECT_EQ(changes_.leaves, 1);
    EXPECT_FALSE(changes_.joined());
    // While the watcher is out of the chain, this delivery stores nothing.
    CopyText("while stopped");
    EXPECT_TRUE(StoredClips().empty());

    // The other item restarts capture. The watcher rejoins, and only that item is relabelled.
    watcher_.StopCapturing1Click(trayItem);
    EXPECT_TRUE(watcher_.CaptureOn());
    EXPECT_EQ(trayItem.text(), QStringLiteral("Stop Capturing"));
    EXPECT_EQ(menuItem.text(), QStringLiteral("Start Capturing"));
    EXPECT_EQ(sink_.status, (std::vector<std::string>{"Capture Stopped!", "Capture Working!"}));
    EXPECT_EQ(changes_.joins, 2);
    EXPECT_EQ(changes_.leaves, 1);
    EXPECT_TRUE(sink_.sounds.empty());

    // The text copied while stopped is still on the clipboard. The change that rejoining brings
    // stores it.
    changes_.deliver();  // the notification that joining brings
    EXPECT_EQ(StoredTexts(), std::vector<QString>{QStringLiteral("while stopped")});
}

TEST_F(CaptureTest, ProgramWriteWhileStoppedIsIgnoredOnRestart) {
    QAction item;
    watcher_.StopCapturing1Click(item);
    // The own write made while stopped must still be known as the program's own after restart.
    writer_.writeText(QStringLiteral("own"));
    watcher_.StopCapturing1Click(item);
    changes_.deliver();  // joining's first notification
    EXPECT_TRUE(StoredClips().empty());
    CopyText("theirs");
    EXPECT_EQ(StoredTexts(), std::vector<QString>{QStringLiteral("theirs")});
}

TEST_F(CaptureTest, ErrorFromAnEventDuringTheWaitLosesNoCopy) {
    // The action throws out of the wait, as an event handler run by the wait could.
    sink_.duringWait = [] { throw std::runtime_error("from an event"); };
    clipboard_.setText("x");
    EXPECT_THROW(changes_.deliver(), std::runtime_error);
    EXPECT_TRUE(StoredClips().empty());
    // The copy is still queued, and is handled from the event loop.
    QCoreApplication::processEvents();
    EXPECT_EQ(StoredTexts(), std::vector<QString>{QStringLiteral("x")});
    // Counted once, for the copy that finally completed.
    EXPECT_EQ(sink_.showWithoutCopyCleared, 1);
}

TEST_F(CaptureTest, FailedInsertStillClearsShowWithoutCopyAndTheNextCopiesAreStored) {
    // Inserts fail from the first copy on.
    Exec("alter table ClipsData rename to Elsewhere;");
    sink_.duringWait = [&] {
        clipboard_.setText("second");
        changes_.deliver();
    };
    clipboard_.setText("first");
    // "first" fails to insert and throws. "second" arrived during its wait and stays queued.
    EXPECT_THROW(changes_.deliver(), store::StoreError);
    EXPECT_EQ(sink_.showWithoutCopyCleared, 1);
    Exec("alter table Elsewhere rename to ClipsData;");
    // With the table back, the queued "second" is stored from the event loop. "first" is not
    // retried.
    QCoreApplication::processEvents();
    EXPECT_EQ(StoredTexts(), std::vector<QString>{QStringLiteral("second")});
    EXPECT_EQ(sink_.showWithoutCopyCleared, 2);
}

// --- Owner gone ---------------------------------------------------------------------------------

struct OwnerGoneCase {
    const char* label;
    // What happens, in order: "copy X" (another program copies the text X), "picture", "secret",
    // "unanswered" (an owner that gave nothing), "own X" (the program writes X), "clear",
    // "gone" (the owner goes away), "text off", "stop", "start"; "copy X, then: ..." runs the
    // steps after "then:" during that copy's wait, and "silently copy X" copies without the
    // change having arrived yet.
    std::vector<std::string> steps;
    // The take-overs made, as texts ("<image>" for a picture), and whether each took the
    // clipboard.
    std::vector<std::pair<std::string, bool>> takeOvers;
};

void PrintTo(const OwnerGoneCase& c, std::ostream* out) {
    *out << c.label;
}

class OwnerGone : public CaptureTest, public testing::WithParamInterface<OwnerGoneCase> {
  protected:
    // Runs one step from the case's mini-language, recursing for the steps after ", then: ".
    void Run(const std::string& step) {
        if (const auto then = step.find(", then: "); then != std::string::npos) {
            // 8 is the length of ", then: ".
            const std::string later = step.substr(then + 8);
            // The later steps run during the next wait, which belongs to the copy before ", then:
            // ".
            sink_.duringWait = [this, later] {
                std::size_t from = 0;
                // Splits on "; " (two characters, hence +2). The last step has no separator and
                // runs after the loop.
                for (std::size_t to; (to = later.find("; ", from)) != std::string::npos;
                     from = to + 2)
                    Run(later.substr(from, to - from));
                Run(later.substr(from));
            };
            Run(step.substr(0, then));
        } else if (step.starts_with("copy ")) {
            CopyText(step.substr(5));
        } else if (step.starts_with("silently copy ")) {
            // The content changes, but no change is delivered.
            clipboard_.setText(step.substr(14));
        } else if (step == "picture") {
            CopyPicture();
        } else if (step == "secret") {
            clipboard_.setText("hunter2");
            clipboard_.offerValue->secret = true;
            changes_.deliver();
        } else if (step == "unanswered") {
            // An owner with nothing readable, whose change stores nothing.
            clipboard_.empty();
            clipboard_.owner = "/usr/bin/slow";
            changes_.deliver();
        } else if (step.starts_with("own ")) {
            writer_.writeText(QString::fromStdString(step.substr(4)));
            changes_.deliver();
        } else if (step == "clear") {
            writer_.clear();
            changes_.deliver();
        } else if (step == "gone") {
            changes_.ownerGone();
        } else if (step == "text off") {
            enableText_ = false;
        } else if (step == "stop") {
            watcher_.StopCapturing1Click(item_);
        } else if (step == "start") {
            // The same item toggles capture back on. Rejoining's notification is delivered at
            // once.
            watcher_.StopCapturing1Click(item_);
            changes_.deliver();  // what joining brings
        } else {
            FAIL() << "unknown step " << step;
        }
    }

    QAction item_;
};

TEST_P(OwnerGone, OnlyWhatWasCapturedIsTakenOver) {
    for (const std::string& step : GetParam().steps)
        Run(step);
    // Compared with the case's list, in the order the writes were made.
    EXPECT_EQ(TakeOvers(), GetParam().takeOvers);
}

// Only a clip stored from what the owner still offers is taken over, and only once. An own write,
// a clear, a secret or an empty read in between means none. A copy that arrives after the owner
// went away but before its change is announced gives ("A", false): the take-over is attempted but
// does not get the clipboard.
INSTANTIATE_TEST_SUITE_P(
    Cases, OwnerGone,
    testing::Values(
        OwnerGoneCase{"stored_text", {"copy A", "gone"}, {{"A", true}}},
        OwnerGoneCase{"duplicate_text", {"copy A", "copy A", "gone"}, {{"A", true}}},
        OwnerGoneCase{"stored_picture", {"picture", "gone"}, {{"<image>", true}}},
        OwnerGoneCase{"newest_of_several", {"copy A", "copy B", "gone"}, {{"B", true}}},
        OwnerGoneCase{"secret", {"secret", "gone"}, {}},
        OwnerGoneCase{"text_filter_off", {"text off", "copy A", "gone"}, {}},
        OwnerGoneCase{"nothing_read", {"copy A", "unanswered", "gone"}, {}},
        OwnerGoneCase{"copied_while_stopped", {"stop", "copy A", "gone"}, {}},
        OwnerGoneCase{"stored_after_restart", {"stop", "copy A", "start", "gone"}, {{"A", true}}},
        OwnerGoneCase{"after_an_own_write", {"copy A", "own B", "gone"}, {}},
        OwnerGoneCase{"after_emptying", {"copy A", "clear", "gone"}, {}},
        OwnerGoneCase{"once_only", {"copy A", "gone", "gone"}, {{"A", true}}},
        OwnerGoneCase{"gone_before_the_capture", {"copy A, then: gone"}, {{"A", true}}},
        OwnerGoneCase{"copy_announced_after_gone", {"copy A, then: gone; copy B"}, {}},
        OwnerGoneCase{
            "copy_not_yet_announced", {"copy A, then: gone; silently copy B"}, {{"A", false}}}),
    [](const testing::TestParamInfo<OwnerGoneCase>& info) {
        return std::string(info.param.label);
    });

// The picture handed to the platform is the stored one, decoded back into 3×2 pixels.
TEST_F(CaptureTest, TakenOverPictureIsTheStoredOne) {
    CopyPicture();
    changes_.ownerGone();
    ASSERT_EQ(platformWriter_.writes.size(), 1u);
    const platform::ClipboardPicture& picture = platformWriter_.writes[0].picture;
    ASSERT_EQ(picture.width, 3);
    ASSERT_EQ(picture.height, 2);
    // Four bytes per pixel, rows packed with no padding, read as RGB32.
    const QImage offered(picture.pixels.data(), picture.width, picture.height, picture.width * 4,
                         QImage::Format_RGB32);
    EXPECT_EQ(offered, Picture());
    // The opaque test picture is handed over with no alpha.
    EXPECT_FALSE(picture.alpha);
    // The take-over is the program's own write: its change stores nothing.
    changes_.deliver();
    EXPECT_EQ(StoredClips().size(), 1u);
}

TEST_F(CaptureTest, TakeOverAfterAFailedInsertIsNotMade) {
    // The insert fails, so there is no captured clip to take over when the owner goes away.
    Exec("alter table ClipsData rename to Elsewhere;");
    EXPECT_THROW(CopyText("lost"), store::StoreError);
    changes_.ownerGone();
    EXPECT_TRUE(TakeOvers().empty());
}

}  // namespace
}  // namespace quillet::capture
