// The find dialog over a long history, measured against the bare cost of its reads.
//
//   find_bench [CLIPS] [ROUNDS]        (default 100000 clips, 7 rounds; headless)
//
// Fills a database in a temporary folder with CLIPS text clips and runs the program's windows
// on it in this process (offscreen, fake platform). Each round measures, on the same file:
//   - content find with no match, from the press of "다음 찾기" on the newest row, searching
//     down, to the moment the "not found" notice shows;
//   - floor 1: the same rows' contents read with the bare C API, one statement prepared,
//     stepped and finalised per row;
//   - floor 2: the same reads with one statement, reset and rebound per row;
//   - title find with no match over the same list (memory only), press to notice.
// The content find must take at most 1.2 × floor 2, judged by the median over the rounds of each
// round's ratio to the floor 2 measured just before it (on a shared machine the load drifts
// between rounds, and a pair measured together drifts together); the title find at most 20 ms
// (median).
#include <sqlite3.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "app/AppWindows.h"
#include "app/QuilletApplication.h"
#include "app/TQuilletMain.h"
#include "browser/ClipBrowser.h"
#include "browser/ClipList.h"
#include "platform/fake/FakePlatform.h"
#include "search/TCannotfind.h"
#include "search/TFind.h"
#include "support/TestDatabase.h"

namespace {

using quillet::bench::Percentile;

constexpr double kContentGoalFactor = 1.2;
constexpr double kTitleGoalMs = 20;
const char kNoMatch[] = "text that no clip holds";

void Exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite: %s\n", error);
        std::exit(2);
    }
}

// `clips` text clips of the lengths people copy, each with a title cut from its text.
void FillDatabase(const QString& path, int clips) {
    quillet::test::MakeClipDatabase(path);
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    Exec(db, "begin");
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db,
                       "insert into ClipsData (DataFormat, Title, Source, Size, TimeStamp, "
                       "Content, Modified, FormatList, Lock) values (1, ?, '/usr/bin/gedit', "
                       "?, '2/1/26 9:30:00', ?, 0, 'UTF8_STRING,  TEXT,  ', 0)",
                       -1, &insert, nullptr);
    for (int i = 0; i < clips; ++i) {
        std::string content = "Clip number " + std::to_string(i) +
                              " with some words of ordinary copied text in it, the kind "
                              "people copy all day long.";
        // Every tenth clip is a longer paragraph.
        if (i % 10 == 0)
            for (int k = 0; k < 8; ++k)
                content += " A longer paragraph goes on with more words, line after line.";
        const std::string title = content.substr(0, 40);
        sqlite3_bind_text(insert, 1, title.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 2, int(content.size()));
        sqlite3_bind_text(insert, 3, content.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    Exec(db, "commit");
    sqlite3_close(db);
}

constexpr char kReadContent[] = "Select Content from ClipsData where ID = ?;";

// Reads the content of each of `ids` as text, as the search does; `reuse` keeps one statement.
double BareReadsMs(const QString& path, const std::vector<qint64>& ids, bool reuse) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    QElapsedTimer timer;
    timer.start();
    qint64 bytes = 0;
    sqlite3_stmt* statement = nullptr;
    if (reuse)
        sqlite3_prepare_v2(db, kReadContent, -1, &statement, nullptr);
    for (const qint64 id : ids) {
        if (!reuse)
            sqlite3_prepare_v2(db, kReadContent, -1, &statement, nullptr);
        sqlite3_bind_int64(statement, 1, id);
        if (sqlite3_step(statement) == SQLITE_ROW) {
            sqlite3_column_text16(statement, 0);
            bytes += sqlite3_column_bytes16(statement, 0);
        }
        if (reuse)
            sqlite3_reset(statement);
        else
            sqlite3_finalize(statement);
    }
    if (reuse)
        sqlite3_finalize(statement);
    const double ms = timer.nsecsElapsed() / 1e6;
    sqlite3_close(db);
    if (bytes == 0) {
        std::fprintf(stderr, "the floor read nothing\n");
        std::exit(2);
    }
    return ms;
}

// The program's windows on the database in `folder`, with the find dialog open.
class Program {
  public:
    explicit Program(const QString& folder)
        : platform_(fakes_.take()), windows_(*platform_, folder + QLatin1Char('/')) {
        windows_.main->show();
        windows_.find->Open();
        // The notice is timed when it shows, and ended at once.
        struct ShowSpy : QObject {
            QElapsedTimer* clock;
            double* shownMs;
            bool eventFilter(QObject* watched, QEvent* event) override {
                if (event->type() == QEvent::Show) {
                    *shownMs = clock->nsecsElapsed() / 1e6;
                    QTimer::singleShot(0, static_cast<QDialog*>(watched), &QDialog::accept);
                }
                return false;
            }
        };
        auto* spy = new ShowSpy;
        spy->clock = &clock_;
        spy->shownMs = &shownMs_;
        spy->setParent(windows_.cannotFind.get());
        windows_.cannotFind->installEventFilter(spy);
        quillet::bench::Settle(200);
    }

    const quillet::browser::ClipList& clips() const { return windows_.main->clips(); }

    // The IDs of the clips a search down from row 1 looks at, in its order.
    std::vector<qint64> WalkedIds() const {
        std::vector<qint64> ids;
        for (qsizetype row = 2; row < clips().GridRowCount(); ++row)
            ids.push_back(clips().at(*clips().EntryOfRow(row)).ID);
        return ids;
    }

    // One press of "다음 찾기" with the given option; the time to the notice, -1 when none came.
    double PressToNotice(bool content) {
        auto* find = windows_.find.get();
        find->findChild<QCheckBox*>(QStringLiteral("TitleOption"))->setChecked(!content);
        find->findChild<QCheckBox*>(QStringLiteral("ContentOption"))->setChecked(content);
        find->findChild<QLineEdit*>(content ? QStringLiteral("ContentText")
                                            : QStringLiteral("TitleText"))
            ->setText(QString::fromLatin1(kNoMatch));
        if (clips().CurrentRow() != 1)
            windows_.main->browser().SetCurrentRow(1);
        auto* button = find->findChild<QPushButton*>(QStringLiteral("FindNextButton"));
        shownMs_ = -1;
        clock_.start();
        QTest::mouseClick(button, Qt::LeftButton);
        const double ms = shownMs_;
        quillet::bench::Settle(50);
        return clips().CurrentRow() == 1 ? ms : -1;
    }

  private:
    quillet::platform::fake::FakePlatform fakes_;
    std::unique_ptr<quillet::platform::Platform> platform_;
    quillet::app::AppWindows windows_;
    QElapsedTimer clock_;
    double shownMs_ = -1;
};

void PrintFloor(const char* what, const std::vector<double>& ms) {
    std::printf("%-46s %9.1f ms %9.1f ms\n", what, Percentile(ms, 0.5), Percentile(ms, 0.0));
}

// Prints one measured row beside its goal; returns whether the goal was met over enough samples.
bool PrintGoal(const char* what, const std::vector<double>& ms, double goal, int asked) {
    const bool enough = int(ms.size()) >= asked;
    const bool met = enough && Percentile(ms, 0.5) <= goal;
    std::printf("%-46s %9.1f ms %9.1f ms  goal %.1f ms  %s\n", what, Percentile(ms, 0.5),
                Percentile(ms, 0.0), goal, met ? "met" : "MISSED");
    if (!enough)
        std::printf("  only %zu of %d samples came: MISSED\n", ms.size(), asked);
    return met;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    quillet::app::QuilletApplication application(argc, argv);
    const int clipCount = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;

    QTemporaryDir folder;
    const QString database = folder.filePath(QStringLiteral("ClipsData.db"));
    FillDatabase(database, clipCount);
    QFile ini(folder.filePath(QStringLiteral("options.ini")));
    ini.open(QIODevice::WriteOnly);
    ini.write("[Sound]\nEnableSound=0\n");
    ini.close();

    Program program(folder.path());
    if (program.clips().count() != clipCount) {
        std::printf("the program loaded %lld of %d clips: MISSED\n",
                    static_cast<long long>(program.clips().count()), clipCount);
        return 1;
    }
    const std::vector<qint64> ids = program.WalkedIds();

    // One untimed round warms the file cache and the program.
    program.PressToNotice(true);
    BareReadsMs(database, ids, true);

    std::vector<double> perRowPrepare, reused, contentFind, ratios, titleFind;
    for (int round = 0; round < rounds; ++round) {
        perRowPrepare.push_back(BareReadsMs(database, ids, false));
        reused.push_back(BareReadsMs(database, ids, true));
        if (const double ms = program.PressToNotice(true); ms >= 0) {
            contentFind.push_back(ms);
            ratios.push_back(ms / reused.back());
        }
        if (const double ms = program.PressToNotice(false); ms >= 0)
            titleFind.push_back(ms);
    }

    std::printf("%d text clips, %zu rows searched, %d rounds\n", clipCount, ids.size(), rounds);
    std::printf("%-46s %12s %12s\n", "", "median", "best");
    PrintFloor("floor 1: prepare, step, finalize per row", perRowPrepare);
    PrintFloor("floor 2: one statement, reset and rebound", reused);
    PrintFloor("content find, press to \"not found\"", contentFind);
    const bool enough = int(contentFind.size()) >= rounds;
    const double ratio = Percentile(ratios, 0.5);
    bool met = enough && ratio <= kContentGoalFactor;
    std::printf("  each round against its floor 2: median %.2f x, goal at most %.1f x  %s\n", ratio,
                kContentGoalFactor, met ? "met" : "MISSED");
    std::printf("  medians: %.2f x floor 2, %.2f x floor 1\n",
                Percentile(contentFind, 0.5) / Percentile(reused, 0.5),
                Percentile(contentFind, 0.5) / Percentile(perRowPrepare, 0.5));
    if (!enough)
        std::printf("  only %zu of %d samples came: MISSED\n", contentFind.size(), rounds);
    met = PrintGoal("title find, press to \"not found\"", titleFind, kTitleGoalMs, rounds) && met;
    return met ? 0 : 1;
}
