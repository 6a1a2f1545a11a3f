// The clip commands with the real program under X, through their real entry points: the main
// menu, the grid's menu, the tool bar and the grid's keys, with the program's own dialogs.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPoint>
#include <QRect>
#include <QTemporaryDir>
#include <QThread>

#include "StoredClips.h"
#include "XSessionTools.h"

namespace quillet::e2e {
namespace {

// Where things are in the main window's client area (the window is 269 pixels wide, at its
// design size): the first menu title, the tool bar's buttons, the grid's rows.
constexpr QPoint kFirstMenu{20, 31};
constexpr int kToolBarY = 56;
constexpr int kToolButtonX[] = {14, 39, 64, 89, 114};  // 빈 클립 생성, 삭제, 찾기, 내보내기, 캡처
constexpr int kRowX = 120;
constexpr int kFirstRowY = 131;
constexpr int kRowHeight = 22;

void Exec(const QString& database, const QString& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(database).constData(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

qint64 Number(const QString& database, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(database).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_busy_timeout(db, 1000);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    const qint64 value = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
    sqlite3_finalize(s);
    sqlite3_close(db);
    return value;
}

// `check` once it holds, or false after a while.
bool Soon(const std::function<bool()>& check, int timeoutMs = 5000) {
    QElapsedTimer clock;
    clock.start();
    while (!check()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QThread::msleep(50);
    }
    return true;
}

QString ClipboardText() {
    return RunTool(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"),
                                             QStringLiteral("clipboard")});
}

// Another program copying `text`; it owns the clipboard until the returned process ends.
std::unique_ptr<QProcess> CopyText(const QString& text) {
    auto xclip = std::make_unique<QProcess>();
    xclip->start(QStringLiteral("xclip"), {QStringLiteral("-quiet"), QStringLiteral("-selection"),
                                           QStringLiteral("clipboard")});
    xclip->waitForStarted();
    xclip->write(text.toUtf8());
    xclip->waitForBytesWritten(5000);
    xclip->closeWriteChannel();
    return xclip;
}

// The client area of `window` on the screen.
QRect Geometry(const QString& window) {
    const QString shell = RunTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"),
                                                              QStringLiteral("--shell"), window});
    QRect rect;
    for (const QString& line : shell.split(u'\n')) {
        const int value = line.section(u'=', 1).toInt();
        if (line.startsWith(QStringLiteral("X=")))
            rect.moveLeft(value);
        else if (line.startsWith(QStringLiteral("Y=")))
            rect.moveTop(value);
        else if (line.startsWith(QStringLiteral("WIDTH=")))
            rect.setWidth(value);
        else if (line.startsWith(QStringLiteral("HEIGHT=")))
            rect.setHeight(value);
    }
    return rect;
}

void Click(const QString& window, QPoint at, int button = 1) {
    RunTool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--window"),
                                        window, QString::number(at.x()), QString::number(at.y()),
                                        QStringLiteral("click"), QString::number(button)});
    QThread::msleep(300);
}

void Keys(const QString& keys) {
    RunTool(QStringLiteral("xdotool"), QStringList{QStringLiteral("key")} + keys.split(u' '));
    QThread::msleep(200);
}

class ClipCommandsE2E : public ::testing::Test {
  protected:
    void SetUp() override {
        QFile ini(program.file(QStringLiteral("options.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(
            "[Others]\nSetMinimized=0\nFirstUse=0\n[Position]\nPositionX=40\nPositionY=40\n"
            "[Sound]\nEnableSound=0\n");
    }

    QString database() const { return program.file(QStringLiteral("ClipsData.db")); }

    // Text clips, oldest first; `locked` names the ones stored locked.
    void Seed(const QStringList& texts, const QStringList& locked = {}) {
        for (const QString& text : texts)
            Exec(database(),
                 QStringLiteral("insert into ClipsData (DataFormat, Title, Source, Size, "
                                "TimeStamp, Content, Modified, FormatList, Lock) "
                                "values (1, '%1', '', %2, 't', '%1', 0, '', %3)")
                     .arg(text)
                     .arg(text.size())
                     .arg(locked.contains(text) ? 1 : 0));
    }

    void Start() {
        run = program.start(elsewhere.path());
        window = WaitForWindow(kMainTitle, run->processId());
        ASSERT_FALSE(window.isEmpty()) << DescribeProgram(*run).toStdString();
        QThread::msleep(500);
    }

    void Restart() {
        ASSERT_TRUE(ExitConfirmed(*run, window));
        Start();
    }

    void TearDown() override {
        if (run && run->state() != QProcess::NotRunning && !window.isEmpty())
            ExitConfirmed(*run, window);
    }

    void ClickRow(int row, int button = 1) {
        Click(window, {kRowX, kFirstRowY + (row - 1) * kRowHeight}, button);
    }

    void ToolButton(int index) { Click(window, {kToolButtonX[index], kToolBarY}); }

    // Opens main menu `menu` (0 "파일" .. 4 "도움말") and walks `keys` in it. The first menu
    // opens by a click, with no item active; the others are reached from it with Right, which
    // makes their first item active.
    void MainMenu(int menu, const QString& keys) {
        Click(window, kFirstMenu);
        QString walk;
        for (int i = 0; i < menu; ++i)
            walk += QStringLiteral("Right ");
        Keys(walk + keys);
    }

    // Opens the grid's menu over row `row` (selecting it first) and runs its `index`-th item,
    // separators not counted.
    void GridMenu(int row, int index) {
        ClickRow(row);
        ClickRow(row, 3);
        Keys(QStringLiteral("Down ").repeated(index + 1) + QStringLiteral("Return"));
    }

    QString WaitForDialog(const QString& title) { return WaitForWindow(title, run->processId()); }

    // Types `path` into the file dialog `title` and accepts it.
    void ChooseFile(const QString& title, const QString& path) {
        const QString dialog = WaitForDialog(title);
        ASSERT_FALSE(dialog.isEmpty()) << title.toStdString() << '\n'
                                       << DescribeProgram(*run).toStdString();
        RunTool(QStringLiteral("xdotool"),
                {QStringLiteral("windowactivate"), QStringLiteral("--sync"), dialog});
        Keys(QStringLiteral("ctrl+a"));
        RunTool(QStringLiteral("xdotool"),
                {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("5"), path});
        Keys(QStringLiteral("Return"));
        EXPECT_TRUE(Soon([&] { return FindWindows(title, run->processId()).isEmpty(); }));
    }

    std::vector<StoredClip> Clips() const { return ReadClips(database()); }

    QTemporaryDir elsewhere;
    QTemporaryDir files;
    ProgramFolder program;
    std::unique_ptr<QProcess> run;
    QString window;
};

const QString kLockWarning = QStringLiteral("클립은 잠겨 있습니다!");

TEST_F(ClipCommandsE2E, LockSurvivesARestartAndUnlockLetsTheClipGo) {
    Seed({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    Start();
    GridMenu(2, 1);  // "선택한 클립 잠금" on "b"
    ASSERT_TRUE(
        Soon([&] { return Number(database(), "select Lock from ClipsData where ID=2") == 1; }));

    Restart();
    ClickRow(2);
    Keys(QStringLiteral("Delete"));
    const QString warning = WaitForDialog(kLockWarning);
    ASSERT_FALSE(warning.isEmpty()) << "the lock was not loaded again";
    TypeKeys(warning, QStringLiteral("Return"));
    EXPECT_TRUE(Soon([&] { return FindWindows(kLockWarning, run->processId()).isEmpty(); }));
    EXPECT_EQ(Clips().size(), 3u);

    // "편집" > "선택한 클립 잠금 해제", then the delete goes through.
    MainMenu(2, QStringLiteral("Down Down Down Return"));
    ASSERT_TRUE(
        Soon([&] { return Number(database(), "select Lock from ClipsData where ID=2") == 0; }));
    ClickRow(2);
    Keys(QStringLiteral("Delete"));
    ASSERT_TRUE(Soon([&] { return Clips().size() == 2u; }));
    EXPECT_EQ(Number(database(), "select count(*) from ClipsData where ID=2"), 0);
    // Row 2 now shows "a", which is on the clipboard.
    EXPECT_TRUE(Soon([] { return ClipboardText() == QStringLiteral("a"); }));
}

TEST_F(ClipCommandsE2E, DeletingALockedClipWarnsAndKeepsItAlsoWhenItIsTheOnlyOne) {
    Seed({QStringLiteral("only")}, {QStringLiteral("only")});
    Start();
    ClickRow(1);
    const auto before = Clips();
    for (int attempt = 0; attempt < 2; ++attempt) {
        // The tool bar's button, then the key.
        if (attempt == 0)
            ToolButton(1);
        else
            Keys(QStringLiteral("Delete"));
        const QString warning = WaitForDialog(kLockWarning);
        ASSERT_FALSE(warning.isEmpty()) << attempt;
        TypeKeys(warning, QStringLiteral("Escape"));
        EXPECT_TRUE(Soon([&] { return FindWindows(kLockWarning, run->processId()).isEmpty(); }));
        ClickRow(1);
    }
    const auto after = Clips();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].id, before[0].id);
    EXPECT_EQ(after[0].content, before[0].content);
}

TEST_F(ClipCommandsE2E, DeletingTheOnlyClipEmptiesTheTableAndTheNextClipGetsIdOne) {
    Exec(database(), QStringLiteral("insert into ClipsData (ID, DataFormat, Title, Content) "
                                    "values (41, 1, 'only', 'only')"));
    Start();
    ClickRow(1);
    Keys(QStringLiteral("Delete"));
    ASSERT_TRUE(Soon([&] { return Clips().empty(); }));
    EXPECT_EQ(Number(database(), "select seq from sqlite_sequence where name='ClipsData'"), 0);

    auto owner = CopyText(QStringLiteral("after the delete"));
    ASSERT_TRUE(Soon([&] { return Clips().size() == 1u; }));
    EXPECT_EQ(Clips()[0].id, 1);
}

TEST_F(ClipCommandsE2E, ClearAllDeletesLockedClipsOnlyWhenConfirmed) {
    Seed({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, {QStringLiteral("b")});
    Start();
    const QString caption = QStringLiteral("모든 클립 삭제?");
    // "편집" > "모든 클립 삭제", answered with Esc: nothing goes.
    MainMenu(2, QStringLiteral("Down Down Down Down Down Return"));
    QString dialog = WaitForDialog(caption);
    ASSERT_FALSE(dialog.isEmpty());
    TypeKeys(dialog, QStringLiteral("Escape"));
    EXPECT_TRUE(Soon([&] { return FindWindows(caption, run->processId()).isEmpty(); }));
    EXPECT_EQ(Clips().size(), 3u);

    // The grid's menu, answered with a click on "확인".
    GridMenu(1, 4);
    dialog = WaitForDialog(caption);
    ASSERT_FALSE(dialog.isEmpty());
    const QRect area = Geometry(dialog);
    Click(dialog, {area.width() / 2 - 43, area.height() - 24});
    ASSERT_TRUE(Soon([&] { return Clips().empty(); }));
    EXPECT_TRUE(Soon([&] { return FindWindows(caption, run->processId()).isEmpty(); }));

    auto owner = CopyText(QStringLiteral("first again"));
    ASSERT_TRUE(Soon([&] { return Clips().size() == 1u; }));
    EXPECT_EQ(Clips()[0].id, 1);
}

// A BMP file as the program stores images: 32 bits per pixel, bottom row first.
QByteArray Bmp32(int width, int height) {
    QByteArray bmp;
    const auto put = [&bmp](quint32 value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            bmp.append(char((value >> (8 * i)) & 0xff));
    };
    const quint32 pixels = quint32(width * height * 4);
    bmp.append("BM");
    put(54 + pixels, 4);
    put(0, 4);
    put(54, 4);
    put(40, 4);
    put(quint32(width), 4);
    put(quint32(height), 4);
    put(1, 2);
    put(32, 2);
    put(0, 4);
    put(pixels, 4);
    put(2835, 4);  // pixels per metre, as the program writes them
    put(2835, 4);
    put(0, 4);
    put(0, 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            bmp.append(char(x * 40));
            bmp.append(char(y * 60));
            bmp.append(char(x * y * 7 + 3));
            bmp.append('\0');
        }
    return bmp;
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

TEST_F(ClipCommandsE2E, ExportedFilesHoldTheClipsByteForByte) {
    const QByteArray bmp = Bmp32(5, 3);
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(database()).constData(), &db), SQLITE_OK);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db,
                           "insert into ClipsData (DataFormat, Title, Size, Content) "
                           "values (2, 'picture', ?1, ?2)",
                           -1, &s, nullptr);
        sqlite3_bind_int(s, 1, int(bmp.size()));
        sqlite3_bind_blob(s, 2, bmp.constData(), int(bmp.size()), SQLITE_STATIC);
        EXPECT_EQ(sqlite3_step(s), SQLITE_DONE);
        sqlite3_finalize(s);
        sqlite3_close(db);
    }
    Exec(database(), QStringLiteral("insert into ClipsData (DataFormat, Title, Content) values "
                                    "(1, 'lines', 'one\nzwei\r\n셋\rend')"));
    Start();

    // The text clip (row 1) from the tool bar, named without an extension.
    ClickRow(1);
    ToolButton(3);
    ChooseFile(QStringLiteral("선택한 텍스트 클립 내보내기"),
               files.filePath(QStringLiteral("text")));
    const QString text = files.filePath(QStringLiteral("text.txt"));
    ASSERT_TRUE(Soon([&] { return QFile::exists(text); }));
    EXPECT_EQ(ReadFile(text), QStringLiteral("one\r\nzwei\r\n셋\r\nend").toUtf8());

    // The image clip (row 2) from the grid's menu, over an existing file.
    const QString picture = files.filePath(QStringLiteral("picture.bmp"));
    QFile old(picture);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an older file");
    old.close();
    GridMenu(2, 5);
    ChooseFile(QStringLiteral("선택한 이미지 클립 내보내기"), picture);
    EXPECT_TRUE(Soon([&] { return ReadFile(picture) == bmp; }));
    EXPECT_EQ(ReadFile(picture).toHex(), bmp.toHex());
    EXPECT_EQ(QDir(files.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("picture.bmp"), QStringLiteral("text.txt")}));
}

TEST_F(ClipCommandsE2E, BackupSwitchCaptureAndRestartBackOnTheProgramsDatabase) {
    Seed({QStringLiteral("a"), QStringLiteral("b")});
    Start();
    // "파일" > "데이터베이스 관리" > "데이터베이스 백업", a name without the extension.
    MainMenu(0, QStringLiteral("Down Right Return"));
    ChooseFile(QStringLiteral("데이터베이스 백업"), files.filePath(QStringLiteral("backup")));
    const QString backup = files.filePath(QStringLiteral("backup.db"));
    ASSERT_TRUE(Soon([&] { return ReadClips(backup).size() == 2u; }));

    auto owner = CopyText(QStringLiteral("only in the program's file"));
    ASSERT_TRUE(Soon([&] { return Clips().size() == 3u; }));

    // "파일" > "데이터베이스 관리" > "백업된 데이터베이스 사용".
    MainMenu(0, QStringLiteral("Down Right Down Return"));
    ChooseFile(QStringLiteral("백업한 데이터베이스 사용"), backup);
    // The newest clip of the chosen file is selected and put on the clipboard.
    EXPECT_TRUE(Soon([] { return ClipboardText() == QStringLiteral("b"); }));

    owner = CopyText(QStringLiteral("into the backup"));
    ASSERT_TRUE(Soon([&] { return ReadClips(backup).size() == 3u; }));
    EXPECT_EQ(ReadClips(backup).back().title, QStringLiteral("into the backup"));
    EXPECT_EQ(ReadClips(backup).back().id, 3);
    EXPECT_EQ(Clips().size(), 3u);

    // The copying program goes, so that the start finds nothing new on the clipboard.
    owner.reset();
    Restart();
    // Back on the program's own file: its newest clip is what the first show puts out.
    EXPECT_TRUE(
        Soon([] { return ClipboardText() == QStringLiteral("only in the program's file"); }));
    owner = CopyText(QStringLiteral("after the restart"));
    ASSERT_TRUE(Soon([&] { return Clips().size() == 4u; }));
    EXPECT_EQ(ReadClips(backup).size(), 3u);
}

TEST_F(ClipCommandsE2E, SwitchToAFileThatIsNoDatabaseReportsItAndStaysPut) {
    Seed({QStringLiteral("a")});
    const QString junk = files.filePath(QStringLiteral("junk.db"));
    QFile file(junk);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'j'));
    file.close();
    Start();
    MainMenu(0, QStringLiteral("Down Right Down Return"));
    ChooseFile(QStringLiteral("백업한 데이터베이스 사용"), junk);
    const QString report = WaitForDialog(QStringLiteral("Quillet"));
    ASSERT_FALSE(report.isEmpty()) << "no error was shown";
    TypeKeys(report, QStringLiteral("Return"));
    EXPECT_TRUE(
        Soon([&] { return FindWindows(QStringLiteral("Quillet"), run->processId()).isEmpty(); }));

    auto owner = CopyText(QStringLiteral("still the program's file"));
    ASSERT_TRUE(Soon([&] { return Clips().size() == 2u; }));
    EXPECT_EQ(ReadFile(junk), QByteArray(4096, 'j'));
}

TEST_F(ClipCommandsE2E, EmptyClipPropertiesAndSteppingThroughClips) {
    Seed({QStringLiteral("a"), QStringLiteral("b")});
    Start();
    ClickRow(2);
    Keys(QStringLiteral("Insert"));
    ASSERT_TRUE(Soon([&] { return Clips().size() == 3u; }));
    const StoredClip empty = Clips().back();
    EXPECT_EQ(empty.title, QStringLiteral("Empty Clip"));
    EXPECT_EQ(empty.source, QStringLiteral("Created by Quillet"));
    EXPECT_EQ(empty.formatList, QStringLiteral("Text By Quillet"));
    EXPECT_EQ(empty.contentType, QStringLiteral("text"));
    EXPECT_TRUE(Soon([] { return ClipboardText().isEmpty(); }));

    // "보기" > "다음 클립 선택" twice, then "이전 클립 선택": row 2, "b", on the clipboard.
    MainMenu(3, QStringLiteral("Down Return"));
    EXPECT_TRUE(Soon([] { return ClipboardText() == QStringLiteral("b"); }));
    MainMenu(3, QStringLiteral("Down Return"));
    EXPECT_TRUE(Soon([] { return ClipboardText() == QStringLiteral("a"); }));
    MainMenu(3, QStringLiteral("Return"));
    EXPECT_TRUE(Soon([] { return ClipboardText() == QStringLiteral("b"); }));

    // Rename "b" in its properties through the grid's menu.
    GridMenu(2, 0);
    const QString dialog = WaitForDialog(QStringLiteral("클립 속성"));
    ASSERT_FALSE(dialog.isEmpty());
    RunTool(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"),
                                        QStringLiteral("5"), QStringLiteral("ee")});
    TypeKeys(dialog, QStringLiteral("Escape"));
    EXPECT_TRUE(Soon([&] { return Clips()[1].title.endsWith(QStringLiteral("ee")); }));
    EXPECT_TRUE(
        Soon([&] { return FindWindows(QStringLiteral("클립 속성"), run->processId()).isEmpty(); }));
}

}  // namespace
}  // namespace quillet::e2e
