// Start-up of the real program under X: one instance, the two notices, a killed instance.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>

#include "XSessionTools.h"

namespace quillet::e2e {
namespace {

// The main window is found only by this exact title, so a change to the program's title must be
// made here too, or every lookup below comes back empty.
const QString kMainTitle = QStringLiteral("Quillet V5.0.5");
// Both notices, already running and missing database, carry this one title, so the tests tell them
// apart only by which process shows it and what happens to the files.
const QString kNoticeTitle = QStringLiteral("주의");

// gtest builds a new fixture for each test, so each test gets its own temporary working folder and
// its own ProgramFolder, and no database or options file carries over between tests.
class StartUpE2E : public ::testing::Test {
  protected:
    // The program starts from a folder of its own, so the database must be found through the
    // executable's path.
    QTemporaryDir elsewhere;
    ProgramFolder program;
};

// ASSERT inside a void helper only returns from the helper, so after a ten-second hang the calling
// test goes on with the failure already recorded.
void ExpectEndsWithZero(QProcess& process) {
    ASSERT_TRUE(process.waitForFinished(10000)) << "the process did not end";
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
}

TEST_F(StartUpE2E, SecondStartShowsOnlyTheAlreadyRunningNotice) {
    auto first = program.start(elsewhere.path());
    ASSERT_FALSE(WaitForWindow(kMainTitle, first->processId()).isEmpty());
    // A snapshot of the database bytes taken while only the first instance runs, compared at the
    // end to show that the refused start wrote nothing into it.
    const QByteArray databaseBefore = [&] {
        QFile f(program.file(QStringLiteral("ClipsData.db")));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();

    // Started with the same folders as the first, so it meets the instance that is already
    // running.
    auto second = program.start(elsewhere.path());
    const QString notice = WaitForWindow(kNoticeTitle, second->processId());
    ASSERT_FALSE(notice.isEmpty());
    // The second process shows the notice and nothing else: no main window of its own.
    EXPECT_TRUE(FindWindows(kMainTitle, second->processId()).isEmpty());
    const QString state = WindowProperty(notice, QStringLiteral("_NET_WM_STATE"));
    EXPECT_TRUE(state.contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR")))
        << state.toStdString();
    EXPECT_TRUE(state.contains(QStringLiteral("_NET_WM_STATE_ABOVE"))) << state.toStdString();

    // Escape dismisses the notice; the second process must then end by itself with code 0 rather
    // than have to be killed.
    TypeKeys(notice, QStringLiteral("Escape"));
    ExpectEndsWithZero(*second);

    // The first instance runs on, with its files untouched.
    EXPECT_EQ(first->state(), QProcess::Running);
    // A short re-check that the first instance still has its main window after the second one
    // left.
    EXPECT_FALSE(WaitForWindow(kMainTitle, first->processId(), 3000).isEmpty());
    QFile after(program.file(QStringLiteral("ClipsData.db")));
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), databaseBefore);
    EXPECT_FALSE(QFile::exists(program.file(QStringLiteral("options.ini"))));
}

TEST_F(StartUpE2E, MissingDatabaseShowsOnlyItsNoticeAndCreatesNothing) {
    // The removal must succeed, or the program would simply start as normal and the notice would
    // never come.
    ASSERT_TRUE(QFile::remove(program.file(QStringLiteral("ClipsData.db"))));
    auto run = program.start(elsewhere.path());
    const QString notice = WaitForWindow(kNoticeTitle, run->processId());
    ASSERT_FALSE(notice.isEmpty());
    EXPECT_TRUE(FindWindows(kMainTitle, run->processId()).isEmpty());

    TypeKeys(notice, QStringLiteral("Return"));
    ExpectEndsWithZero(*run);
    EXPECT_FALSE(QFile::exists(program.file(QStringLiteral("ClipsData.db"))));
    EXPECT_FALSE(QFile::exists(program.file(QStringLiteral("options.ini"))));
    // The working folder is checked too, because a database opened by a relative path would be
    // created there instead of beside the executable.
    EXPECT_FALSE(QFile::exists(QDir(elsewhere.path()).filePath(QStringLiteral("ClipsData.db"))));
}

TEST_F(StartUpE2E, KilledInstanceDoesNotBlockTheNextStart) {
    auto first = program.start(elsewhere.path());
    ASSERT_FALSE(WaitForWindow(kMainTitle, first->processId()).isEmpty());
    ::kill(pid_t(first->processId()), SIGKILL);
    // The old process must be gone before the next one starts, or the test would only see a live
    // instance.
    first->waitForFinished(5000);

    auto next = program.start(elsewhere.path());
    EXPECT_FALSE(WaitForWindow(kMainTitle, next->processId()).isEmpty());
    EXPECT_TRUE(FindWindows(kNoticeTitle, next->processId()).isEmpty());
}

TEST_F(StartUpE2E, MainWindowHasNoTaskbarEntryAndStaysOnTop) {
    auto run = program.start(elsewhere.path());
    const QString window = WaitForWindow(kMainTitle, run->processId());
    ASSERT_FALSE(window.isEmpty()) << DescribeProgram(*run).toStdString();
    const QString state = WindowProperty(window, QStringLiteral("_NET_WM_STATE"));
    // All three marks are checked, and each failure names the missing mark alongside the whole
    // state.
    for (const char* mark :
         {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER", "_NET_WM_STATE_ABOVE"})
        EXPECT_TRUE(state.contains(QLatin1String(mark))) << mark << ": " << state.toStdString();
}

}  // namespace
}  // namespace quillet::e2e
