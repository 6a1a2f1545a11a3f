// Large text clips, measured against their floors. Needs an X display:
//
//   tests/e2e/x-session.sh build/bench/bigtext_bench [KEYS]      (default 20)
//
// Runs the program's windows in this process on the real X11 platform, with a database in a
// temporary folder that holds text clips of 100 KB, 1 MB and 10 MB (characters, in lines).
//
// 1. A key typed into the preview of each clip: from the key to its text written to the store,
//    put on the clipboard and the window painted again. Beside it, in the same run and turn by
//    turn, the bare UPDATE of the same text on another row (a connection of its own, the
//    program's SQL, the text bound without a copy), and one repaint of the main window. Goal:
//    at most 1.2 × the bare UPDATE + one repaint (p50).
// 2. Selecting the 10 MB clip after another one: from the selection until the handler has put
//    the text on the clipboard. Its floor: reading the content (a connection of its own, the
//    program's SELECT, the text copied out) and handing it to the clipboard. Goal: at most
//    1.2 × that floor (p50).
//
// Prints every figure beside its goal with "met" or "MISSED"; fewer samples than asked is said
// and fails.
#include <sqlite3.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "app/AppWindows.h"
#include "app/QuilletApplication.h"
#include "app/TQuilletMain.h"
#include "browser/ClipBrowser.h"
#include "browser/ClipPreview.h"
#include "capture/ClipboardWriter.h"
#include "platform/Platform.h"
#include "support/TestDatabase.h"

namespace {

using quillet::bench::Percentile;
using quillet::bench::Settle;

constexpr const char* kUpdate =
    "update ClipsData set Content = ? ,size = ?, Modified = ? where ID = ?;";
constexpr const char* kSelect = "Select Content from ClipsData where ID = ?;";

double Ms(const QElapsedTimer& t) {
    return t.nsecsElapsed() / 1e6;
}

// `chars` characters in lines of 20 to 100.
QString LinesOfText(qsizetype chars) {
    QString text;
    text.reserve(chars);
    for (int line = 0; text.size() < chars; ++line) {
        text += QStringLiteral("line %1 ").arg(line);
        text += QString(20 + (line * 37) % 80, QChar(char16_t(u'a' + line % 26)));
        text += u'\n';
    }
    text.truncate(chars);
    return text;
}

// A connection of the benchmark's own to the program's database.
class Bare {
  public:
    explicit Bare(const QString& path) {
        sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(db_, 5000);
    }
    ~Bare() { sqlite3_close(db_); }

    qint64 insert(const QString& title, const QString& text) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db_,
                           "insert into ClipsData (DataFormat, Title, Source, Size, TimeStamp, "
                           "Content, Modified, FormatList, Lock) Values(1, ?, '', ?, 't', ?, 0, "
                           "'', 0);",
                           -1, &s, nullptr);
        sqlite3_bind_text16(s, 1, title.utf16(), int(title.size() * 2), SQLITE_TRANSIENT);
        sqlite3_bind_int(s, 2, int(text.size()));
        sqlite3_bind_text16(s, 3, text.utf16(), int(text.size() * 2), SQLITE_STATIC);
        sqlite3_step(s);
        sqlite3_finalize(s);
        return sqlite3_last_insert_rowid(db_);
    }

    // The program's UPDATE of a clip's text, run bare; returns its time in ms.
    double update(qint64 id, const QString& text) {
        QElapsedTimer t;
        t.start();
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db_, kUpdate, -1, &s, nullptr);
        sqlite3_bind_text64(s, 1, reinterpret_cast<const char*>(text.constData()),
                            sqlite3_uint64(text.size()) * 2, SQLITE_STATIC, SQLITE_UTF16);
        sqlite3_bind_int(s, 2, int(text.size()));
        sqlite3_bind_int(s, 3, 1);
        sqlite3_bind_int64(s, 4, id);
        const int rc = sqlite3_step(s);
        sqlite3_finalize(s);
        return rc == SQLITE_DONE ? Ms(t) : -1;
    }

    // The program's read of a clip's text, run bare, the text copied out; its time in ms.
    double read(qint64 id, QString* text) {
        QElapsedTimer t;
        t.start();
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db_, kSelect, -1, &s, nullptr);
        sqlite3_bind_int64(s, 1, id);
        if (sqlite3_step(s) == SQLITE_ROW)
            *text = QString(static_cast<const QChar*>(sqlite3_column_text16(s, 0)),
                            sqlite3_column_bytes16(s, 0) / 2);
        sqlite3_finalize(s);
        return Ms(t);
    }

  private:
    sqlite3* db_ = nullptr;
};

struct Figures {
    std::vector<double> key, bare, repaint;
};

bool Report(const char* what, std::size_t asked, const std::vector<double>& samples, double p50,
            double goal, const QString& goalText) {
    const bool enough = samples.size() >= asked;
    const bool met = enough && p50 <= goal;
    std::printf("%-34s %9.1f ms  (%3zu samples)  goal %s = %.1f ms  %s\n", what, p50,
                samples.size(), qPrintable(goalText), goal, met ? "met" : "MISSED");
    if (!enough)
        std::printf("  only %zu of %zu samples were taken\n", samples.size(), asked);
    return met;
}

}  // namespace

int main(int argc, char** argv) {
    quillet::app::QuilletApplication application(argc, argv);
    const std::size_t keys = argc > 1 ? std::size_t(std::max(1, std::atoi(argv[1]))) : 20;
    QTemporaryDir folder;
    const QString database = folder.filePath(QStringLiteral("ClipsData.db"));
    quillet::test::MakeClipDatabase(database);
    QFile ini(folder.filePath(QStringLiteral("options.ini")));
    ini.open(QIODevice::WriteOnly);
    ini.write("[Others]\nSetMinimized=0\n[Sound]\nEnableSound=0\n");
    ini.close();

    const struct {
        const char* name;
        qsizetype chars;
    } sizes[] = {{"100 KB", 100 << 10}, {"1 MB", 1 << 20}, {"10 MB", 10 << 20}};
    Bare bare(database);
    std::vector<qint64> editIds, bareIds;
    for (const auto& size : sizes) {
        const QString text = LinesOfText(size.chars);
        editIds.push_back(bare.insert(QStringLiteral("edited"), text));
        bareIds.push_back(bare.insert(QStringLiteral("bare"), text));
    }
    const qint64 smallId = bare.insert(QStringLiteral("small"), QStringLiteral("small clip"));

    auto platform = quillet::platform::CreatePlatform();
    quillet::app::AppWindows windows(*platform, folder.path() + QLatin1Char('/'));
    windows.main->show();
    Settle(500);
    quillet::browser::ClipBrowser& browser = windows.main->browser();
    auto* preview = windows.main->findChild<quillet::browser::ClipPreview*>();
    QPlainTextEdit* memo = preview->previewMemo();
    const qsizetype count = windows.main->clips().count();
    // Grid row r shows the clip at list position count - r; the list holds the IDs in order.
    const auto gridRow = [&](qint64 id) { return count - (id - 1); };
    const auto untilLoaded = [&] {
        while (preview->isLoading())
            QCoreApplication::processEvents();
    };

    bool allMet = true;
    std::printf(
        "Key typed into a text clip (p50), beside the bare UPDATE of the same text and "
        "one repaint of the window:\n");
    for (std::size_t s = 0; s < std::size(sizes); ++s) {
        browser.SetCurrentRow(gridRow(editIds[s]));
        untilLoaded();
        memo->setFocus();
        memo->moveCursor(QTextCursor::End);
        Figures f;
        for (std::size_t i = 0; i < keys + 2; ++i) {
            QElapsedTimer t;
            t.start();
            QTest::keyClick(memo, Qt::Key_X);
            QCoreApplication::processEvents();
            const double key = Ms(t);
            const QString text = preview->memoText();
            const double update = bare.update(bareIds[s], text);
            t.restart();
            windows.main->repaint();
            const double repaint = Ms(t);
            if (i < 2 || update < 0)  // the first keys warm the caches up
                continue;
            f.key.push_back(key);
            f.bare.push_back(update);
            f.repaint.push_back(repaint);
        }
        const double bareP50 = Percentile(f.bare, 0.5);
        const double repaintP50 = Percentile(f.repaint, 0.5);
        std::printf("  %-6s bare UPDATE %.1f ms, repaint %.1f ms\n", sizes[s].name, bareP50,
                    repaintP50);
        allMet &=
            Report((std::string("  ") + sizes[s].name + " key to written and painted").c_str(),
                   keys, f.key, Percentile(f.key, 0.5), 1.2 * bareP50 + repaintP50,
                   QStringLiteral("1.2 x bare + repaint"));
    }

    // Selecting the 10 MB clip after the small one, against reading it and handing it over.
    const qint64 bigId = editIds.back();
    quillet::capture::ClipboardWriter writer(*platform->clipboardWriter);
    std::vector<double> selectMs, readMs, handMs;
    for (std::size_t i = 0; i < keys + 2; ++i) {
        browser.SetCurrentRow(gridRow(smallId));
        Settle(20);
        QElapsedTimer t;
        t.start();
        browser.SetCurrentRow(gridRow(bigId));
        const double select = Ms(t);
        Settle(20);
        QString text;
        const double read = bare.read(bigId, &text);
        t.restart();
        writer.writeText(text);
        const double hand = Ms(t);
        Settle(20);
        if (i < 2)
            continue;
        selectMs.push_back(select);
        readMs.push_back(read);
        handMs.push_back(hand);
    }
    const double floor = Percentile(readMs, 0.5) + Percentile(handMs, 0.5);
    std::printf("Selecting the 10 MB clip until its text is on the clipboard (p50):\n");
    std::printf("  floor: read %.1f ms + hand to the clipboard %.1f ms = %.1f ms\n",
                Percentile(readMs, 0.5), Percentile(handMs, 0.5), floor);
    allMet &= Report("  select to on the clipboard", keys, selectMs, Percentile(selectMs, 0.5),
                     1.2 * floor, QStringLiteral("1.2 x floor"));
    return allMet ? 0 : 1;
}
