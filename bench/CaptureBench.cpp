// Capture of what another program copies, measured against its floors. Needs an X display:
//
//   tests/e2e/x-session.sh build/bench/capture_bench [TEXTS]      (default 50)
//
// Runs the program's windows in this process on the real X11 platform, with a database in a
// temporary folder. Another program (clipboard_owner, a process of its own: content that this
// process owns is the program's own and never captured) copies TEXTS distinct texts, then a few
// 3840 × 2160 pictures; for each the time from the moment the owner took the clipboard to the
// moment the clip is in the list (its row committed) is taken. Printed beside the fixed 100 ms
// wait of every capture, and for pictures beside the bare cost of encoding the same picture as
// BMP and inserting it. A run that stores fewer clips than it copied says so and fails.
#include <time.h>

#include <QBuffer>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "app/AppWindows.h"
#include "app/QuilletApplication.h"
#include "app/TQuilletMain.h"
#include "capture/BmpEncoder.h"
#include "platform/Platform.h"
#include "store/ClipDatabase.h"
#include "store/DateTimeText.h"
#include "support/TestDatabase.h"

namespace {

using quillet::bench::Percentile;
using quillet::bench::Settle;
using quillet::bench::Timing;
using quillet::bench::UntilClips;

qint64 MonotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Another program that copies `bytes` as `target`. It runs until the next copy replaces it.
struct Copy {
    std::unique_ptr<QProcess> process;
    qint64 ownedNs = -1;  // when it took the clipboard, on the monotonic clock; -1 if it never did
};

Copy CopyInOtherProcess(const std::string& target, const QByteArray& bytes) {
    Copy copy;
    copy.process = std::make_unique<QProcess>();
    copy.process->start(QStringLiteral(QUILLET_CLIPBOARD_OWNER),
                        {QString::fromStdString(target), QStringLiteral("-")});
    if (!copy.process->waitForStarted(5000))
        return copy;
    copy.process->write(bytes);
    copy.process->closeWriteChannel();
    // The line comes once the selection is taken; the program's events may wait meanwhile, the
    // change is measured from the owner's own clock.
    while (!copy.process->canReadLine() && copy.process->waitForReadyRead(5000)) {
    }
    const QByteArray line = copy.process->readLine().trimmed();
    if (line.startsWith("owned "))
        copy.ownedNs = line.mid(6).toLongLong();
    return copy;
}

// The time from the change to the commit of its clip, in ms; -1 when no clip came.
double Measure(quillet::app::TQuilletMain& main, const Copy& copy, qsizetype before,
               std::vector<double>* shownMs = nullptr) {
    if (copy.ownedNs < 0)
        return -1;
    QElapsedTimer since;
    since.start();
    const double lead = (MonotonicNs() - copy.ownedNs) / 1e6;
    const Timing timing = UntilClips(main, before + 1, since);
    if (shownMs && timing.shown >= 0)
        shownMs->push_back(lead + timing.shown);
    return timing.committed < 0 ? -1 : lead + timing.committed;
}

// Prints how many samples came of those asked; false when some are missing.
bool AllSamples(const char* what, size_t got, int asked) {
    if (int(got) == asked)
        return true;
    std::printf("MISSED: %s: %zu of %d copies were stored\n", what, got, asked);
    return false;
}

void MakeDatabase(const QString& path) {
    quillet::test::MakeClipDatabase(path);
}

// A screen-like picture: gradients and blocks, which PNG compresses as it would a desktop.
QImage ScreenLikePicture() {
    QImage picture(3840, 2160, QImage::Format_RGB32);
    QPainter p(&picture);
    QLinearGradient sky(0, 0, 3840, 2160);
    sky.setColorAt(0, QColor(40, 80, 160));
    sky.setColorAt(1, QColor(220, 230, 250));
    p.fillRect(picture.rect(), sky);
    for (int i = 0; i < 40; ++i)
        p.fillRect(100 + i * 90, 200 + (i % 7) * 230, 80, 180, QColor::fromHsv(i * 9, 120, 230));
    p.end();
    return picture;
}

}  // namespace

int main(int argc, char** argv) {
    quillet::app::QuilletApplication application(argc, argv);
    const int texts = argc > 1 ? std::atoi(argv[1]) : 50;
    QTemporaryDir folder;
    MakeDatabase(folder.filePath(QStringLiteral("ClipsData.db")));
    QFile ini(folder.filePath(QStringLiteral("options.ini")));
    ini.open(QIODevice::WriteOnly);
    ini.write("[Sound]\nEnableSound=0\n");
    ini.close();

    auto platform = quillet::platform::CreatePlatform();
    quillet::app::AppWindows windows(*platform, folder.path() + QLatin1Char('/'));
    windows.main->show();
    Settle(500);

    // Each owner lives until the next one has taken the clipboard over, as a program that copied
    // does, and then exits by itself.
    std::vector<Copy> owners;
    std::vector<double> textMs;
    for (int i = 0; i < texts; ++i) {
        const qsizetype before = windows.main->clips().count();
        owners.push_back(CopyInOtherProcess(
            "UTF8_STRING", QByteArray("benchmark text number ") + QByteArray::number(i)));
        if (const double ms = Measure(*windows.main, owners.back(), before); ms >= 0)
            textMs.push_back(ms);
        Settle(50);
    }

    const QImage picture = ScreenLikePicture();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    std::vector<double> imageMs, imageShownMs;
    const int pictures = 5;
    for (int i = 0; i < pictures; ++i) {
        const qsizetype before = windows.main->clips().count();
        owners.push_back(CopyInOtherProcess("image/png", png));
        if (const double ms = Measure(*windows.main, owners.back(), before, &imageShownMs); ms >= 0)
            imageMs.push_back(ms);
        Settle(200);
    }

    // The floor of an image capture: encode the same picture and insert it.
    std::vector<double> bareMs;
    QTemporaryDir bareFolder;
    MakeDatabase(bareFolder.filePath(QStringLiteral("ClipsData.db")));
    auto db = quillet::store::ClipDatabase::OpenClipDatabase(
        bareFolder.filePath(QStringLiteral("ClipsData.db")));
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        const QByteArray bmp = quillet::capture::EncodeBmp(picture);
        quillet::store::ClipRow row;
        row.DataFormat = quillet::store::kImageClip;
        row.Title = QStringLiteral("Graphic ") + quillet::store::DateTimeText();
        row.Size = qint32(bmp.size());
        db.InsertClipboardImage(row, bmp);
        bareMs.push_back(t.nsecsElapsed() / 1e6);
    }

    const double textGoal = 100 + 15;
    const double bare = Percentile(bareMs, 0.5);
    const double imageGoal = 100 + 1.5 * bare;
    // A verdict needs every sample: a goal is never "met" over copies that were not stored.
    const bool textsComplete = AllSamples("texts", textMs.size(), texts);
    const bool picturesComplete = AllSamples("pictures", imageMs.size(), pictures);
    const auto verdict = [](bool complete, double p95, double goal) {
        return complete && p95 <= goal ? "met" : "MISSED";
    };
    std::printf("%-44s %9s %9s %9s\n", "", "p50", "p95", "goal p95");
    std::printf("%-44s %9s %9s %9.1f\n", "fixed wait in every capture", "", "", 100.0);
    std::printf("%-44s %6.1f ms %6.1f ms %6.1f ms %s\n",
                ("text: change to committed row (" + std::to_string(textMs.size()) + ")").c_str(),
                Percentile(textMs, 0.5), Percentile(textMs, 0.95), textGoal,
                verdict(textsComplete, Percentile(textMs, 0.95), textGoal));
    std::printf("%-44s %6.1f ms\n", "bare: encode 3840x2160 as BMP and insert", bare);
    std::printf("%-44s %6.1f ms %6.1f ms %6.1f ms %s\n",
                ("image 3840x2160 (" + std::to_string(imageMs.size()) + ")").c_str(),
                Percentile(imageMs, 0.5), Percentile(imageMs, 0.95), imageGoal,
                verdict(picturesComplete, Percentile(imageMs, 0.95), imageGoal));
    std::printf("%-44s %6.1f ms %6.1f ms\n", "image, until also shown in the preview",
                Percentile(imageShownMs, 0.5), Percentile(imageShownMs, 0.95));
    std::printf("(png on the clipboard: %lld bytes)\n", (long long)png.size());
    const bool complete = textsComplete && picturesComplete;
    QGuiApplication::clipboard()->clear();  // the last owner is replaced and ends too
    for (Copy& copy : owners)
        copy.process->waitForFinished(2000);
    return complete ? 0 : 1;
}
