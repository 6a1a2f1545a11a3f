// The options and transparency dialogs of the real program under X, driven from its menu with
// the keyboard; what they change is read back from the files and the window's properties.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include "StoredClips.h"
#include "XSessionTools.h"

namespace quillet::e2e {
namespace {

const QString kOptions = QStringLiteral("옵션");
const QString kTransparency = QStringLiteral("프로그램 투명도 변경");

// The main window's opacity as its property says, 0 to 255; -1 when it has none.
int Opacity(const QString& window) {
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("= (\\d+)"))
            .match(WindowProperty(window, QStringLiteral("_NET_WM_WINDOW_OPACITY")));
    return m.hasMatch() ? int(m.captured(1).toULongLong() >> 24) : -1;
}

QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class SettingsDialogsE2E : public RunningQuillet {
  protected:
    // Opens the menu "파일" (the first one, under the caption) and runs `keys` in it.
    void InFileMenu(const QString& keys) {
        ClickAt(window, {15, 32});
        QThread::msleep(300);
        RunTool(QStringLiteral("xdotool"),
                QStringList{QStringLiteral("key")} + keys.split(QLatin1Char(' ')));
    }

    QString OpenDialog(const QString& menuKeys, const QString& title) {
        InFileMenu(menuKeys);
        return WaitForWindow(title, run->processId());
    }

    bool Closes(const QString& title) {
        return WaitFor([&] { return FindWindows(title, run->processId()).isEmpty(); });
    }

    // Opens the options dialog from "파일" → "옵션".
    QString OpenOptions() { return OpenDialog(QStringLiteral("Down Down Return"), kOptions); }
    // Opens the transparency dialog from "보기" → "프로그램 투명도 변경", its last item.
    QString OpenTransparency() {
        return OpenDialog(QStringLiteral("Right Right Right Up Return"), kTransparency);
    }
};

TEST_F(SettingsDialogsE2E, OptionsWriteTheAutostartEntryAtOnceAndReachOptionsIniAtTheExit) {
    const QByteArray iniBefore = Read(program.file(QStringLiteral("options.ini")));
    ASSERT_FALSE(QFile::exists(program.autostartEntry()));

    // Confirmed without a change: autostart is on by default, and its entry is written now.
    QString dialog = OpenOptions();
    ASSERT_FALSE(dialog.isEmpty());
    // Above the main window it belongs to.
    const QStringList stacking =
        RunTool(QStringLiteral("xprop"),
                {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")})
            .section(QLatin1Char('#'), 1)
            .split(QLatin1Char(','), Qt::SkipEmptyParts);
    QStringList ids;
    for (const QString& id : stacking)
        ids << QString::number(id.trimmed().toULong(nullptr, 16));
    EXPECT_GT(ids.indexOf(dialog), ids.indexOf(window))
        << stacking.join(QLatin1Char(',')).toStdString();
    // The focus starts on "취소"; "확인" is the button before it.
    TypeKeys(dialog, QStringLiteral("shift+Tab space"));
    ASSERT_TRUE(Closes(kOptions));
    const QByteArray entry = Read(program.autostartEntry());
    EXPECT_TRUE(entry.contains(program.file(QStringLiteral("quillet")).toUtf8()))
        << entry.toStdString();

    // Autostart and the top edge switched off: the entry goes at once, the file waits.
    dialog = OpenOptions();
    ASSERT_FALSE(dialog.isEmpty());
    // From "취소" back to the sound page's box, on to "기타" and its first box, "윈도우 시작시
    // 퀼리 실행"; on to "자동 숨김", down to its third box, the top edge; then "확인".
    TypeKeys(dialog, QStringLiteral("shift+Tab shift+Tab ctrl+Tab space ctrl+Tab Tab Tab space "
                                    "Tab Tab space"));
    ASSERT_TRUE(Closes(kOptions));
    EXPECT_TRUE(WaitFor([&] { return !QFile::exists(program.autostartEntry()); }));
    EXPECT_EQ(Read(program.file(QStringLiteral("options.ini"))), iniBefore);

    ASSERT_TRUE(ExitConfirmed(*run, window));
    const QByteArray ini = Read(program.file(QStringLiteral("options.ini")));
    EXPECT_TRUE(ini.contains("RunAtWindowsStart=0\n")) << ini.toStdString();
    EXPECT_TRUE(ini.contains("Auto-Hide Top=0\n")) << ini.toStdString();
    EXPECT_TRUE(ini.contains("Auto-Hide Left=1\n")) << ini.toStdString();
    EXPECT_FALSE(QFile::exists(program.autostartEntry()));
}

TEST_F(SettingsDialogsE2E, TransparencyIsPreviewedCancelledAndConfirmedOnTheWindow) {
    ASSERT_EQ(Opacity(window), 240);

    // A key step previews at once; Esc puts the stored opacity back.
    QString dialog = OpenTransparency();
    ASSERT_FALSE(dialog.isEmpty());
    TypeKeys(dialog, QStringLiteral("Left Left"));
    EXPECT_TRUE(WaitFor([&] { return Opacity(window) == 230; })) << Opacity(window);
    TypeKeys(dialog, QStringLiteral("Escape"));
    ASSERT_TRUE(Closes(kTransparency));
    EXPECT_TRUE(WaitFor([&] { return Opacity(window) == 240; })) << Opacity(window);

    // Enter cancels too.
    dialog = OpenTransparency();
    ASSERT_FALSE(dialog.isEmpty());
    TypeKeys(dialog, QStringLiteral("Right Return"));
    ASSERT_TRUE(Closes(kTransparency));
    EXPECT_TRUE(WaitFor([&] { return Opacity(window) == 240; })) << Opacity(window);

    // The slider starts at the stored value again; "확인" (after the slider) keeps the preview.
    dialog = OpenTransparency();
    ASSERT_FALSE(dialog.isEmpty());
    TypeKeys(dialog, QStringLiteral("Left Left Left Tab space"));
    ASSERT_TRUE(Closes(kTransparency));
    EXPECT_EQ(Opacity(window), 225);

    ASSERT_TRUE(ExitConfirmed(*run, window));
    const QByteArray ini = Read(program.file(QStringLiteral("options.ini")));
    EXPECT_TRUE(ini.contains("TransparentValue=225\n")) << ini.toStdString();
}

TEST_F(SettingsDialogsE2E, ClickedMainWindowTakesTheKeyboardFocus) {
    ClickAt(window, {100, 200});
    EXPECT_TRUE(WaitFor([&] {
        return RunTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}).trimmed() ==
               window;
    }));
}

}  // namespace
}  // namespace quillet::e2e
