#include "TQuilletMain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSizeGrip>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

#include "AutoHide.h"
#include "CaptionBar.h"
#include "DatabaseCommands.h"
#include "HintTimingStyle.h"
#include "MainMenu.h"
#include "NotificationSound.h"
#include "QuilletApplication.h"
#include "ScreenshotHotkeys.h"
#include "ShellTargets.h"
#include "TAbout.h"
#include "TClearAllF.h"
#include "TExitProgram.h"
#include "TOptions.h"
#include "TrayIcon.h"
#include "Ttransparencyf.h"
#include "WaitPumpingMessages.h"
#include "WidgetFrame.h"
#include "WindowPlacement.h"
#include "browser/ClipBrowser.h"
#include "browser/ClipCommands.h"
#include "browser/ClipGrid.h"
#include "browser/ClipGridMenu.h"
#include "browser/ClipGridModel.h"
#include "browser/ClipPreview.h"
#include "capture/ClipboardWatcher.h"
#include "platform/Platform.h"
#include "screenshot/ScreenCapture.h"
#include "screenshot/TFullScreenF.h"
#include "ui/FileChooser.h"
#include "ui/ProgramIcon.h"
#include "ui/WindowFrame.h"

namespace quillet::app {

TQuilletMain::TQuilletMain(platform::Platform& platform, const QString& appFolder)
    // The window draws its own caption: without the window manager's frame, its outer rectangle
    // is its own, and the window manager leaves it where auto-hide puts it (makeSelfPlaced).
    : QMainWindow(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      platform_(platform),
      appFolder_(appFolder),
      clipboard_(*platform.clipboardWriter) {
    setWindowTitle(QStringLiteral("Quillet V5.0.5"));
    setWindowIcon(ui::ProgramIcon());
    setAccessibleName(windowTitle());
    sound_ = std::make_unique<NotificationSound>(*platform_.soundPlayer, settings_);
    buildLayout();
    resize(269, 678);
    // The timer runs from the creation of the window, whether it is shown, hidden or
    // transparent.
    frame_ = std::make_unique<WidgetFrame>(*this);
    autoHide_ = std::make_unique<AutoHide>(*frame_, *platform_.pointerState, settings_);
    autoHide_->watchCrossings(winId());
    try {
        FormCreate();
    } catch (const std::exception& error) {
        ReportError(error);
    }
}

TQuilletMain::~TQuilletMain() = default;

void TQuilletMain::buildCaption() {
    // The caption above the menu bar, as a window manager's frame would have it.
    auto* top = new QWidget;
    auto* column = new QVBoxLayout(top);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    caption_ = new CaptionBar(*this);
    column->addWidget(caption_);
    auto* bar = new QMenuBar;
    bar->setAccessibleName(QStringLiteral("Menu bar"));
    // The bar's own button for the menus that do not fit it makes its menu when first needed,
    // without a name; it takes a named one made in advance.
    if (auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"))) {
        more->setAccessibleName(QStringLiteral("More menus"));
        auto* moreMenu = new QMenu(bar);
        moreMenu->setAccessibleName(QStringLiteral("More menus"));
        more->setMenu(moreMenu);
    }
    column->addWidget(bar);
    setMenuWidget(top);
    menu_ = std::make_unique<MainMenu>(*bar);
    connect(caption_, &CaptionBar::minimiseClicked, this, &TQuilletMain::Minimise);
    connect(caption_, &CaptionBar::closeClicked, this, &QWidget::close);
}

void TQuilletMain::buildLayout() {
    buildCaption();
    buildToolBar();

    model_ = std::make_unique<browser::ClipGridModel>(clipList_);
    auto* tabs = new QTabWidget;
    tabs->setAccessibleName(QStringLiteral("일반"));
    grid_ = new browser::ClipGrid(clipList_, *model_);
    tabs->addTab(grid_, QStringLiteral("일반"));

    preview_ = new browser::ClipPreview;
    auto* splitter = new QSplitter(Qt::Vertical);
    splitter->setHandleWidth(10);
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(tabs);
    splitter->addWidget(preview_);
    splitter->setSizes({379, 240});
    splitter->setStretchFactor(1, 1);
    splitter->handle(1)->setAccessibleName(QStringLiteral("Divider"));
    setCentralWidget(splitter);

    // The panels are announced by the text they show, which Qt follows as it changes.
    clipCountPanel_ = new QLabel;
    clipCountPanel_->setObjectName(QStringLiteral("ClipCountPanel"));
    // At least 89 pixels, and wider when the count needs it.
    clipCountPanel_->setMinimumWidth(89);
    statusMessagePanel_ = new QLabel;
    statusMessagePanel_->setObjectName(QStringLiteral("StatusMessagePanel"));
    statusBar()->setFixedHeight(21);
    statusBar()->setSizeGripEnabled(true);
    statusBar()->addWidget(clipCountPanel_);
    statusBar()->addWidget(statusMessagePanel_, 1);
    if (auto* grip = statusBar()->findChild<QSizeGrip*>())
        grip->setAccessibleName(QStringLiteral("Resize window"));

    browser_ = new browser::ClipBrowser(
        store_, clipList_, *model_, *grid_, *preview_, clipboard_, &app::WaitPumpingMessages,
        [this](const QString& text) { clipCountPanel_->setText(text); }, this);
    capture::CaptureSink& sink = *this;
    capture_ = std::make_unique<capture::ClipCapture>(store_, clipboard_, sink,
                                                      settings_.EnableText, settings_.EnableImage);
    watcher_ = std::make_unique<capture::ClipboardWatcher>(
        *platform_.clipboardChanges, *capture_, sink, settings_.EnableText, settings_.EnableImage);
    screenCapture_ = std::make_unique<screenshot::ScreenCapture>(store_, *platform_.screenGrabber,
                                                                 clipboard_, sink, *capture_);
    const auto chooseFile = [this](const ui::FileChooser& chooser) { return chooser.choose(this); };
    const auto playSound = [this](const QString& fileName) { PlayNotificationSound(fileName); };
    commands_ = new browser::ClipCommands(
        store_, clipList_, *browser_, *preview_, clipboard_,
        {[this](const QString& text) { capture_->setLastClipText(text); }, playSound,
         [this](const QString& text) { ShowStatusMessage(text); },
         [this](const QString& text) { clipCountPanel_->setText(text); }},
        chooseFile, this);
    databaseCommands_ =
        std::make_unique<DatabaseCommands>(store_, *commands_, playSound, chooseFile);
    // The keys run the very commands of the menu items.
    hotkeys_ = std::make_unique<ScreenshotHotkeys>(
        *platform_.globalHotkeys, [this] { menuItem(QStringLiteral("FullScreen1"))->trigger(); },
        [this] { menuItem(QStringLiteral("Region1"))->trigger(); });
    trayIcon_ = new TrayIcon(*platform_.notificationArea, this);
    connectMenu();
    connectClipCommands();
    connectTray();
}

void TQuilletMain::buildToolBar() {
    QToolBar* bar = addToolBar(QStringLiteral("Tools"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setIconSize(QSize(16, 16));
    bar->setAccessibleName(QStringLiteral("Tools"));
    const auto icon = [this](const char* themeName, QStyle::StandardPixmap fallback) {
        return QIcon::fromTheme(QLatin1String(themeName), style()->standardIcon(fallback));
    };
    const struct {
        const char16_t* tip;
        const char* item;
        const char* theme;
        QStyle::StandardPixmap fallback;
    } buttons[] = {
        {u"빈 클립 생성", "CreateEmptyClip1", "document-new", QStyle::SP_FileIcon},
        {u"선택한 클립 삭제", "DeleteSelectedClips1", "edit-delete", QStyle::SP_TrashIcon},
        {u"찾기 (검색)", "Find1", "edit-find", QStyle::SP_FileDialogContentsView},
        {u"선택한 클립 내보내기", "ExportClip1", "document-save-as", QStyle::SP_DialogSaveButton},
    };
    for (const auto& b : buttons) {
        // Each button runs the very handler of the menu item it stands for.
        QAction* item = menuItem(QLatin1String(b.item));
        QAction* action = bar->addAction(icon(b.theme, b.fallback), QString());
        action->setToolTip(QString::fromUtf16(b.tip));
        connect(action, &QAction::triggered, item, &QAction::trigger);
        bar->widgetForAction(action)->setAccessibleName(action->toolTip());
    }
    auto* capture = new QToolButton(bar);
    capture->setIcon(icon("camera-photo", QStyle::SP_ComputerIcon));
    capture->setToolTip(QStringLiteral("이미지 캡처"));
    capture->setAccessibleName(capture->toolTip());
    capture->setPopupMode(QToolButton::InstantPopup);
    auto* captureMenu = new QMenu(capture);
    captureMenu->setAccessibleName(capture->toolTip());
    connect(captureMenu->addAction(QStringLiteral("전체 화면    Ctrl+Alt+F")), &QAction::triggered,
            menuItem(QStringLiteral("FullScreen1")), &QAction::trigger);
    connect(captureMenu->addAction(QStringLiteral("범위           Ctrl+Alt+D")),
            &QAction::triggered, menuItem(QStringLiteral("Region1")), &QAction::trigger);
    capture->setMenu(captureMenu);
    bar->addWidget(capture);
    // The button that shows the buttons that do not fit the bar.
    if (auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
        more->setAccessibleName(QStringLiteral("More tools"));
}

MainWindowFrame& TQuilletMain::frame() const {
    return *frame_;
}

QAction* TQuilletMain::menuItem(const QString& name) const {
    return menu_->item(name);
}

void TQuilletMain::connectMenu() {
    connect(menuItem(QStringLiteral("ExitProgram1")), &QAction::triggered, this, &QWidget::close);
    connect(menuItem(QStringLiteral("HelpDocument1")), &QAction::triggered, this,
            [this] { OpenHelpDocument(appFolder_); });
    connect(menuItem(QStringLiteral("Website1")), &QAction::triggered, this, &OpenWebsite);
    connect(menuItem(QStringLiteral("EmailUs1")), &QAction::triggered, this, &OpenEmailUs);
    connect(menuItem(QStringLiteral("About1")), &QAction::triggered, this, [this] {
        if (about_)
            about_->exec();
    });
    connect(menuItem(QStringLiteral("Options1")), &QAction::triggered, this, [this] {
        // Edges switched on while the window sits at one of them must be looked at.
        if (options_ && options_->exec() == QDialog::Accepted)
            autoHide_->wake();
    });
    connect(menuItem(QStringLiteral("ChangeProgramsTransparency1")), &QAction::triggered, this,
            [this] {
                if (transparency_)
                    transparency_->exec();
            });
    connect(menuItem(QStringLiteral("FullScreen1")), &QAction::triggered, this,
            [this] { screenCapture_->FullScreen1Click(); });
    connect(menuItem(QStringLiteral("Region1")), &QAction::triggered, this, [this] {
        if (regionWindow_)
            regionWindow_->Region1Click();
    });
    QAction* stop = menuItem(QStringLiteral("StopCapturing1"));
    connect(stop, &QAction::triggered, this,
            [this, stop] { watcher_->StopCapturing1Click(*stop); });
    // A checkable item has flipped its mark already when it reports the click.
    QAction* text = menuItem(QStringLiteral("Text1"));
    text->setCheckable(true);
    connect(text, &QAction::triggered, this,
            [this, text](bool checked) { watcher_->Text1Click(*text, !checked); });
    QAction* image = menuItem(QStringLiteral("Image1"));
    image->setCheckable(true);
    connect(image, &QAction::triggered, this,
            [this, image](bool checked) { watcher_->Image1Click(*image, !checked); });
}

void TQuilletMain::connectClipCommands() {
    const auto runs = [this](const char* item, auto handler) {
        connect(menuItem(QLatin1String(item)), &QAction::triggered, this,
                ErrorsThroughEventLoop(handler));
    };
    runs("SaveCurrent1", [this] { databaseCommands_->BackupDatabase(); });
    runs("LoadFromSavedDatabase1", [this] { databaseCommands_->UseBackedUpDatabase(); });
    runs("ClipProperties2", [this] { commands_->ClipProperties2Click(); });
    runs("LockSelectedClips2", [this] { commands_->LockSelectedClips2Click(); });
    runs("UnlockSelectedClips1", [this] { commands_->UnlockSelectedClips1Click(); });
    runs("DeleteSelectedClips1", [this] { commands_->DeleteSelectedClips1Click(); });
    runs("DeleteAllClips1", [this] {
        if (clearAll_)
            clearAll_->exec();
    });
    runs("CreateEmptyClip1", [this] { commands_->CreateEmptyClip1Click(); });
    runs("ExportClip1", [this] { commands_->ExportClip1Click(); });
    runs("SelectPreviousClip1", [this] { commands_->SelectPreviousClip1Click(); });
    runs("SelectNextClip1", [this] { commands_->SelectNextClip1Click(); });

    // The grid's menu items and keys run the very handlers of the main menu's items.
    const browser::ClipGridMenu& gridMenu = grid_->contextMenu();
    const auto same = [this, &gridMenu](const char* gridItem, const char* mainItem) {
        connect(gridMenu.item(QLatin1String(gridItem)), &QAction::triggered,
                menuItem(QLatin1String(mainItem)), &QAction::trigger);
    };
    same("ClipProperties1", "ClipProperties2");
    same("LockSelectedClips1", "LockSelectedClips2");
    same("LockSelectedClip1", "UnlockSelectedClips1");
    same("MenuItem1", "DeleteSelectedClips1");
    same("ClearAllClips1", "DeleteAllClips1");
    same("ExportSelectedClip1", "ExportClip1");
    same("MenuItem3", "SelectPreviousClip1");
    same("MenuItem4", "SelectNextClip1");
    connect(grid_, &browser::ClipGrid::deletePressed,
            menuItem(QStringLiteral("DeleteSelectedClips1")), &QAction::trigger);
    connect(grid_, &browser::ClipGrid::insertPressed, menuItem(QStringLiteral("CreateEmptyClip1")),
            &QAction::trigger);
}

void TQuilletMain::connectTray() {
    const auto runs = [this](const char* trayItem, const char* menuItemName) {
        connect(trayIcon_->item(QLatin1String(trayItem)), &QAction::triggered,
                menuItem(QLatin1String(menuItemName)), &QAction::trigger);
    };
    runs("CaptureFullScreenCtrlAltF1", "FullScreen1");
    runs("CaptureRegionCtrlAltZ1", "Region1");
    runs("Options2", "Options1");
    // The tray's stop/start item keeps a caption of its own.
    QAction* stop = trayIcon_->item(QStringLiteral("Option2"));
    connect(stop, &QAction::triggered, this,
            [this, stop] { watcher_->StopCapturing1Click(*stop); });
    connect(trayIcon_->item(QStringLiteral("Quit2")), &QAction::triggered, this, &QWidget::close);
    connect(trayIcon_, &TrayIcon::clicked, this, &TQuilletMain::TrayIcon1Click);
    // A notification area that goes away takes the way back with it: a window hidden there, or
    // started invisible, comes back at once.
    connect(trayIcon_, &TrayIcon::availabilityChanged, this, [this] {
        if (!trayIcon_->available() && (isHidden() || transparent_))
            TrayIcon1Click();
    });
}

void TQuilletMain::attachDialogs(TExitProgram& exitProgram, TAbout& about,
                                 screenshot::TFullScreenF& regionWindow) {
    exitProgram_ = &exitProgram;
    about_ = &about;
    regionWindow_ = &regionWindow;
}

void TQuilletMain::attachSettingsDialogs(TOptions& options, Ttransparencyf& transparency) {
    options_ = &options;
    transparency_ = &transparency;
}

void TQuilletMain::attachClipDialogs(TClearAllF& clearAll, browser::TClipProperty& properties,
                                     browser::THasLock& hasLock) {
    clearAll_ = &clearAll;
    commands_->attachDialogs(properties, hasLock);
}

void TQuilletMain::FormCreate() {
    if (!qobject_cast<HintTimingStyle*>(QApplication::style()))
        QApplication::setStyle(new HintTimingStyle);
    hotkeys_->Register();
    settings_ = ReadSettings(appFolder_ + QStringLiteral("options.ini"));
    store_.Open(appFolder_ + QStringLiteral("ClipsData.db"));
    clipList_.Fill(store_.database());
    if (!clipList_.isEmpty()) {
        const store::ClipRow& newest = clipList_.at(clipList_.count() - 1);
        const store::ClipContent content =
            store_.database().ReadClipContent(newest.ID, newest.DataFormat);
        if (newest.DataFormat == store::kTextClip)
            capture_->setLastClipText(content.text);
    }
    browser_->Repaint();
    watcher_->JoinViewerChain();
}

void TQuilletMain::SetWindowOpacity(quint8 alpha) {
    platform_.windowStyler->setOpacity(winId(), alpha);
}

void TQuilletMain::ShowStatusMessage(const QString& text) {
    statusMessagePanel_->setText(text);
}

void TQuilletMain::PlayNotificationSound(const QString& fileName) {
    sound_->play(fileName);
}

void TQuilletMain::WaitPumpingMessages(int ms) {
    app::WaitPumpingMessages(ms);
}

void TQuilletMain::ClearPreviewReadOnly() {
    preview_->setReadOnly(false);
}

void TQuilletMain::AppendClip(store::ClipRow row) {
    const qint64 id = row.ID;
    clipList_.Append(std::move(row));
    Q_EMIT clipAppended(id);
}

void TQuilletMain::Repaint() {
    browser_->Repaint();
}

void TQuilletMain::SelectNewestClip() {
    browser_->SelectNewestClip();
}

void TQuilletMain::ClearShowWithoutCopy() {
    browser_->ShowWithoutCopy = false;
}

void TQuilletMain::showEvent(QShowEvent* event) {
    // No taskbar or pager entry: the window manager reads the marks when it maps the window, and
    // may drop them when the window is hidden, so each show sets them.
    platform_.windowStyler->makeToolWindow(winId());
    platform_.windowStyler->makeSelfPlaced(winId());
    QMainWindow::showEvent(event);
    FormShow();
}

void TQuilletMain::FormShow() {
    // Cleared before anything can fail: a first show that ended in an error is not run again by
    // a later show (the tray click), which would move the window back and put the then selected
    // clip on the clipboard behind the user's back.
    const bool first = std::exchange(FirstShow, false);
    if (first) {
        // The stored position is the frame's corner, as the shut-down saved it; the window's
        // size counts its frame too.
        ui::WindowFrame frame(*this, *platform_.windowStyler);
        const QSize screen = QGuiApplication::primaryScreen()->size();
        const QSize outer = frame.size();
        const WindowPosition position =
            FirstShowPosition(settings_.FirstUse, {settings_.PositionX, settings_.PositionY},
                              {screen.width(), screen.height()}, {outer.width(), outer.height()});
        settings_.PositionX = position.X;
        settings_.PositionY = position.Y;
        SetWindowOpacity(OpacityOf(settings_.TransparentValue));
        frame.moveTo({position.X, position.Y});
    }
    menuItem(QStringLiteral("Text1"))->setChecked(settings_.EnableText);
    menuItem(QStringLiteral("Image1"))->setChecked(settings_.EnableImage);
    // Invisible only while the tray icon can bring it back: on a desktop without a notification
    // area the window would be lost.
    if (settings_.SetMinimized && first && trayIcon_->available()) {
        SetWindowOpacity(0);
        transparent_ = true;
    }
    // Last, as it reads the store and may fail: the window is placed and marked all the same.
    if (first)
        browser_->bsSkinStringGrid1Click();
}

void TQuilletMain::TrayIcon1Click() {
    ui::WindowFrame frame(*this, *platform_.windowStyler);
    const QSize screen = QGuiApplication::primaryScreen()->size();
    const QSize outer = frame.size();
    const WindowPosition position =
        TrayClickPosition({frame.topLeft().x(), frame.topLeft().y()},
                          {screen.width(), screen.height()}, {outer.width(), outer.height()});
    frame.moveTo({position.X, position.Y});
    SetWindowOpacity(OpacityOf(settings_.TransparentValue));
    transparent_ = false;
    show();
    raise();
    activateWindow();
}

void TQuilletMain::Minimise() {
    if (trayIcon_->available()) {
        hide();
        return;
    }
    // Without a notification area nothing could bring the window back: it stays.
    show();
    raise();
}

void TQuilletMain::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !isMinimized())
        return;
    // Hidden rather than iconified: the window has no taskbar entry to come back from. The state
    // goes back to normal, so that the tray click shows the window as it was.
    QTimer::singleShot(0, this, [this] {
        if (!isMinimized())
            return;
        setWindowState(windowState() & ~Qt::WindowMinimized);
        Minimise();
    });
}

void TQuilletMain::closeEvent(QCloseEvent* event) {
    if (exitProgram_)
        exitProgram_->exec();
    if (!exitProgram_ || !exitProgram_->ExitConfirmed()) {
        event->ignore();
        return;
    }
    // The frame's corner as the user sees it, the point the next start puts the frame at.
    const QPoint corner = ui::WindowFrame(*this, *platform_.windowStyler).topLeft();
    settings_.PositionX = corner.x();
    settings_.PositionY = corner.y();
    // A settings file that cannot be written is skipped, as every settings failure is: the
    // clips are safe in the database, and the run ends cleanly.
    WriteSettings(appFolder_ + QStringLiteral("options.ini"), settings_);
    hotkeys_->Release();
    store_.Close();
    watcher_->LeaveViewerChain();
    event->accept();
    QCoreApplication::quit();
}

}  // namespace quillet::app
