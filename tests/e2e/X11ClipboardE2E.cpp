// The X11 clipboard backend against real owners: xclip, and small owners written here.
#include <gtest/gtest.h>
#include <poll.h>
#include <xcb/xcb.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "OtherProgramCopy.h"
#include "SelectionOwner.h"
#include "XSessionTools.h"
#include "platform/x11/X11ClipboardChangeSource.h"
#include "platform/x11/X11ClipboardConnection.h"
#include "platform/x11/X11ClipboardReader.h"
#include "platform/x11/X11ClipboardService.h"
#include "platform/x11/X11ClipboardWriter.h"

namespace quillet::e2e {
namespace {

using platform::ClipboardChange;
using platform::ClipboardOffer;
using platform::ClipboardOwnerGone;
using platform::X11ClipboardChangeSource;
using platform::X11ClipboardConnection;
using platform::X11ClipboardReader;
using platform::X11ClipboardService;
using platform::X11ClipboardWriter;
using namespace std::chrono_literals;

// The time limit that most reads in these tests get, wide enough for a slow owner but short enough
// to fail quickly.
constexpr auto kBudget = 3000ms;

// The condition never holds, so this waits the full `ms`; tests use it to give late reports time
// to show up before they count them.
void Pump(int ms) {
    WaitFor([] { return false; }, ms);
}

// Whether `process` has ended, waiting for it a while.
bool Ends(QProcess& process) {
    // A process that has already ended needs no wait; otherwise it gets up to 5 s.
    return process.state() == QProcess::NotRunning || process.waitForFinished(5000);
}

// The size is given explicitly, so zero bytes inside `data` are kept.
std::string Bytes(const QByteArray& data) {
    return std::string(data.constData(), data.size());
}

// A plain connection of the test's own, to look at and to clear the clipboard without the code
// under test.
class RawDisplay {
  public:
    // A null display name takes DISPLAY from the environment; the requests on this connection
    // never go through the code under test.
    RawDisplay() : c_(xcb_connect(nullptr, nullptr)) {}
    ~RawDisplay() { xcb_disconnect(c_); }

    xcb_connection_t* get() const { return c_; }

    xcb_atom_t atom(const std::string& name) const {
        // xcb replies are allocated with malloc and freed here with std::free; with only_if_exists
        // 0 a missing atom is created, and a failed request gives XCB_ATOM_NONE.
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply{
            xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, uint16_t(name.size()), name.data()),
                                  nullptr),
            &std::free};
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    // The current CLIPBOARD owner window, or XCB_WINDOW_NONE when there is none or the request
    // fails.
    xcb_window_t owner() const {
        std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> reply{
            xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, atom("CLIPBOARD")),
                                          nullptr),
            &std::free};
        return reply ? reply->owner : xcb_window_t(XCB_WINDOW_NONE);
    }

    // Setting the owner to NONE empties the clipboard without asking the current owner.
    void clearClipboard() const {
        xcb_set_selection_owner(c_, XCB_WINDOW_NONE, atom("CLIPBOARD"), XCB_CURRENT_TIME);
        // xcb buffers requests; waiting for a reply makes sure the clear has reached the server
        // before this returns.
        owner();  // a round trip
    }

    // A new unmapped window that takes the clipboard; waits until it owns it.
    xcb_window_t takeClipboard() const {
        // Uses the first screen's root as the parent.
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        const xcb_window_t window = xcb_generate_id(c_);
        // An InputOnly 1x1 window that is never mapped; because this connection never reads its
        // events, the window cannot answer a single request for the clipboard.
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_set_selection_owner(c_, window, atom("CLIPBOARD"), XCB_CURRENT_TIME);
        // EXPECT rather than ASSERT, because an ASSERT cannot leave a function that returns a
        // value.
        EXPECT_EQ(owner(), window);
        return window;
    }

  private:
    xcb_connection_t* c_;
};

// The code under test is built in two halves: one connection for direct reads, and one service
// that the change source and the writer share. The clipboard is emptied before and after each
// test, so each test starts with no owner.
class X11ClipboardE2E : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(connection->valid());
        raw.clearClipboard();
    }
    void TearDown() override {
        // Leaving first means that killing the owners below adds no more reports to the vectors.
        changes.leave();
        for (auto& owner : owners) {
            owner->kill();
            owner->waitForFinished();
        }
        raw.clearClipboard();
    }

    // Starts xclip as the clipboard owner of `target`, fed with `data` or reading `file`;
    // returns once it owns the clipboard.
    QProcess& copy(const std::string& data, const QString& target = QStringLiteral("UTF8_STRING"),
                   const QString& file = {}) {
        // The owner from before is recorded so the wait below accepts only a different owner,
        // which is how replacing an earlier xclip is noticed.
        const xcb_window_t before = raw.owner();
        auto process = std::make_unique<QProcess>();
        QStringList args{QStringLiteral("-quiet"), QStringLiteral("-selection"),
                         QStringLiteral("clipboard"), QStringLiteral("-t"), target};
        // With a file, xclip reads its content from the file; otherwise it reads stdin, and
        // closing the write channel tells it the input is complete.
        if (!file.isEmpty())
            args << QStringLiteral("-i") << file;
        process->start(QStringLiteral("xclip"), args);
        EXPECT_TRUE(process->waitForStarted());
        if (file.isEmpty()) {
            process->write(data.data(), qint64(data.size()));
            process->closeWriteChannel();
        }
        EXPECT_TRUE(WaitFor([&] {
            const xcb_window_t now = raw.owner();
            return now != XCB_WINDOW_NONE && now != before;
        })) << "xclip did not take the clipboard";
        // Kept so that TearDown kills it; the returned reference stays valid while the vector
        // grows, because the unique_ptr owns the QProcess.
        owners.push_back(std::move(process));
        return *owners.back();
    }

    // xclip prints one target per line, and that is the list the reader is compared with.
    QStringList ownerTargets() {
        return RunTool(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"),
                                                 QStringLiteral("clipboard"), QStringLiteral("-t"),
                                                 QStringLiteral("TARGETS")})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Joins and records every change and owner-gone report in order.
    void join() {
        // goneAt records how many changes had arrived when the owner went away; goneAt[0] == 2
        // means the join change and one copy came first.
        changes.join([this](ClipboardChange change) { changed.push_back(std::move(change)); },
                     [this](ClipboardOwnerGone gone) {
                         goneAt.push_back(changed.size());
                         gone_.push_back(gone);
                     });
    }
    // The texts of the recorded changes; "<none>" for one that brought no text.
    std::vector<std::string> changedTexts() const {
        std::vector<std::string> texts;
        for (const ClipboardChange& change : changed)
            texts.push_back(change.text.value_or("<none>"));
        return texts;
    }
    // What `xclip -o` reads from the clipboard as `target`.
    static QByteArray paste(const QString& target = QStringLiteral("UTF8_STRING")) {
        // An owner that fails, or a target it lacks, gives empty output rather than an error here.
        QProcess xclip;
        xclip.start(QStringLiteral("xclip"),
                    {QStringLiteral("-o"), QStringLiteral("-selection"),
                     QStringLiteral("clipboard"), QStringLiteral("-t"), target});
        xclip.waitForFinished(10000);
        return xclip.readAllStandardOutput();
    }

    RawDisplay raw;
    // Used only by `reader`, separate from the service that the change source and the writer
    // share.
    std::shared_ptr<X11ClipboardConnection> connection = std::make_shared<X11ClipboardConnection>();
    X11ClipboardReader reader{connection};
    std::shared_ptr<X11ClipboardService> service = std::make_shared<X11ClipboardService>();
    X11ClipboardChangeSource changes{service};
    X11ClipboardWriter writer{service};
    std::vector<std::unique_ptr<QProcess>> owners;
    // Holds the PNG files that the image tests write for xclip to read.
    QTemporaryDir dir;
    std::vector<ClipboardChange> changed;
    std::vector<ClipboardOwnerGone> gone_;
    // For each owner-gone report, how many changes had come before it.
    std::vector<std::size_t> goneAt;
};

// --- Change notifications ---------------------------------------------------------------------

TEST_F(X11ClipboardE2E, JoinGivesOneChangeFromTheEventLoopThenOnePerCopyAndNoneAfterLeave) {
    // join() must not call the handler synchronously; the first change comes later, from the event
    // loop, and reports the clipboard as it is at that moment.
    join();
    EXPECT_TRUE(changed.empty()) << "the first change must not come from inside join()";
    ASSERT_TRUE(WaitFor([&] { return changed.size() == 1; }));
    // SetUp cleared the clipboard, so that first change has no offer.
    EXPECT_FALSE(changed[0].offer) << "the clipboard was empty";

    copy("first");
    ASSERT_TRUE(WaitFor([&] { return changed.size() == 2; }));
    copy("second");  // takes the clipboard from the first xclip, which then exits
    ASSERT_TRUE(WaitFor([&] { return changed.size() == 3; }));
    Pump(300);
    EXPECT_EQ(changedTexts(), (std::vector<std::string>{"<none>", "first", "second"}));
    // The first owner ended once replaced: no longer the owner, it left nothing behind.
    EXPECT_TRUE(gone_.empty());

    // After leave, a new copy must bring no report at all.
    changes.leave();
    copy("third");
    Pump(300);
    EXPECT_EQ(changed.size(), 3u);
}

TEST_F(X11ClipboardE2E, LeaveDropsTheJoinChangeAndRejoinReplacesTheHandler) {
    int first = 0;
    int second = 0;
    int gone = 0;
    // A leave right after join drops the change that join had queued, so `first` stays 0.
    changes.join([&](ClipboardChange) { ++first; }, [&](ClipboardOwnerGone) { ++gone; });
    changes.leave();
    Pump(200);
    EXPECT_EQ(first, 0);

    changes.join([&](ClipboardChange) { ++first; }, [&](ClipboardOwnerGone) { ++gone; });
    // A second join replaces the handler given by the first one: only `second` gets the join
    // change.
    changes.join([&](ClipboardChange) { ++second; }, [&](ClipboardOwnerGone) { ++gone; });
    ASSERT_TRUE(WaitFor([&] { return second == 1; }));
    Pump(200);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);

    // The owner's end empties the clipboard: reported as such, not as a change.
    QProcess& owner = copy("gone soon");
    ASSERT_TRUE(WaitFor([&] { return second == 2; }));
    // Killing the owner leaves the clipboard empty; that is reported to the gone handler, and
    // `second` must stay at 2.
    owner.kill();
    ASSERT_TRUE(WaitFor([&] { return gone == 1; }));
    Pump(200);
    EXPECT_EQ(second, 2);
}

// What each change offered arrives with it, read while its owner still held the clipboard.
TEST_F(X11ClipboardE2E, ChangesCarryWhatTheirOwnersOffered) {
    join();
    ASSERT_TRUE(WaitFor([&] { return changed.size() == 1; }));

    // Mixed Latin and Hangul checks that the carried text arrives byte for byte in UTF-8.
    QProcess& xclip = copy("Grüße, 한국어");
    ASSERT_TRUE(WaitFor([&] { return changed.size() == 2; }));
    const ClipboardChange& text = changed[1];
    ASSERT_TRUE(text.offer);
    EXPECT_TRUE(text.offer->text);
    EXPECT_FALSE(text.offer->secret);
    // The formats are listed in xclip's own order, with TARGETS first.
    EXPECT_EQ(text.offer->formats, (std::vector<std::string>{"TARGETS", "UTF8_STRING"}));
    EXPECT_EQ(text.text, "Grüße, 한국어");
    EXPECT_FALSE(text.image);
    EXPECT_FALSE(text.ownWrite);
    // The owner path is resolved through the owner's /proc/<pid>/exe link, so it must equal
    // xclip's binary.
    EXPECT_EQ(QString::fromStdString(text.ownerPath),
              QFileInfo(QStringLiteral("/proc/%1/exe").arg(xclip.processId())).symLinkTarget());

    {
        // The owner lives only inside this block, so the change is read while it still holds the
        // clipboard and the owner goes away after that.
        SelectionOwner secret(
            {{"UTF8_STRING", "hunter2"}, {"x-kde-passwordManagerHint", "secret"}});
        ASSERT_TRUE(WaitFor([&] { return changed.size() == 3; }));
    }
    ASSERT_TRUE(changed[2].offer);
    EXPECT_TRUE(changed[2].offer->secret);
    EXPECT_FALSE(changed[2].text) << "a secret is not even held";

    // A 5x4 picture encoded to PNG in memory, which the owner below offers.
    QImage picture(5, 4, QImage::Format_RGB32);
    picture.fill(QColor(1, 2, 3));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    {
        // A URI list is offered too, yet the change carries only the image and no text.
        SelectionOwner owner({{"image/png", png.toStdString()}, {"text/uri-list", "file:///x"}});
        ASSERT_TRUE(WaitFor([&] { return changed.size() == 4; }));
    }
    const ClipboardChange& image = changed[3];
    ASSERT_TRUE(image.offer);
    EXPECT_TRUE(image.offer->image);
    EXPECT_FALSE(image.text);
    ASSERT_TRUE(image.image);
    EXPECT_EQ(image.image->mimeType, "image/png");
    // EXPECT_TRUE instead of EXPECT_EQ, so a failure does not print the PNG bytes.
    EXPECT_TRUE(std::string(image.image->bytes.begin(), image.image->bytes.end()) ==
                png.toStdString());
}

// Copies by programs that exit as soon as the next copy replaces them, made one right after
// the other: every one is read, and they arrive in the order they were made.
class X11ClipboardPaceE2E : public X11ClipboardE2E, public ::testing::WithParamInterface<int> {};

TEST_P(X11ClipboardPaceE2E, EveryCopyArrivesInOrder) {
    // The gap in milliseconds between copies comes from the parameter; 20 copies follow.
    join();
    ASSERT_TRUE(WaitFor([&] { return changed.size() == 1; }));
    const int gapMs = GetParam();
    std::vector<std::string> expected;
    std::vector<OtherProgramCopy> copies;
    for (int i = 0; i < 20; ++i) {
        const std::string text = "copy " + std::to_string(i) + " at " + std::to_string(gapMs);
        copies.push_back(CopyInOtherProgram("UTF8_STRING", QByteArray::fromStdString(text)));
        ASSERT_GE(copies.back().ownedNs, 0);
        expected.push_back(text);
        if (gapMs > 0)
            QThread::msleep(gapMs);
    }
    // 21 is the join change plus the 20 copies.
    ASSERT_TRUE(WaitFor([&] { return changed.size() >= 21; }, 10000)) << changed.size();
    Pump(200);
    std::vector<std::string> texts = changedTexts();
    texts.erase(texts.begin());
    EXPECT_EQ(texts, expected);
    raw.clearClipboard();  // the last owner is replaced and ends too
    // Each copy's process must end once it has been replaced.
    for (OtherProgramCopy& copy : copies)
        EXPECT_TRUE(Ends(*copy.process));
}

// A gap of 0 makes the copies back to back; larger gaps space them out.
INSTANTIATE_TEST_SUITE_P(GapsMs, X11ClipboardPaceE2E, ::testing::Values(0, 10, 50, 100));

// An owner that never answers holds back only its own change: a copy made while it is waited
// for is read at once, though its owner is gone again long before the wait ends.
TEST_F(X11ClipboardE2E, CopiesDuringASilentOwnersWaitAreStillRead) {
    join();
    ASSERT_TRUE(WaitFor([&] { return changed.size() == 1; }));
    RawDisplay silent;
    // The silent owner takes the clipboard, so the change it causes can never be read.
    silent.takeClipboard();
    QThread::msleep(100);
    // Made while the silent owner's read is still being waited for; `last` then replaces it 50 ms
    // later.
    OtherProgramCopy between = CopyInOtherProgram("UTF8_STRING", "between");
    QThread::msleep(50);
    OtherProgramCopy last = CopyInOtherProgram("UTF8_STRING", "last");
    ASSERT_TRUE(Ends(*between.process)) << "replaced, it ends";

    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(WaitFor([&] { return changed.size() == 4; }, 5000));
    // The join change, the silent owner's change with no text, then both copies in the order they
    // were made.
    EXPECT_EQ(changedTexts(), (std::vector<std::string>{"<none>", "<none>", "between", "last"}));
    EXPECT_FALSE(changed[1].offer);
    // Clearing replaces `last`, which then ends.
    raw.clearClipboard();
    EXPECT_TRUE(Ends(*last.process));
}

// --- The program's own writes -------------------------------------------------------------------

TEST_F(X11ClipboardE2E, OwnWritesAreMarkedAndPastedByOtherPrograms) {
    join();
    ASSERT_TRUE(WaitFor([&] { return changed.size() == 1; }));

    // UTF-8 text with a character outside the BMP, read back below through several targets.
    writer.writeText("naïve 😀");
    ASSERT_TRUE(WaitFor([&] { return changed.size() == 2; }));
    EXPECT_TRUE(changed[1].ownWrite);
    EXPECT_FALSE(changed[1].offer) << "the program's own content is not read back";
    EXPECT_EQ(paste(), QByteArray("naïve 😀"));
    EXPECT_EQ(paste(QStringLiteral("text/plain;charset=utf-8")), QByteArray("naïve 😀"));
    // STRING carries Latin-1, so ï comes out as one byte and the emoji, which Latin-1 lacks, comes
    // out as ?.
    EXPECT_EQ(paste(QStringLiteral("STRING")), QByteArray("na\xefve ?"));
    // The targets the writer offers, in order, as other programs see them.
    EXPECT_EQ(ownerTargets(), (QStringList{QStringLiteral("TARGETS"), QStringLiteral("UTF8_STRING"),
                                           QStringLiteral("text/plain;charset=utf-8"),
                                           QStringLiteral("STRING"), QStringLiteral("TEXT")}));
    // The window's own reads on the user-interface thread reach it too.
    EXPECT_EQ(reader.text(kBudget), "naïve 😀");
    // The owner is this test process, so the path is this process's own executable.
    EXPECT_EQ(reader.ownerExecutablePath(),
              QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget().toStdString());

    // Several writes in a row: each one is the program's own, the last one is offered.
    writer.writeText("one");
    writer.writeText("two");
    writer.writeText("three");
    // Three writes give three changes, at indexes 2 to 4, so the total is 5.
    ASSERT_TRUE(WaitFor([&] { return changed.size() == 5; }));
    for (std::size_t i = 2; i < changed.size(); ++i)
        EXPECT_TRUE(changed[i].ownWrite) << i;
    EXPECT_EQ(paste(), QByteArray("three"));

    // Emptying is no write of the program's own: announced like any change, offering nothing.
    writer.clear();
    ASSERT_TRUE(WaitFor([&] { return changed.size() == 6; }));
    EXPECT_FALSE(changed[5].ownWrite);
    EXPECT_FALSE(changed[5].offer);
    // After clear no window owns the clipboard.
    EXPECT_EQ(raw.owner(), XCB_WINDOW_NONE);
}

TEST_F(X11ClipboardE2E, LargeTextsAndPicturesGoOutInChunks) {
    // Random letters, well beyond one chunk and one request.
    std::string large(24 << 20, 'x');
    for (char& c : large)
        c = char('a' + QRandomGenerator::global()->bounded(26));
    writer.writeText(large);
    QByteArray pasted;
    // The paste must wait until the service's own window owns the clipboard, or xclip would read
    // the previous owner.
    ASSERT_TRUE(WaitFor([&] { return raw.owner() == service->ownerWindow(); }));
    pasted = paste();
    EXPECT_EQ(pasted.size(), qsizetype(large.size()));
    EXPECT_TRUE(pasted.toStdString() == large);
    // The reader on the window's thread, which takes chunks itself.
    const std::optional<std::string> read = reader.text(10s);
    ASSERT_TRUE(read);
    EXPECT_TRUE(*read == large);

    QImage picture(1200, 900, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<quint32*>(picture.scanLine(y));
        QRandomGenerator::global()->fillRange(line, picture.width());
        for (int x = 0; x < picture.width(); ++x)
            line[x] |= 0xff000000u;
    }
    platform::ClipboardPicture offered;
    offered.width = picture.width();
    offered.height = picture.height();
    // The raw rows of the picture, 1200 * 900 * 4 = 4,320,000 bytes.
    offered.pixels.assign(picture.constBits(), picture.constBits() + picture.sizeInBytes());
    writer.writeImage(offered);
    // Polls until image/png is listed, so the pastes below read the new picture.
    ASSERT_TRUE(WaitFor([&] { return ownerTargets().contains(QStringLiteral("image/png")); }));
    const QByteArray png = paste(QStringLiteral("image/png"));
    EXPECT_GT(png.size(), 1 << 20) << "noise does not compress";
    // Decoded and converted back to RGB32, the PNG must equal the picture pixel for pixel; the BMP
    // below must as well.
    EXPECT_EQ(QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGB32), picture);
    const QByteArray bmp = paste(QStringLiteral("image/bmp"));
    EXPECT_EQ(QImage::fromData(bmp, "BMP").convertToFormat(QImage::Format_RGB32), picture);
}

// --- Take-over ----------------------------------------------------------------------------------

TEST_F(X11ClipboardE2E, TakeOverOnlyWhileTheClipboardStayedEmpty) {
    join();
    ASSERT_TRUE(WaitFor([&] { return changed.size() == 1; }));
    QProcess& xclip = copy("left behind");
    ASSERT_TRUE(WaitFor([&] { return changed.size() == 2; }));
    xclip.kill();
    // Killing the owner yields one gone report and no change.
    ASSERT_TRUE(WaitFor([&] { return gone_.size() == 1; }));
    // The join change and the xclip copy came before the report.
    EXPECT_EQ(goneAt[0], 2u);
    // Handed the gone report, the take-over is accepted because nothing has been copied since; it
    // shows up as the program's own write.
    writer.takeOverText(gone_[0], "left behind");
    ASSERT_TRUE(WaitFor([&] { return changed.size() == 3; }));
    EXPECT_TRUE(changed[2].ownWrite);
    EXPECT_EQ(paste(), QByteArray("left behind"));

    // Another copy after the owner went away keeps the clipboard: the late take-over is refused.
    QProcess& second = copy("gone too");
    ASSERT_TRUE(WaitFor([&] { return changed.size() == 4; }));
    second.kill();
    ASSERT_TRUE(WaitFor([&] { return gone_.size() == 2; }));
    copy("newer");
    ASSERT_TRUE(WaitFor([&] { return changed.size() == 5; }));
    // A newer copy followed this gone report, so the take-over must leave the clipboard as it is:
    // no new change, and the paste still reads "newer".
    writer.takeOverText(gone_[1], "gone too");
    Pump(300);
    EXPECT_EQ(changed.size(), 5u);
    EXPECT_EQ(paste(), QByteArray("newer"));
}

// --- Offer --------------------------------------------------------------------------------------

struct OfferCase {
    // The xclip target, and whether the offer must be flagged as text or as image.
    const char* target;
    bool text;
    bool image;
};

class X11ClipboardOfferE2E : public X11ClipboardE2E,
                             public ::testing::WithParamInterface<OfferCase> {};

TEST_P(X11ClipboardOfferE2E, ListsTheOwnersTargetsInOrderAndFlagsTheKinds) {
    copy("content", QString::fromLatin1(GetParam().target));
    // xclip's own TARGETS list is what the reader's formats must match, in the same order.
    const QStringList expected = ownerTargets();
    ASSERT_FALSE(expected.isEmpty());

    const std::optional<ClipboardOffer> offer = reader.offer(kBudget);
    ASSERT_TRUE(offer);
    std::vector<std::string> expectedFormats;
    for (const QString& name : expected)
        expectedFormats.push_back(name.toStdString());
    EXPECT_EQ(offer->formats, expectedFormats);
    EXPECT_EQ(offer->text, GetParam().text);
    EXPECT_EQ(offer->image, GetParam().image);
    EXPECT_FALSE(offer->secret);
}

// The last two targets are neither text nor image, so the offer flags both as false.
INSTANTIATE_TEST_SUITE_P(
    Targets, X11ClipboardOfferE2E,
    ::testing::Values(OfferCase{"UTF8_STRING", true, false}, OfferCase{"STRING", true, false},
                      OfferCase{"text/plain", true, false}, OfferCase{"COMPOUND_TEXT", true, false},
                      OfferCase{"image/png", false, true}, OfferCase{"image/bmp", false, true},
                      OfferCase{"image/x-not-a-format", false, false},
                      OfferCase{"application/octet-stream", false, false}));

// --- Text ---------------------------------------------------------------------------------------

struct TextCase {
    // Also names the test instance through the generator below.
    const char* name;
    const char* target;
    std::string input;
    std::string expected;
};

class X11ClipboardTextE2E : public X11ClipboardE2E,
                            public ::testing::WithParamInterface<TextCase> {};

TEST_P(X11ClipboardTextE2E, ReadsTheWholeTextAsUtf8) {
    copy(GetParam().input, QString::fromLatin1(GetParam().target));
    const std::optional<std::string> text = reader.text(kBudget);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, GetParam().expected);
    // A text owner must give no image.
    EXPECT_FALSE(reader.image(kBudget));
}

using namespace std::string_literals;
// The std::string literal with the s suffix keeps \0 inside the length; the invalid byte 0xff
// becomes U+FFFD; STRING, text/plain that is not UTF-8, and COMPOUND_TEXT are each read as Latin-1
// and come out in UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Encodings, X11ClipboardTextE2E,
    ::testing::Values(TextCase{"Ascii", "UTF8_STRING", "plain words", "plain words"},
                      TextCase{"NonAscii", "UTF8_STRING", "Grüße, 한국어", "Grüße, 한국어"},
                      TextCase{"OutsideTheBmp", "UTF8_STRING", "music 𝄞 and 😀", "music 𝄞 and 😀"},
                      TextCase{"ZeroAndLineBreaks", "UTF8_STRING", "a\0b\r\nc\n"s, "a\0b\r\nc\n"s},
                      TextCase{"InvalidUtf8Repaired", "UTF8_STRING", "ok\xff!", "ok\uFFFD!"},
                      TextCase{"Latin1String", "STRING", "caf\xe9 na\xefve", "café naïve"},
                      TextCase{"PlainUtf8", "text/plain", "naïve", "naïve"},
                      TextCase{"PlainNotUtf8", "text/plain", "caf\xe9", "café"},
                      TextCase{"CompoundLatin1", "COMPOUND_TEXT", "caf\xe9", "café"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Images -------------------------------------------------------------------------------------

class X11ClipboardImageE2E : public X11ClipboardE2E {
  protected:
    // A PNG of random pixels, which does not compress.
    QString writeNoisePng(int side) {
        QImage picture(side, side, QImage::Format_RGB32);
        for (int y = 0; y < side; ++y) {
            auto* line = reinterpret_cast<quint32*>(picture.scanLine(y));
            QRandomGenerator::global()->fillRange(line, side);
        }
        // The file name includes the side, so the small and the large picture do not overwrite
        // each other.
        const QString path = dir.filePath(QStringLiteral("noise%1.png").arg(side));
        EXPECT_TRUE(picture.save(path, "PNG"));
        return path;
    }

    static QByteArray contents(const QString& path) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }
};

TEST_F(X11ClipboardImageE2E, ReadsSmallAndChunkedPicturesWhole) {
    const QString small = writeNoisePng(16);
    const QString large = writeNoisePng(2400);
    // Larger than one request can carry, so the owner must send it in chunks.
    const qint64 maxRequestBytes = qint64(xcb_get_maximum_request_length(raw.get())) * 4;
    // The large PNG must exceed one request, or this test would not exercise chunked transfer.
    ASSERT_GT(QFileInfo(large).size(), maxRequestBytes);

    for (const QString& path : {small, large}) {
        SCOPED_TRACE(path.toStdString());
        // No stdin data; xclip reads the picture from the file at `path`.
        copy({}, QStringLiteral("image/png"), path);
        const std::optional<ClipboardOffer> offer = reader.offer(kBudget);
        ASSERT_TRUE(offer);
        EXPECT_TRUE(offer->image);
        EXPECT_FALSE(offer->text);
        const auto picture = reader.image(kBudget);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->mimeType, "image/png");
        const QByteArray expected = contents(path);
        EXPECT_EQ(picture->bytes.size(), std::size_t(expected.size()));
        // Compared whole but not printed: a failure would dump megabytes.
        EXPECT_TRUE(std::string(picture->bytes.begin(), picture->bytes.end()) == Bytes(expected));
        // An image owner gives no text.
        EXPECT_FALSE(reader.text(kBudget));
    }

    // A reader with a lower limit refuses the chunked picture rather than growing without end.
    X11ClipboardReader limited{connection, std::size_t(maxRequestBytes)};
    EXPECT_FALSE(limited.image(kBudget));
    EXPECT_TRUE(limited.offer(kBudget));
}

TEST_F(X11ClipboardImageE2E, PrefersPngThenBmpAndSkipsUnreadableTypes) {
    const std::string png = Bytes(contents(writeNoisePng(4)));
    {
        // The owner lists PNG last, yet PNG is chosen: the preference does not follow the owner's
        // order.
        SelectionOwner owner(
            {{"image/x-unreadable", "?"}, {"image/bmp", "BM"}, {"image/png", png}});
        const auto picture = reader.image(kBudget);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->mimeType, "image/png");
        EXPECT_EQ(std::string(picture->bytes.begin(), picture->bytes.end()), png);
    }
    {
        // Without PNG, BMP is taken and the unreadable type is skipped.
        SelectionOwner owner({{"image/x-unreadable", "?"}, {"image/bmp", "BM"}});
        const auto picture = reader.image(kBudget);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->mimeType, "image/bmp");
        EXPECT_EQ(std::string(picture->bytes.begin(), picture->bytes.end()), "BM");
    }
    {
        // With no readable image type the image read gives nothing, and text is still read.
        SelectionOwner owner({{"image/x-unreadable", "?"}, {"UTF8_STRING", "words"}});
        EXPECT_FALSE(reader.image(kBudget));
        EXPECT_EQ(reader.text(kBudget), "words");
    }
}

// --- Secret, silent and missing owners ----------------------------------------------------------

TEST_F(X11ClipboardE2E, PasswordManagerHintMarksTheOfferSecretOnlyWhenItSaysSecret) {
    const struct {
        std::string hint;
        bool secret;
    } cases[] = {{"secret", true}, {"public", false}, {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hint);
        SelectionOwner owner({{"UTF8_STRING", "hunter2"}, {"x-kde-passwordManagerHint", c.hint}});
        const std::optional<ClipboardOffer> offer = reader.offer(kBudget);
        ASSERT_TRUE(offer);
        EXPECT_TRUE(offer->text);
        EXPECT_EQ(offer->secret, c.secret);
        // The formats come in the owner's order, with TARGETS first.
        EXPECT_EQ(offer->formats, (std::vector<std::string>{"TARGETS", "UTF8_STRING",
                                                            "x-kde-passwordManagerHint"}));
    }
}

TEST_F(X11ClipboardE2E, SilentOwnerGivesNothingWithinTheBudgetWhileTheEventLoopRuns) {
    // This owner's connection never reads its events, so it never answers a request.
    RawDisplay silent;
    silent.takeClipboard();

    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    // A 20 ms timer counts how often the event loop runs while each read waits.
    ticker.start(20);

    const std::function<bool()> reads[] = {
        [&] { return reader.offer(400ms).has_value(); },
        [&] { return reader.text(400ms).has_value(); },
        [&] { return reader.image(400ms).has_value(); },
    };
    for (const auto& read : reads) {
        const int ticksBefore = ticks;
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(read());
        // The lower bound is a little under 400 ms to allow for timer slack; the upper bound
        // catches a wait that ignores the budget.
        EXPECT_GE(clock.elapsed(), 380);
        EXPECT_LT(clock.elapsed(), 1500);
        // About 20 ticks fit in 400 ms; at least 5 shows the read does not block the event loop.
        EXPECT_GE(ticks - ticksBefore, 5) << "the event loop stood still during the wait";
    }
    // This very process owns the clipboard now.
    EXPECT_EQ(QString::fromStdString(reader.ownerExecutablePath()),
              QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget());
}

TEST_F(X11ClipboardE2E, OwnerPathIsTheOwnersExecutableAndEmptyWithoutOwner) {
    EXPECT_EQ(reader.ownerExecutablePath(), "");
    EXPECT_FALSE(reader.offer(kBudget));
    // Even the largest budget returns at once when the clipboard has no owner.
    EXPECT_FALSE(reader.offer(X11ClipboardReader::Budget::max()));
    EXPECT_FALSE(reader.text(kBudget));
    EXPECT_FALSE(reader.image(kBudget));

    QProcess& xclip = copy("from xclip");
    const QString exe =
        QFileInfo(QStringLiteral("/proc/%1/exe").arg(xclip.processId())).symLinkTarget();
    EXPECT_EQ(exe, QStringLiteral("/usr/bin/xclip"));
    EXPECT_EQ(QString::fromStdString(reader.ownerExecutablePath()), exe);

    xclip.kill();
    // Only once the owner is gone can the path be empty again.
    ASSERT_TRUE(WaitFor([&] { return raw.owner() == XCB_WINDOW_NONE; }));
    EXPECT_EQ(reader.ownerExecutablePath(), "");
}

TEST(X11ClipboardNoDisplayE2E, EveryReadGivesNothingAndJoiningIsHarmless) {
    // Kept so DISPLAY can be restored right after the objects are built, for later tests.
    const QByteArray display = qgetenv("DISPLAY");
    // Two ways to have no display: a display that cannot be reached, and DISPLAY unset.
    for (const char* name : {":999", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(name ? name : "no DISPLAY");
        if (!name)
            qunsetenv("DISPLAY");
        auto connection = std::make_shared<X11ClipboardConnection>(name);
        auto service = std::make_shared<X11ClipboardService>(X11ClipboardService::kReadBudget,
                                                             name ? name : "");
        // Restored straight after construction, so only the construction above sees the changed
        // environment.
        qputenv("DISPLAY", display);
        EXPECT_FALSE(connection->valid());
        EXPECT_EQ(service->ownerWindow(), 0u);
        X11ClipboardReader reader{connection};
        X11ClipboardChangeSource changes{service};
        X11ClipboardWriter writer{service};
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(reader.offer(kBudget));
        EXPECT_FALSE(reader.text(kBudget));
        EXPECT_FALSE(reader.image(kBudget));
        EXPECT_EQ(reader.ownerExecutablePath(), "");
        // Without a display every read returns at once, well under the budget.
        EXPECT_LT(clock.elapsed(), 500);
        int count = 0;
        changes.join(
            [&](ClipboardChange change) {
                EXPECT_FALSE(change.offer);
                ++count;
            },
            [](ClipboardOwnerGone) {});
        writer.writeText("nowhere");
        writer.clear();
        Pump(100);
        changes.leave();
        // Exactly one report, the join change; the write and the clear report nothing.
        EXPECT_EQ(count, 1);
    }
}

}  // namespace
}  // namespace quillet::e2e
