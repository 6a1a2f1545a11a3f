/*
 * Builds every window of the program on one platform and app folder, wires them together, and
 * tears them down. The main window comes first, because each dialog takes it as owner and the
 * dialogs' callbacks reach the clear-all command, screen capture, opacity and browser repaint
 * through it. Once all exist, the main window receives its dialogs, the find dialog its two
 * notices, and the "Find1" menu item opens the find dialog.
 */
#include "AppWindows.h"

#include <QAction>
#include <QCoreApplication>

#include "TAbout.h"
#include "TClearAllF.h"
#include "TExitProgram.h"
#include "TOptions.h"
#include "TQuilletMain.h"
#include "Ttransparencyf.h"
#include "browser/ClipBrowser.h"
#include "browser/ClipCommands.h"
#include "browser/TClipProperty.h"
#include "browser/THasLock.h"
#include "platform/Platform.h"
#include "screenshot/ScreenCapture.h"
#include "screenshot/TFullScreenF.h"
#include "search/TCannotfind.h"
#include "search/TFind.h"
#include "search/TSelectOneOption.h"

namespace quillet::app {

// Members are built in their declared order, which matches this list, so main and its accessors
// are valid for every later initializer; the lambdas capture this and read main only when they
// run.
AppWindows::AppWindows(platform::Platform& platform, const QString& appFolder)
    : main(std::make_unique<TQuilletMain>(platform, appFolder)),
      exitProgram(std::make_unique<TExitProgram>(main.get(), *platform.windowStyler)),
      about(std::make_unique<TAbout>(main.get(), *platform.windowStyler)),
      clearAll(std::make_unique<TClearAllF>(main.get(), *platform.windowStyler,
                                            [this] { this->main->commands().ClearAllClips(); })),
      fullScreen(std::make_unique<screenshot::TFullScreenF>(
          *platform.screenGrabber,
          [this](const QImage& region) {
              this->main->screenCapture().StoreScreenshotClip(region,
                                                              screenshot::ScreenshotKind::Region);
          })),
      options(std::make_unique<TOptions>(main.get(), *platform.windowStyler, main->settings(),
                                         main->frame(), *platform.autostart,
                                         QCoreApplication::applicationFilePath())),
      transparency(std::make_unique<Ttransparencyf>(
          main.get(), *platform.windowStyler, main->settings(),
          [this](quint8 alpha) { this->main->SetWindowOpacity(alpha); })),
      clipProperty(std::make_unique<browser::TClipProperty>(
          main.get(), *platform.windowStyler, main->store(), main->clipList(),
          [this] { this->main->browser().Repaint(); })),
      hasLock(std::make_unique<browser::THasLock>(main.get(), *platform.windowStyler)),
      find(std::make_unique<search::TFind>(main.get(), *platform.windowStyler, main->store(),
                                           main->clips(), main->browser())),
      selectOneOption(
          std::make_unique<search::TSelectOneOption>(main.get(), *platform.windowStyler)),
      cannotFind(std::make_unique<search::TCannotfind>(main.get(), *platform.windowStyler)) {
    // These calls take references to dialogs made above, so they can only run after the whole
    // initializer list.
    main->attachDialogs(*exitProgram, *about, *fullScreen);
    main->attachSettingsDialogs(*options, *transparency);
    main->attachClipDialogs(*clearAll, *clipProperty, *hasLock);
    // selectOneOption and cannotFind are built after find, so find gets them here rather than in
    // its constructor.
    find->attachNotices(*selectOneOption, *cannotFind);
    // The tool bar's find button runs this menu item.
    QObject::connect(main->menuItem(QStringLiteral("Find1")), &QAction::triggered, find.get(),
                     &search::TFind::Open);
}

// The later windows go before the main window, in reverse order: the dialogs are its children,
// and the region window stores through it.
AppWindows::~AppWindows() {
    // main is not reset here: declared first, it is destroyed last, after this body, so callbacks
    // that reach it stay valid while the others go.
    cannotFind.reset();
    selectOneOption.reset();
    find.reset();
    hasLock.reset();
    clipProperty.reset();
    transparency.reset();
    options.reset();
    fullScreen.reset();
    clearAll.reset();
    about.reset();
    exitProgram.reset();
}

}  // namespace quillet::app
