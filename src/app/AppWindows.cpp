#include "AppWindows.h"

#include <QCoreApplication>

#include "TAbout.h"
#include "TExitProgram.h"
#include "TOptions.h"
#include "TQuilletMain.h"
#include "Ttransparencyf.h"
#include "platform/Platform.h"
#include "screenshot/ScreenCapture.h"
#include "screenshot/TFullScreenF.h"

namespace quillet::app {

AppWindows::AppWindows(platform::Platform& platform, const QString& appFolder)
    : main(std::make_unique<TQuilletMain>(platform, appFolder)),
      exitProgram(std::make_unique<TExitProgram>(main.get(), *platform.windowStyler)),
      about(std::make_unique<TAbout>(main.get(), *platform.windowStyler)),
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
          [this](quint8 alpha) { this->main->SetWindowOpacity(alpha); })) {
    main->attachDialogs(*exitProgram, *about, *fullScreen);
    main->attachSettingsDialogs(*options, *transparency);
}

// The later windows go before the main window, in reverse order: the dialogs are its children,
// and the region window stores through it.
AppWindows::~AppWindows() {
    transparency.reset();
    options.reset();
    fullScreen.reset();
    about.reset();
    exitProgram.reset();
}

}  // namespace quillet::app
