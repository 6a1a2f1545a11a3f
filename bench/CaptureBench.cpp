// Capture of what another program copies, measured against its floors. Needs an X display:
//
//   tests/e2e/x-session.sh build/bench/capture_bench [TEXTS [PACED]]    (default 50 and 20)
//
// Runs the program's windows in this process on the real X11 platform, with a database in a
// temporary folder. Other programs (clipboard_owner, each a process of its own that ends once
// the next copy replaces it) copy TEXTS distinct texts one at a time, then PACED texts at each
// of the gaps 0, 10, 50 and 100 ms without waiting for the clips, then a few 3840 × 2160
// pictures; for each copy the time from the moment its owner took the clipboard to the moment
// its clip is in the list (its row committed) is taken. Printed beside the fixed 100 ms wait of
// every capture, and for pictures beside the bare cost of encoding the same picture as BMP and
// inserting it. A run that stores fewer clips than it copied, or stores them out of order, says
// so and fails.
#include <time.h>

#include <QBuffer>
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
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "OtherProgramCopy.h"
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
using quillet::e2e::CopyInOtherProgram;
using quillet::e2e::MonotonicNs;
using Copy = quillet::e2e::OtherProgramCopy;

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

// Copies `count` texts, each by its own owner, the next one `gapMs` after the previous one took
// the clipboard, while the program's events keep flowing; then waits until every copy is in the
// list or 10 s have passed since the last one. Gives the time from each copy's change to the
// commit of its clip in ms (-1 for a copy that was not stored), in copy order, and whether the
// clips came in the order of the copies.
struct Paced {
    std::vector<double> latencyMs;
    bool inOrder = true;
};

Paced CopyAtPace(quillet::app::TQuilletMain& main, quillet::platform::ClipboardWriter& clipboard,
                 int gapMs, int count) {
    std::vector<std::unique_ptr<QProcess>> owners(count);
    std::vector<qint64> ownedNs(count, -1);
    std::vector<QString> texts(count);
    std::map<QString, qint64> committedNs;
    std::vector<QString> commitOrder;
    const auto appended = QObject::connect(&main, &quillet::app::TQuilletMain::clipAppended, [&] {
        const QString title = main.clips().at(main.clips().count() - 1).Title;
        committedNs.emplace(title, MonotonicNs());
        commitOrder.push_back(title);
    });
    int started = 0;
    std::function<void()> startNext = [&] {
        const int i = started++;
        texts[i] = QStringLiteral("paced %1 ms, copy %2").arg(gapMs).arg(i);
        owners[i] = std::make_unique<QProcess>();
        QProcess& owner = *owners[i];
        QObject::connect(&owner, &QProcess::readyReadStandardOutput, [&, i] {
            if (ownedNs[i] >= 0 || !owners[i]->canReadLine())
                return;
            const QByteArray line = owners[i]->readLine().trimmed();
            ownedNs[i] = line.startsWith("owned ") ? line.mid(6).toLongLong() : 0;
            if (started < count)
                QTimer::singleShot(gapMs, startNext);
        });
        owner.start(QStringLiteral(QUILLET_CLIPBOARD_OWNER),
                    {QStringLiteral("UTF8_STRING"), QStringLiteral("-")});
        owner.write(texts[i].toUtf8());
        owner.closeWriteChannel();
    };
    startNext();
    QElapsedTimer clock;
    clock.start();
    qint64 lastStart = 0;
    while (clock.elapsed() - lastStart < 10000 && int(committedNs.size()) < count) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (started < count || ownedNs[count - 1] < 0)
            lastStart = clock.elapsed();
    }
    QObject::disconnect(appended);

    Paced paced;
    for (int i = 0; i < count; ++i) {
        const auto found = committedNs.find(texts[i]);
        paced.latencyMs.push_back(found == committedNs.end() || ownedNs[i] <= 0
                                      ? -1
                                      : (found->second - ownedNs[i]) / 1e6);
    }
    std::vector<QString> expectedOrder;
    for (const QString& text : texts)
        if (committedNs.count(text))
            expectedOrder.push_back(text);
    paced.inOrder = commitOrder == expectedOrder;
    clipboard.clear();  // the last owner is replaced and ends too
    for (auto& owner : owners)
        if (owner)
            owner->waitForFinished(2000);
    return paced;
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
    const int pacedCopies = argc > 2 ? std::atoi(argv[2]) : 20;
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
        owners.push_back(CopyInOtherProgram(
            "UTF8_STRING", QByteArray("benchmark text number ") + QByteArray::number(i)));
        if (const double ms = Measure(*windows.main, owners.back(), before); ms >= 0)
            textMs.push_back(ms);
        Settle(50);
    }

    // Copies that follow each other faster than the program captures them.
    const int gaps[] = {0, 10, 50, 100};
    std::vector<Paced> pacedRuns;
    for (const int gap : gaps) {
        pacedRuns.push_back(
            CopyAtPace(*windows.main, *platform->clipboardWriter, gap, pacedCopies));
        Settle(300);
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
        owners.push_back(CopyInOtherProgram("image/png", png));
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
    // Copies faster than the program captures them: what counts is that every one is stored,
    // in order; the latency is shown beside the fixed wait, its floor.
    std::printf("\n%-44s %9s %9s %9s\n", "copies at a pace, by programs that end", "p50", "p95",
                "floor");
    bool pacedComplete = true;
    for (std::size_t g = 0; g < pacedRuns.size(); ++g) {
        std::vector<double> stored;
        for (const double ms : pacedRuns[g].latencyMs)
            if (ms >= 0)
                stored.push_back(ms);
        const std::string what = std::to_string(gaps[g]) + " ms apart";
        const bool complete = AllSamples(what.c_str(), stored.size(), pacedCopies);
        if (!pacedRuns[g].inOrder)
            std::printf("MISSED: %s: clips stored out of the copied order\n", what.c_str());
        pacedComplete = pacedComplete && complete && pacedRuns[g].inOrder;
        std::printf(
            "%-44s %6.1f ms %6.1f ms %6.1f ms %s\n",
            (what + ": " + std::to_string(stored.size()) + " of " + std::to_string(pacedCopies) +
             " stored" + (pacedRuns[g].inOrder ? ", in order" : ""))
                .c_str(),
            Percentile(stored, 0.5), Percentile(stored, 0.95), 100.0,
            complete && pacedRuns[g].inOrder ? "met" : "MISSED");
    }
    const bool complete = textsComplete && picturesComplete && pacedComplete;
    platform->clipboardWriter->clear();  // the last owner is replaced and ends too
    Settle(100);
    for (Copy& copy : owners)
        copy.process->waitForFinished(2000);
    return complete ? 0 : 1;
}
