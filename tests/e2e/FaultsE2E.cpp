// Faults met by the real program under X: a full disk, a database made read-only or deleted, a
// text of 100 MB, the X server going away. Each leaves the database whole and nothing frozen.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <string>
#include <utility>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "PingProbe.h"
#include "SelectionOwner.h"
#include "StoredClips.h"
#include "XSessionTools.h"

namespace quillet::e2e {
namespace {

// The longest time the window may leave events unanswered, and the time a copied text of 100 MB
// may take until it is stored. A program built for the sanitizers runs several times slower:
// there the times are shown, not checked, and the text is given longer.
constexpr double kLongestPauseMs = 1500;
#ifdef QUILLET_SANITIZED_PROGRAM
constexpr bool kTimesChecked = false;
constexpr int kSlower = 6;
#else
constexpr bool kTimesChecked = true;
constexpr int kSlower = 1;
#endif
constexpr int kStoredWithinMs = 20000 * kSlower;

// The rows stored before a fault are all there afterwards, unchanged, in a sound file.
void ExpectWhole(const QString& database, const std::vector<StoredClip>& before) {
    EXPECT_EQ(IntegrityCheck(database), QStringLiteral("ok"));
    const std::vector<StoredClip> now = ReadClips(database);
    ASSERT_GE(now.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_TRUE(now[i] == before[i]) << "row " << i + 1 << " changed";
}

// The error message box the program shows for a failed store operation; empty after a while
// without one.
QString ErrorBox(const QProcess& run) {
    return WaitForWindow(QStringLiteral("Quillet"), run.processId(), 15000);
}

void Dismiss(const QString& box) {
    TypeKeys(box, QStringLiteral("Return"));
    QElapsedTimer clock;
    clock.start();
    while (!FindWindows(QStringLiteral("Quillet")).isEmpty() && clock.elapsed() < 5000)
        QThread::msleep(50);
}

// A picture as another program copies it: PNG of a width × height gradient.
std::string Png(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, QColor(10, 90, 200));
    gradient.setColorAt(1, QColor(250, 200, 20));
    painter.fillRect(picture.rect(), gradient);
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return png.toStdString();
}

// A text of `bytes` bytes in lines of varying length, as a log or a listing has them.
std::string LinesOfText(std::size_t bytes) {
    std::string text;
    text.reserve(bytes + 200);
    for (std::size_t line = 0; text.size() < bytes; ++line) {
        text += "line " + std::to_string(line) + ":";
        for (std::size_t w = 0; w < 3 + line % 17; ++w)
            text += " word" + std::to_string((line * 7 + w) % 1000);
        text += '\n';
    }
    text.resize(bytes);
    return text;
}

// What another program pastes: the clipboard's text as bytes, read by xclip.
QByteArray PastedBytes(int timeoutMs) {
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"),
                {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
    if (!xclip.waitForFinished(timeoutMs)) {
        xclip.kill();
        xclip.waitForFinished();
        return {};
    }
    return xclip.readAllStandardOutput();
}

// Clicks into the main window at (x, y) of its own coordinates.
void ClickAt(const QString& window, int x, int y) {
    RunTool(QStringLiteral("xdotool"),
            {QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(x),
             QString::number(y), QStringLiteral("click"), QStringLiteral("1")});
}

using FaultsE2E = RunningQuillet;

// --- A text of 100 MB ----------------------------------------------------------------------

TEST_F(FaultsE2E, HundredMegabyteTextIsStoredWholeWhileTheWindowKeepsAnswering) {
    SelectionOwner small(SelectionOwner::Targets{{"UTF8_STRING", "a small text first"}});
    ASSERT_EQ(ClipsSoon(1).size(), 1u);
    const std::vector<StoredClip> before = ReadClips(database());

    const std::string text = LinesOfText(std::size_t(100) << 20);
    const QByteArray bytes = QByteArray::fromRawData(text.data(), qsizetype(text.size()));
    PingProbe probe(window.toUInt());
    ASSERT_TRUE(probe.running());
    QElapsedTimer clock;
    clock.start();
    // Toolkits hand large contents over in increments; 256 KB is a common size.
    SelectionOwner owner(SelectionOwner::Targets{{"UTF8_STRING", text}}, true, 256 * 1024);
    ASSERT_TRUE(owner.owns());
    std::vector<StoredClip> clips = ClipsSoon(2, kStoredWithinMs);
    const qint64 storedMs = clock.elapsed();
    ASSERT_EQ(clips.size(), 2u) << "not stored within " << kStoredWithinMs << " ms";
    EXPECT_EQ(clips[1].size, qsizetype(text.size()));
    EXPECT_TRUE(clips[1].content == bytes) << "stored " << clips[1].content.size() << " bytes";
    clips.clear();

    // The preview holds the whole text and takes edits once it has it all: keys typed at its
    // end are stored as the text's new end. Keys typed while the preview still takes the text in
    // are refused; the pauses before the first key that is taken are those of copying and
    // showing, the rest those of the edits' writes. A write may take seconds, so more than one
    // key may be taken.
    ClickAt(window, 120, 600);
    double copyPause = 0;
    qint64 takenMs = 0;
    const bool taken = WaitFor(
        [&] {
            copyPause = probe.longestPauseMs();
            takenMs = clock.elapsed();
            TypeKeys(window, QStringLiteral("ctrl+End exclam"));
            return WaitFor([&] { return ClipsSoon(2, 0)[1].size > bytes.size(); }, 5000 * kSlower);
        },
        90000 * kSlower);
    ASSERT_TRUE(taken) << "the preview took no edit";
    // Once the writes are over, the stored text is the copied one with the keys at its end.
    QByteArray edited = ClipsSoon(2, 0)[1].content;
    WaitFor(
        [&] {
            QThread::msleep(3000);
            const QByteArray now = ClipsSoon(2, 0)[1].content;
            return std::exchange(edited, now) == now;
        },
        60000 * kSlower);
    const qsizetype keys = edited.size() - bytes.size();
    EXPECT_GE(keys, 1);
    EXPECT_TRUE(edited.startsWith(bytes) && edited.sliced(bytes.size()) == QByteArray(keys, '!'))
        << "stored " << edited.size() << " bytes";
    const double editPause = probe.longestPauseMs();

    // Selected again, after another clip, the whole text is what another program pastes.
    probe.restart();
    ClickAt(window, 120, 300);
    TypeKeys(window, QStringLiteral("Down"));
    EXPECT_TRUE(WaitFor([] { return PastedBytes(5000) == "a small text first"; }, 10000));
    TypeKeys(window, QStringLiteral("Up"));
    QByteArray pasted;
    WaitFor(
        [&] {
            pasted = PastedBytes(60000 * kSlower);
            return pasted.size() == edited.size();
        },
        30000 * kSlower);
    EXPECT_TRUE(pasted == edited) << "pasted " << pasted.size() << " bytes";
    pasted.clear();
    edited.clear();
    const double selectPause = probe.longestPauseMs();

    std::printf(
        "100 MB text: stored after %lld ms (goal 20000), a key taken by the preview after %lld "
        "ms; longest pause while copied and shown %.0f ms, while selected again and "
        "pasted %.0f ms (goal %.0f for both); longest pause with keys typed into it "
        "(its write of 200 MB of UTF-16) %.0f ms\n",
        storedMs, takenMs, copyPause, selectPause, kLongestPauseMs, editPause);
    if (kTimesChecked) {
        EXPECT_LT(copyPause, kLongestPauseMs);
        EXPECT_LT(selectPause, kLongestPauseMs);
    }
    ExpectWhole(database(), before);
    EXPECT_EQ(run->state(), QProcess::Running);
}

// --- The database made read-only, then writable again ----------------------------------------

// Makes `file` read-only for everyone, root included, with the immutable attribute where the
// test may set it; otherwise the file and its folder lose their write permission, which a
// program without root rights cannot pass over (SQLite can then make no journal). Returns how.
QString MakeReadOnly(const QString& file, bool readOnly) {
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_NONBLOCK);
    int flags = 0;
    if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
        flags = readOnly ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        if (::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0) {
            ::close(fd);
            return QStringLiteral("immutable attribute");
        }
    }
    if (fd >= 0)
        ::close(fd);
    const QString folder = QFileInfo(file).path();
    ::chmod(QFile::encodeName(file).constData(), readOnly ? 0444 : 0644);
    ::chmod(QFile::encodeName(folder).constData(), readOnly ? 0555 : 0755);
    return QStringLiteral("write permission of file and folder");
}

TEST_F(FaultsE2E, DatabaseMadeReadOnlyThenWritableAgain) {
    auto first =
        std::make_unique<SelectionOwner>(SelectionOwner::Targets{{"UTF8_STRING", "before"}});
    ASSERT_EQ(ClipsSoon(1).size(), 1u);
    const std::vector<StoredClip> before = ReadClips(database());

    const QString how = MakeReadOnly(database(), true);
    RecordProperty("read_only_by", how.toStdString());
    std::printf("read-only by %s\n", qPrintable(how));
    PingProbe probe(window.toUInt());
    first = std::make_unique<SelectionOwner>(
        SelectionOwner::Targets{{"UTF8_STRING", "copied while read-only"}});
    const QString box = ErrorBox(*run);
    EXPECT_FALSE(box.isEmpty()) << "no error message";
    Dismiss(box);
    EXPECT_TRUE(!kTimesChecked || probe.longestPauseMs() < kLongestPauseMs)
        << "longest pause " << probe.longestPauseMs() << " ms";

    MakeReadOnly(database(), false);
    ExpectWhole(database(), before);
    EXPECT_EQ(ReadClips(database()).size(), 1u);
    // Nothing was kept of the failed copy: copied again, it is stored.
    first = std::make_unique<SelectionOwner>(SelectionOwner::Targets{{"UTF8_STRING", "after"}});
    ASSERT_EQ(ClipsSoon(2).size(), 2u);
    first = std::make_unique<SelectionOwner>(
        SelectionOwner::Targets{{"UTF8_STRING", "copied while read-only"}});
    const std::vector<StoredClip> after = ClipsSoon(3);
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[1].content, QByteArray("after"));
    EXPECT_EQ(after[2].content, QByteArray("copied while read-only"));
    ExpectWhole(database(), before);
    EXPECT_EQ(run->state(), QProcess::Running);
}

// --- The database deleted while the program runs --------------------------------------------

TEST_F(FaultsE2E, DatabaseDeletedWhileRunning) {
    auto owner = std::make_unique<SelectionOwner>(SelectionOwner::Targets{{"UTF8_STRING", "kept"}});
    ASSERT_EQ(ClipsSoon(1).size(), 1u);
    const std::vector<StoredClip> before = ReadClips(database());

    // A second name keeps the file's content reachable for the checks; the program's name for
    // it is gone.
    const QString held = elsewhere.filePath(QStringLiteral("held.db"));
    ASSERT_EQ(
        ::link(QFile::encodeName(database()).constData(), QFile::encodeName(held).constData()), 0);
    ASSERT_TRUE(QFile::remove(database()));
    auto probe = std::make_unique<PingProbe>(window.toUInt());
    owner = std::make_unique<SelectionOwner>(
        SelectionOwner::Targets{{"UTF8_STRING", "copied after the deletion"}});
    const QString box = ErrorBox(*run);
    EXPECT_FALSE(box.isEmpty()) << "no error message";
    Dismiss(box);
    EXPECT_TRUE(!kTimesChecked || probe->longestPauseMs() < kLongestPauseMs)
        << "longest pause " << probe->longestPauseMs() << " ms";
    probe.reset();

    EXPECT_EQ(run->state(), QProcess::Running);
    EXPECT_FALSE(QFile::exists(database()));
    EXPECT_FALSE(QFile::exists(database() + QStringLiteral("-journal")));
    ExpectWhole(held, before);
    EXPECT_EQ(ReadClips(held).size(), 1u);

    // Nor does the exit make one.
    EXPECT_TRUE(ExitConfirmed(*run, window));
    EXPECT_FALSE(QFile::exists(database()));
    ExpectWhole(held, before);
}

// --- The disk fills up during an insert -------------------------------------------------------

// A small file system of its own for the program folder: a tmpfs mounted for the test where the
// test may mount one (root with the right to mount), unmounted at the end.
class SmallDisk {
  public:
    explicit SmallDisk(qint64 bytes) {
        if (qEnvironmentVariableIsSet("QUILLET_E2E_NO_MOUNT"))
            return;
        const QByteArray options = "size=" + QByteArray::number(bytes);
        mounted_ = ::mount("tmpfs", QFile::encodeName(point_.path()).constData(), "tmpfs",
                           MS_NOSUID | MS_NODEV, options.constData()) == 0;
    }
    ~SmallDisk() {
        if (mounted_)
            ::umount2(QFile::encodeName(point_.path()).constData(), MNT_DETACH);
    }

    bool mounted() const { return mounted_; }
    QString path() const { return point_.path(); }

    // Fills the disk until only `free` bytes are left.
    void FillLeaving(qint64 free) {
        struct statvfs disk {};
        ::statvfs(QFile::encodeName(path()).constData(), &disk);
        qint64 fill = qint64(disk.f_bavail) * qint64(disk.f_frsize) - free;
        QFile filler(path() + QStringLiteral("/filler"));
        filler.open(QIODevice::WriteOnly);
        const QByteArray block(1 << 20, 'f');
        while (fill > 0 &&
               filler.write(block.constData(), std::min<qint64>(fill, block.size())) > 0)
            fill -= block.size();
    }
    void Free() { QFile::remove(path() + QStringLiteral("/filler")); }

  private:
    QTemporaryDir point_;
    bool mounted_ = false;
};

// The disk is set up before the program folder is made on it.
struct WithSmallDisk {
    SmallDisk disk{qint64(64) << 20};
};

// Where no file system can be mounted, the program runs with a limit on the size of the files
// it writes instead (RLIMIT_FSIZE): a write past it fails as on a full disk. The limit's signal
// is ignored, as its default would end the program instead of failing the write.
class DiskFullE2E : public WithSmallDisk, public RunningQuillet {
  protected:
    static constexpr rlim_t kFileSizeLimit = 1 << 20;

    DiskFullE2E() : RunningQuillet(disk.mounted() ? disk.path() : QString()) {}

    std::unique_ptr<QProcess> Start() override {
        if (disk.mounted())
            return RunningQuillet::Start();
        return program.start(elsewhere.path(), {}, [] {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = kFileSizeLimit;
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
    }

    void FillUp() {
        if (disk.mounted())
            disk.FillLeaving(256 << 10);
    }
    void MakeRoom() {
        if (disk.mounted()) {
            disk.Free();
            return;
        }
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        ::prlimit(pid_t(run->processId()), RLIMIT_FSIZE, &limit, nullptr);
    }
};

TEST_F(DiskFullE2E, FullDiskDuringAnInsertStoresNothingAndTheNextCopyOnceThereIsRoom) {
    const QString how = disk.mounted() ? QStringLiteral("a 64 MB tmpfs filled up")
                                       : QStringLiteral("a 1 MB file size limit");
    RecordProperty("disk_full_by", how.toStdString());
    std::printf("disk full by %s\n", qPrintable(how));
    auto owner =
        std::make_unique<SelectionOwner>(SelectionOwner::Targets{{"UTF8_STRING", "small"}});
    ASSERT_EQ(ClipsSoon(1).size(), 1u);
    const std::vector<StoredClip> before = ReadClips(database());

    // A picture of 1500 × 1500 is stored as a BMP file of 9 MB.
    const std::string png = Png(1500, 1500);
    FillUp();
    PingProbe probe(window.toUInt());
    owner = std::make_unique<SelectionOwner>(SelectionOwner::Targets{{"image/png", png}});
    const QString box = ErrorBox(*run);
    EXPECT_FALSE(box.isEmpty()) << "no error message";
    Dismiss(box);
    EXPECT_TRUE(!kTimesChecked || probe.longestPauseMs() < kLongestPauseMs)
        << "longest pause " << probe.longestPauseMs() << " ms";
    EXPECT_EQ(ReadClips(database()).size(), 1u);
    ExpectWhole(database(), before);
    EXPECT_FALSE(QFile::exists(database() + QStringLiteral("-journal")));

    MakeRoom();
    owner = std::make_unique<SelectionOwner>(SelectionOwner::Targets{{"image/png", png}});
    const std::vector<StoredClip> after = ClipsSoon(2, 10000);
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[1].dataFormat, 2);
    EXPECT_EQ(after[1].size, 54 + 1500 * 1500 * 4);
    EXPECT_EQ(after[1].content.size(), after[1].size);
    ExpectWhole(database(), before);
    EXPECT_EQ(run->state(), QProcess::Running);
}

// --- The X server goes away ----------------------------------------------------------------

// An X server of the test's own, beside the session's, so that the test survives its end.
class OwnXServer {
  public:
    OwnXServer() {
        const QString displayFile = folder_.filePath(QStringLiteral("display"));
        server_.start(QStringLiteral("bash"),
                      {QStringLiteral("-c"),
                       QStringLiteral("exec Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp "
                                      "3>\"$0\" 2>/dev/null"),
                       displayFile});
        server_.waitForStarted();
        WaitFor(
            [&] {
                QFile file(displayFile);
                if (!file.open(QIODevice::ReadOnly))
                    return false;
                display_ = QString::fromLatin1(file.readAll()).trimmed();
                return !display_.isEmpty();
            },
            10000);
        if (!display_.isEmpty())
            display_.prepend(u':');
    }
    ~OwnXServer() { Kill(); }

    QString display() const { return display_; }
    void Kill() {
        if (server_.state() == QProcess::NotRunning)
            return;
        server_.kill();
        server_.waitForFinished();
    }

  private:
    QTemporaryDir folder_;
    QProcess server_;
    QString display_;
};

TEST(XServerGoneE2E, ProgramEndsWithoutACrashAndTheDatabaseIsWhole) {
    OwnXServer server;
    ASSERT_FALSE(server.display().isEmpty());
    ProgramFolder program;
    QTemporaryDir elsewhere;
    QFile ini(program.file(QStringLiteral("options.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Others]\nSetMinimized=0\n[Sound]\nEnableSound=0\n");
    ini.close();
    QProcessEnvironment display;
    display.insert(QStringLiteral("DISPLAY"), server.display());
    auto run = program.start(elsewhere.path(), display);
    const QString database = program.file(QStringLiteral("ClipsData.db"));

    // A copy on that display, so that there is a row to keep.
    const QByteArray sessionDisplay = qgetenv("DISPLAY");
    qputenv("DISPLAY", server.display().toLatin1());
    auto owner = std::make_unique<SelectionOwner>(SelectionOwner::Targets{{"UTF8_STRING", "kept"}});
    qputenv("DISPLAY", sessionDisplay);
    ASSERT_TRUE(WaitFor([&] { return ReadClips(database).size() == 1; }, 10000));
    const std::vector<StoredClip> before = ReadClips(database);

    server.Kill();
    owner.reset();
    ASSERT_TRUE(run->waitForFinished(15000)) << "still running";
    EXPECT_EQ(run->exitStatus(), QProcess::NormalExit) << "crashed";
    std::printf("X server gone: exit code %d\n", run->exitCode());
    ExpectWhole(database, before);
    EXPECT_EQ(ReadClips(database).size(), 1u);
}

}  // namespace
}  // namespace quillet::e2e
