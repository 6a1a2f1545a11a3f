// Capture of what other programs copy, with the real program under X and real owners.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <iterator>

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>

#include "OtherProgramCopy.h"
#include "SelectionOwner.h"
#include "StoredClips.h"
#include "XSessionTools.h"

namespace quillet::e2e {
namespace {

// Another program copying: xclip keeps owning the clipboard (and its PID) until it is replaced.
std::unique_ptr<QProcess> Copy(const QByteArray& bytes, const QString& type = {}) {
    auto xclip = std::make_unique<QProcess>();
    QStringList args{QStringLiteral("-quiet"), QStringLiteral("-selection"),
                     QStringLiteral("clipboard")};
    if (!type.isEmpty())
        args << QStringLiteral("-t") << type;
    xclip->start(QStringLiteral("xclip"), args);
    xclip->waitForStarted();
    // No event loop runs here: the bytes must be flushed before the channel can close, a pipe's
    // worth at a time.
    xclip->write(bytes);
    while (xclip->bytesToWrite() > 0 && xclip->waitForBytesWritten(5000)) {
    }
    xclip->closeWriteChannel();
    return xclip;
}

// What another program pastes from the clipboard as text; empty when nothing is there.
QString Paste() {
    return RunTool(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"),
                                             QStringLiteral("clipboard")});
}

// Whether `process` has ended, waiting for it a while.
bool Ends(QProcess& process) {
    return process.state() == QProcess::NotRunning || process.waitForFinished(5000);
}

QByteArray Png(const QImage& picture) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return png;
}

using CaptureE2E = RunningQuillet;

TEST_F(CaptureE2E, CopiedTextsBecomeClipsOnceEach) {
    const QString longText =
        QStringLiteral("A text that runs on well past the forty characters of a title");
    auto owner = Copy(longText.toUtf8());
    auto clips = ClipsSoon(1);
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(clips[0].dataFormat, 1);
    EXPECT_EQ(clips[0].title, longText.left(40));
    EXPECT_EQ(clips[0].size, longText.size());
    EXPECT_EQ(QString::fromUtf8(clips[0].content), longText);
    EXPECT_EQ(clips[0].contentType, QStringLiteral("text"));
    EXPECT_EQ(clips[0].source, QStringLiteral("/usr/bin/xclip"));
    EXPECT_TRUE(clips[0].formatList.contains(QStringLiteral("UTF8_STRING,  ")))
        << clips[0].formatList.toStdString();
    EXPECT_TRUE(clips[0].formatList.endsWith(QStringLiteral(",  ")));
    EXPECT_FALSE(clips[0].timeStamp.isEmpty());

    // The same text again is a duplicate; a character outside the BMP is two code units.
    owner = Copy(longText.toUtf8());
    EXPECT_EQ(ClipsAfterQuiet().size(), 1u);
    owner = Copy(QStringLiteral("\U0001F600").toUtf8());
    clips = ClipsSoon(2);
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_EQ(clips[1].size, 2);
    EXPECT_EQ(clips[1].title, QStringLiteral("\U0001F600"));
}

TEST_F(CaptureE2E, CopiedPictureIsStoredAsBmp) {
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(QColor(30, 120, 200));
    picture.setPixelColor(5, 7, QColor(255, 0, 0));
    const QString png = elsewhere.filePath(QStringLiteral("p.png"));
    ASSERT_TRUE(picture.save(png));
    QFile file(png);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    auto owner = Copy(file.readAll(), QStringLiteral("image/png"));

    const auto clips = ClipsSoon(1);
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(clips[0].dataFormat, 2);
    EXPECT_EQ(clips[0].contentType, QStringLiteral("blob"));
    EXPECT_TRUE(clips[0].content.startsWith("BM"));
    EXPECT_EQ(clips[0].size, clips[0].content.size());
    EXPECT_TRUE(clips[0].title.startsWith(QStringLiteral("Graphic ")));
    const QImage stored = QImage::fromData(clips[0].content, "BMP");
    EXPECT_EQ(stored.convertToFormat(QImage::Format_RGB32), picture);
}

// xclip hands a text of more than a megabyte over in increments, and takes the deletion of any
// property of the reading window for "next, please". The targets are read while the text's
// transfer has begun: it must lose no increment, whatever else is read beside it.
TEST_F(CaptureE2E, LargeTextFromXclipIsStoredWhole) {
    QByteArray text;
    for (int line = 0; text.size() < 5'000'000; ++line)
        text += QByteArray::number(line).rightJustified(8, '0') + QByteArray(81, 'y') + '\n';
    for (int copy = 0; copy < 3; ++copy) {
        text[0] = char('a' + copy);  // three distinct texts
        auto owner = Copy(text);
        const auto clips = ClipsSoon(std::size_t(copy) + 1, 10000);
        ASSERT_EQ(clips.size(), std::size_t(copy) + 1);
        EXPECT_EQ(clips.back().size, text.size()) << "copy " << copy;
        EXPECT_TRUE(clips.back().content == text) << "copy " << copy;
    }
}

TEST_F(CaptureE2E, SecretIsNotStored) {
    SelectionOwner secret({{"UTF8_STRING", "hunter2"}, {"x-kde-passwordManagerHint", "secret"}});
    ASSERT_TRUE(secret.owns());
    EXPECT_TRUE(ClipsAfterQuiet().empty());
}

TEST_F(CaptureE2E, OwnerThatNeverAnswersLeavesQuilletWorking) {
    {
        SelectionOwner hung({{"UTF8_STRING", "never"}}, /*answer=*/false);
        ASSERT_TRUE(hung.owns());
        QThread::msleep(300);  // Quillet is now waiting on it
        // The window keeps answering the window manager meanwhile: its title can be read and
        // a new copy is taken as soon as the wait for the silent owner gives up.
        EXPECT_FALSE(WaitForWindow(kMainTitle, run->processId(), 3000).isEmpty());
        auto owner = Copy(QByteArrayLiteral("after the silent one"));
        const auto clips = ClipsSoon(1, 5000);
        ASSERT_EQ(clips.size(), 1u);
        EXPECT_EQ(QString::fromUtf8(clips[0].content), QStringLiteral("after the silent one"));
    }
    EXPECT_EQ(run->state(), QProcess::Running);
}

// Copies made one right after the other, each by a program that exits as soon as the next copy
// replaces it: every one becomes a clip, in the order they were copied.
//
// On X11 a copy can be read only while its owner holds the clipboard. With no pause at all, the
// next program at times took the clipboard within 3 ms of the one before (as the server's
// times showed); a copy held that briefly can be gone before any reader's question reaches it.
// Every copy held for kHeldMs or longer must be stored; a copy held for less may be missing,
// and nothing else may differ.
class CapturePaceE2E : public RunningQuillet, public ::testing::WithParamInterface<int> {};

constexpr qint64 kHeldMs = 5;

TEST_P(CapturePaceE2E, EveryCopyIsStoredInOrder) {
    const int gapMs = GetParam();
    std::vector<OtherProgramCopy> copies;
    std::vector<std::string> texts;
    for (int i = 0; i < 20; ++i) {
        texts.push_back("copy " + std::to_string(i) + ", " + std::to_string(gapMs) + " ms apart");
        copies.push_back(
            CopyInOtherProgram("UTF8_STRING", QByteArray::fromStdString(texts.back())));
        ASSERT_GE(copies.back().ownedNs, 0);
        if (gapMs > 0)
            QThread::msleep(gapMs);
    }
    // The copies held long enough, and all of them; the last one is held until it is read.
    std::vector<std::string> held;
    for (std::size_t i = 0; i < copies.size(); ++i) {
        if (i + 1 == copies.size() ||
            copies[i + 1].ownedNs - copies[i].ownedNs >= kHeldMs * 1'000'000)
            held.push_back(texts[i]);
    }
    ClipsSoon(20, 10000);
    std::vector<std::string> stored;
    for (const StoredClip& clip : ClipsAfterQuiet())
        stored.push_back(clip.content.toStdString());
    // Held ones all there, and the stored ones in the copied order, each once.
    std::vector<std::string> storedHeld;
    std::copy_if(stored.begin(), stored.end(), std::back_inserter(storedHeld),
                 [&](const std::string& t) { return std::count(held.begin(), held.end(), t); });
    EXPECT_EQ(storedHeld, held);
    std::vector<std::string> inOrder;
    std::copy_if(texts.begin(), texts.end(), std::back_inserter(inOrder),
                 [&](const std::string& t) { return std::count(stored.begin(), stored.end(), t); });
    EXPECT_EQ(stored, inOrder);
    if (gapMs >= 10) {
        EXPECT_EQ(stored, texts) << "every copy held for 10 ms and more is stored";
    }
    // Replaced, each one ended; the last one as well once the program takes the clipboard.
    for (std::size_t i = 0; i + 1 < copies.size(); ++i)
        EXPECT_TRUE(Ends(*copies[i].process)) << i;
}

INSTANTIATE_TEST_SUITE_P(GapsMs, CapturePaceE2E, ::testing::Values(0, 10, 50, 100));

TEST_F(CaptureE2E, PicturesCopiedInQuickSuccessionAreEachStoredOnce) {
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::magenta};
    std::vector<OtherProgramCopy> copies;
    for (const QColor& colour : colours) {
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(colour);
        copies.push_back(CopyInOtherProgram("image/png", Png(picture)));
        ASSERT_GE(copies.back().ownedNs, 0);
        QThread::msleep(10);
    }
    ClipsSoon(5, 10000);
    const auto clips = ClipsAfterQuiet();
    ASSERT_EQ(clips.size(), 5u);
    for (std::size_t i = 0; i < clips.size(); ++i) {
        EXPECT_EQ(clips[i].dataFormat, 2);
        const QImage stored = QImage::fromData(clips[i].content, "BMP");
        EXPECT_EQ(stored.pixelColor(10, 10), colours[i]) << i;
    }
}

// The clipboard outlives the program that copied: once its owner is gone, the program offers
// the content it stored, and does not store it again.
TEST_F(CaptureE2E, StoredContentOutlivesItsOwner) {
    auto owner = Copy(QByteArrayLiteral("still here after xclip"));
    ASSERT_EQ(ClipsSoon(1).size(), 1u);
    owner->kill();
    owner->waitForFinished();
    EXPECT_TRUE(WaitFor([] { return Paste() == QStringLiteral("still here after xclip"); }));
    EXPECT_EQ(ClipsAfterQuiet().size(), 1u);

    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(QColor(12, 34, 56));
    auto pictureOwner = Copy(Png(picture), QStringLiteral("image/png"));
    ASSERT_EQ(ClipsSoon(2).size(), 2u);
    pictureOwner->kill();
    pictureOwner->waitForFinished();
    QByteArray pasted;
    EXPECT_TRUE(WaitFor([&] {
        QProcess xclip;
        xclip.start(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"),
                                              QStringLiteral("clipboard"), QStringLiteral("-t"),
                                              QStringLiteral("image/png")});
        xclip.waitForFinished();
        pasted = xclip.readAllStandardOutput();
        return !pasted.isEmpty();
    }));
    EXPECT_EQ(QImage::fromData(pasted, "PNG").convertToFormat(QImage::Format_RGB32), picture);
    EXPECT_EQ(ClipsAfterQuiet().size(), 2u);
}

TEST_F(CaptureE2E, SecretIsNotTakenOver) {
    {
        SelectionOwner secret(
            {{"UTF8_STRING", "hunter2"}, {"x-kde-passwordManagerHint", "secret"}});
        ASSERT_TRUE(secret.owns());
        QThread::msleep(500);
    }
    EXPECT_TRUE(ClipsAfterQuiet().empty());
    EXPECT_EQ(Paste(), QString());
}

TEST(CaptureFilteredE2E, ContentNotStoredIsNotTakenOver) {
    ProgramFolder program;
    QTemporaryDir elsewhere;
    QFile ini(program.file(QStringLiteral("options.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Others]\nSetMinimized=0\n[Sound]\nEnableSound=0\n[Capture]\nEnableText=0\n");
    ini.close();
    auto run = program.start(elsewhere.path());
    ASSERT_FALSE(WaitForWindow(kMainTitle, run->processId()).isEmpty());

    auto owner = Copy(QByteArrayLiteral("not wanted"));
    QThread::msleep(500);
    owner->kill();
    owner->waitForFinished();
    QThread::msleep(1000);
    EXPECT_EQ(Paste(), QString());
    EXPECT_TRUE(ReadClips(program.file(QStringLiteral("ClipsData.db"))).empty());
}

// At start the clipboard's content is taken like a new copy, and the newest clip that the first
// show puts on the clipboard is not taken again.
TEST(CaptureAtStart, TakesTheClipboardButNotItsOwnWrite) {
    ProgramFolder program;
    QTemporaryDir elsewhere;
    QImage red(20, 10, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray bmp;
    {
        QBuffer buffer(&bmp);
        buffer.open(QIODevice::WriteOnly);
        red.save(&buffer, "BMP");
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(program.file(QStringLiteral("ClipsData.db")).toUtf8().constData(), &db),
              SQLITE_OK);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db,
                       "insert into ClipsData (DataFormat, Title, Source, Size, TimeStamp, "
                       "Content, FormatList) Values(2, 'Graphic', '', ?, 't', ?, '')",
                       -1, &insert, nullptr);
    sqlite3_bind_int(insert, 1, int(bmp.size()));
    sqlite3_bind_blob(insert, 2, bmp.constData(), int(bmp.size()), SQLITE_STATIC);
    ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
    sqlite3_finalize(insert);
    sqlite3_close(db);
    QFile ini(program.file(QStringLiteral("options.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Others]\nSetMinimized=0\n[Sound]\nEnableSound=0\n");
    ini.close();

    auto owner = Copy(QByteArrayLiteral("copied before the start"));
    QThread::msleep(300);
    auto run = program.start(elsewhere.path());
    ASSERT_FALSE(WaitForWindow(kMainTitle, run->processId()).isEmpty());
    QThread::msleep(1500);
    const auto clips = ReadClips(program.file(QStringLiteral("ClipsData.db")));
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_EQ(QString::fromUtf8(clips[1].content), QStringLiteral("copied before the start"));
}

}  // namespace
}  // namespace quillet::e2e
