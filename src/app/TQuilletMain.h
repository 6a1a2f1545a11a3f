#pragma once

#include <QMainWindow>

#include <memory>
#include <optional>

#include "Settings.h"
#include "browser/ClipList.h"
#include "capture/ClipCapture.h"
#include "capture/ClipboardWriter.h"
#include "store/ClipStore.h"

class QLabel;
class QToolButton;

namespace quillet::platform {
struct Platform;
}
namespace quillet::capture {
class ClipboardWatcher;
}
namespace quillet::screenshot {
class ScreenCapture;
class TFullScreenF;
}  // namespace quillet::screenshot
namespace quillet::browser {
class ClipBrowser;
class ClipCommands;
class ClipGrid;
class ClipGridModel;
class ClipPreview;
class TClipProperty;
class THasLock;
}  // namespace quillet::browser

namespace quillet::app {

class AutoHide;
class CaptionBar;
class DatabaseCommands;
class MainMenu;
class MainWindowFrame;
class NotificationSound;
class ScreenshotHotkeys;
class TrayIcon;
class TAbout;
class TClearAllF;
class TExitProgram;
class TOptions;
class Ttransparencyf;
class WidgetFrame;

// The main window. It owns everything that lives for the run: the settings record, the
// database connection, the clip list and the flags; each subsystem's handlers live with the
// subsystem, and the window wires them to its menus and controls.
class TQuilletMain final : public QMainWindow, private capture::CaptureSink {
    Q_OBJECT
  public:
    // Runs the creation steps. A step that fails is reported through ReportError and the steps
    // after it are skipped; the window is made all the same.
    TQuilletMain(platform::Platform& platform, const QString& appFolder);
    ~TQuilletMain() override;

    // The dialogs made after the main window; the window uses them from then on.
    void attachDialogs(TExitProgram& exitProgram, TAbout& about,
                       screenshot::TFullScreenF& regionWindow);
    void attachSettingsDialogs(TOptions& options, Ttransparencyf& transparency);
    // The dialogs of the clip commands and of clear-all.
    void attachClipDialogs(TClearAllF& clearAll, browser::TClipProperty& properties,
                           browser::THasLock& hasLock);

    // Sets the window's opacity, 0 (invisible, still present) to 255.
    void SetWindowOpacity(quint8 alpha);
    // Shows `text` in the status bar until the next message.
    void ShowStatusMessage(const QString& text) override;
    // Plays "sound/" + `fileName` unless sounds are off.
    void PlayNotificationSound(const QString& fileName) override;

    const Settings& settings() const { return settings_; }
    // The record that the settings dialogs change.
    Settings& settings() { return settings_; }
    // The window's outer rectangle as auto-hide and the options dialog move it.
    MainWindowFrame& frame() const;
    AutoHide& autoHide() const { return *autoHide_; }
    CaptionBar& caption() const { return *caption_; }
    const browser::ClipList& clips() const { return clipList_; }
    // What the dialogs made after the window work on.
    browser::ClipList& clipList() { return clipList_; }
    const QString& LastClipText() const { return capture_->LastClipText(); }
    const capture::ClipboardWatcher& watcher() const { return *watcher_; }
    bool databaseOpen() const { return store_.isOpen(); }
    store::ClipStore& store() { return store_; }
    browser::ClipBrowser& browser() const { return *browser_; }
    browser::ClipCommands& commands() const { return *commands_; }
    DatabaseCommands& databaseCommands() const { return *databaseCommands_; }
    browser::ClipGrid& grid() const { return *grid_; }
    browser::ClipPreview& preview() const { return *preview_; }
    screenshot::ScreenCapture& screenCapture() const { return *screenCapture_; }
    QAction* menuItem(const QString& name) const;
    TrayIcon& trayIcon() const { return *trayIcon_; }

    // Brings the window back from the tray: a window at or beyond a screen edge comes 2 pixels
    // inside it, its opacity is set again, and it is shown in front.
    void TrayIcon1Click();

    // The caption's minimise: hides the window to the notification area, from where only the
    // tray icon brings it back. On a desktop without a notification area the window stays shown.
    void Minimise();

  Q_SIGNALS:
    // A new clip, stored already, has joined the list.
    void clipAppended(qint64 id);

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Minimising runs Minimise().
    void changeEvent(QEvent* event) override;

  private:
    void FormCreate();
    void FormShow();
    void buildLayout();
    void buildCaption();
    void buildToolBar();
    void connectMenu();
    void connectClipCommands();
    void connectTray();

    // What a capture asks of the window.
    void WaitPumpingMessages(int ms) override;
    void ClearPreviewReadOnly() override;
    void AppendClip(store::ClipRow row) override;
    void Repaint() override;
    void SelectNewestClip() override;
    void ClearShowWithoutCopy() override;

    platform::Platform& platform_;
    const QString appFolder_;
    Settings settings_;
    store::ClipStore store_;
    browser::ClipList clipList_;
    capture::ClipboardWriter clipboard_;
    std::unique_ptr<capture::ClipCapture> capture_;
    std::unique_ptr<capture::ClipboardWatcher> watcher_;
    std::unique_ptr<screenshot::ScreenCapture> screenCapture_;

    std::unique_ptr<ScreenshotHotkeys> hotkeys_;

    std::unique_ptr<WidgetFrame> frame_;
    std::unique_ptr<AutoHide> autoHide_;

    CaptionBar* caption_ = nullptr;
    std::unique_ptr<MainMenu> menu_;
    TrayIcon* trayIcon_ = nullptr;
    std::unique_ptr<NotificationSound> sound_;
    std::unique_ptr<browser::ClipGridModel> model_;
    browser::ClipGrid* grid_ = nullptr;
    browser::ClipPreview* preview_ = nullptr;
    browser::ClipBrowser* browser_ = nullptr;
    browser::ClipCommands* commands_ = nullptr;
    std::unique_ptr<DatabaseCommands> databaseCommands_;
    QLabel* clipCountPanel_ = nullptr;
    QLabel* statusMessagePanel_ = nullptr;

    TExitProgram* exitProgram_ = nullptr;
    TAbout* about_ = nullptr;
    screenshot::TFullScreenF* regionWindow_ = nullptr;
    TOptions* options_ = nullptr;
    Ttransparencyf* transparency_ = nullptr;
    TClearAllF* clearAll_ = nullptr;
    bool FirstShow = true;
    // Made invisible by the start-transparent setting, until the tray icon brings it back.
    bool transparent_ = false;
};

}  // namespace quillet::app
