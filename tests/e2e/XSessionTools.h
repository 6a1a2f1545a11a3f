#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

// Helpers for tests that drive the real program under X: other programs run as X clients, the
// program folder is a private copy of the built one.
namespace quillet::e2e {

// Runs `program` with `args` and returns its standard output; empty when it fails or takes
// longer than `timeoutMs`.
QString RunTool(const QString& program, const QStringList& args, int timeoutMs = 5000);

// Runs the event loop until `done` or `timeoutMs` has passed; returns `done()`.
bool WaitFor(const std::function<bool()>& done, int timeoutMs = 5000);

// Ids of the visible windows that have a WM_NAME and whose title is exactly `title`, of
// process `pid` when not 0.
QStringList FindWindows(const QString& title, qint64 pid = 0);

// What a failed wait for one of the program's windows needs to be understood: whether the
// program still runs, its windows, shown or not, and where each of its threads is.
QString DescribeProgram(const QProcess& process);

// Waits until FindWindows finds one; returns its id, or empty after `timeoutMs`.
QString WaitForWindow(const QString& title, qint64 pid = 0, int timeoutMs = 10000);

// The value of window property `name` as xprop prints it.
QString WindowProperty(const QString& window, const QString& name);

// The outer rectangle of `window` as the user sees it: with the window manager's frame
// (_NET_FRAME_EXTENTS) around it when it has one. Empty when the window cannot be read.
QRect FrameRect(const QString& window);

// Minimises `window` as the caption's minimise button does.
void Minimise(const QString& window);

// A notification area (trayer at the top right corner of the screen) for the program's icon,
// ended with this object.
class TrayHost {
  public:
    TrayHost();
    ~TrayHost();
    bool running() const { return process_.state() == QProcess::Running; }
    // Ends the host as its user would quit it.
    void stop();

  private:
    QProcess process_;
};

// The program's visible tray icon windows (the icon, and its menu while open), titled after the
// icon's tooltip, of process `pid`.
QStringList TrayIconWindows(qint64 pid);

// Clicks `button` ("1" left, "3" right) into `window`.
void ClickOn(const QString& window, const QString& button);

// Moves the pointer to the screen point `at` through the server, as the mouse would.
void MovePointer(QPoint at);

// Clicks the left button at `at` in `window`'s own coordinates, as the mouse would.
void ClickAt(const QString& window, QPoint at);

// What another program reads from the clipboard, once it equals `expected` or as it is after
// `timeoutMs`.
QString ClipboardSoon(const QString& expected, int timeoutMs = 5000);

// Gives `window` the focus and types `keys` (xdotool key names, separated by spaces) into it.
// The keys go through the server as real key strokes: sent straight to the window instead, a
// release that arrives after the window closed on the press would leave the key held down.
void TypeKeys(const QString& window, const QString& keys);

// Asks `window` to close, as the window manager's close button does (WM_DELETE_WINDOW).
void AskToClose(const QString& window);

// Asks the program's main window to close and confirms the exit dialog on its "확인" button;
// true when the process then ended.
bool ExitConfirmed(QProcess& process, const QString& mainWindow);

// A copy of the built program folder in a temporary folder, a separate runtime folder for the
// instance lock, so that tests never meet each other's instances, and a configuration folder of
// its own ($XDG_CONFIG_HOME), where the autostart entry goes.
class ProgramFolder {
  public:
    // The copy is made in `parent`, or in the system's temporary folder when empty.
    explicit ProgramFolder(const QString& parent = {});

    QString path() const { return folder_.path(); }
    QString file(const QString& name) const { return folder_.filePath(name); }
    QString runtimeDir() const { return runtime_.path(); }
    // Where the program's autostart entry is, when it has one.
    QString autostartEntry() const {
        return config_.filePath(QStringLiteral("autostart/quillet.desktop"));
    }

    // Starts the program with the current directory `workingDir` (a folder that holds no
    // database of its own), with the variables of `changes` set in its environment and
    // `childSetup` run in the new process before the program is started. The process ends when
    // the returned object is destroyed. When $QUILLET_SANITIZER_LOGS names a folder, a program
    // built with the sanitizers writes its reports there.
    std::unique_ptr<QProcess> start(const QString& workingDir,
                                    const QProcessEnvironment& changes = {},
                                    const std::function<void()>& childSetup = {}) const;

  private:
    QTemporaryDir folder_;
    QTemporaryDir runtime_;
    QTemporaryDir config_;
};

}  // namespace quillet::e2e
