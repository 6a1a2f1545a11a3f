// The screenshot store against a real store and the fake system clipboard.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "capture/ClipCapture.h"
#include "capture/ClipboardWriter.h"
#include "platform/fake/FakePlatform.h"
#include "screenshot/ScreenCapture.h"
#include "store/ClipStore.h"
#include "support/TestDatabase.h"

namespace quillet::screenshot {
namespace {

// Records the rows, sounds, status messages and selection count that capture reports; the other
// callbacks do nothing.
class RecordingSink final : public capture::CaptureSink {
  public:
    // Does not wait, so the capture runs straight through in the test.
    void WaitPumpingMessages(int) override {}
    void ClearPreviewReadOnly() override {}
    void AppendClip(store::ClipRow row) override { appended.push_back(std::move(row)); }
    void Repaint() override {}
    void SelectNewestClip() override { ++selections; }
    void PlayNotificationSound(const QString& fileName) override { sounds.push_back(fileName); }
    void ShowStatusMessage(const QString& text) override { messages.push_back(text); }
    void ClearShowWithoutCopy() override {}

    std::vector<store::ClipRow> appended;
    std::vector<QString> sounds;
    std::vector<QString> messages;
    int selections = 0;
};

// Six pixels, each different, so a transposed or flipped copy fails to compare equal.
QImage Region() {
    QImage image(3, 2, QImage::Format_RGB32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            image.setPixel(x, y, qRgb(40 * x, 90 * y, 7));
    return image;
}

struct StoreCase {
    const char* name;
    QImage image;
    // The length of the BMP file stored; 0 for no content.
    qint32 size;
};

// Test names show the case name rather than its bytes.
void PrintTo(const StoreCase& c, std::ostream* out) {
    *out << c.name;
}

class ScreenCaptureTest : public ::testing::TestWithParam<StoreCase> {
  protected:
    // Each test builds a new clip database file in its own temporary directory, so stored rows
    // never carry over between cases.
    void SetUp() override {
        const QString path = dir.filePath(QStringLiteral("ClipsData.db"));
        test::MakeClipDatabase(path);
        store.Open(path);
    }

    QTemporaryDir dir;
    store::ClipStore store;
    platform::fake::FakeScreenGrabber grabber;
    platform::fake::FakeClipboardReader systemClipboard;
    // Writes into the fake system clipboard, so the test can read back what was put there and how.
    platform::fake::FakeClipboardWriter platformWriter{&systemClipboard};
    // Members are constructed in declaration order, and each later member takes references to
    // earlier ones, so this order must be kept.
    capture::ClipboardWriter clipboard{platformWriter};
    RecordingSink sink;
    bool enableText = true;
    bool enableImage = true;
    capture::ClipCapture capture{store, clipboard, sink, enableText, enableImage};
    ScreenCapture screenCapture{store, grabber, clipboard, sink, capture};
};

TEST_P(ScreenCaptureTest, RegionIsStoredPutOnTheClipboardAndSelected) {
    const StoreCase& c = GetParam();
    // The clipboard and capture's last text both start as "before", so the test can see each
    // replaced.
    systemClipboard.setText("before");
    capture.setLastClipText(QStringLiteral("before"));

    screenCapture.StoreScreenshotClip(c.image, ScreenshotKind::Region);

    ASSERT_EQ(sink.appended.size(), 1u);
    const store::ClipRow& row = sink.appended[0];
    EXPECT_EQ(row.DataFormat, store::kImageClip);
    EXPECT_EQ(row.Size, c.size);
    const QByteArray bmp = store.database().ReadClipContent(row.ID, store::kImageClip).bytes;
    EXPECT_EQ(bmp.size(), c.size);
    // After a picture is stored, the remembered last text is cleared.
    EXPECT_EQ(capture.LastClipText(), QString());
    EXPECT_EQ(sink.selections, 1);
    EXPECT_EQ(sink.messages, std::vector<QString>{QStringLiteral("Clip Captured")});

    // The clipboard write leaves nothing of what was there before: the picture as the program's
    // own write, or for a region without pixels an empty clipboard, whose change offers nothing.
    ASSERT_EQ(platformWriter.writes.size(), 1u);
    const platform::fake::FakeClipboardWriter::Write& write = platformWriter.writes[0];
    EXPECT_FALSE(systemClipboard.textValue);
    if (c.image.isNull()) {
        EXPECT_TRUE(bmp.isEmpty());
        EXPECT_EQ(write.kind, platform::fake::FakeClipboardWriter::Kind::Clear);
        EXPECT_FALSE(systemClipboard.offerValue);
    } else {
        EXPECT_EQ(QImage::fromData(bmp, "BMP").convertToFormat(QImage::Format_RGB32), c.image);
        EXPECT_EQ(write.kind, platform::fake::FakeClipboardWriter::Kind::Image);
        EXPECT_TRUE(systemClipboard.ownWrite);
        // Wraps the written pixels without copying; a row of RGB32 takes width times 4 bytes.
        const QImage offered(write.picture.pixels.data(), write.picture.width, write.picture.height,
                             write.picture.width * 4, QImage::Format_RGB32);
        EXPECT_EQ(offered, c.image);
    }
}

INSTANTIATE_TEST_SUITE_P(ScreenCapture, ScreenCaptureTest,
                         ::testing::Values(StoreCase{"Picture", Region(), 54 + 3 * 2 * 4},
                                           // A region of zero width or height.
                                           StoreCase{"Empty", QImage(), 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillet::screenshot
