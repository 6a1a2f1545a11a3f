#include "StartUp.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include "AppWindows.h"
#include "TAlreadyRun.h"
#include "TDatabaseNotHere.h"
#include "TQuilletMain.h"
#include "platform/Platform.h"
#include "store/ClipDatabase.h"
#include "store/StoreError.h"

namespace quillet::app {

QString AppFolder() {
    // applicationDirPath follows the executable's own path, not the current directory.
    return QCoreApplication::applicationDirPath() + QLatin1Char('/');
}

RunKind ChooseRun(platform::InstanceLock& lock, const QString& appFolder) {
    if (!lock.tryAcquire(kInstanceName))
        return RunKind::AlreadyRunning;
    try {
        store::ClipDatabase check =
            store::ClipDatabase::OpenClipDatabase(appFolder + QStringLiteral("ClipsData.db"));
        check.Close();
    } catch (const store::StoreError&) {
        // A missing file and a file that cannot be opened are told apart nowhere.
        return RunKind::NoDatabase;
    }
    return RunKind::Normal;
}

int RunQuillet(platform::Platform& platform, const QString& appFolder) {
    switch (ChooseRun(*platform.instanceLock, appFolder)) {
        case RunKind::AlreadyRunning: {
            TAlreadyRun notice(*platform.windowStyler);
            notice.exec();
            return 0;
        }
        case RunKind::NoDatabase: {
            TDatabaseNotHere notice(*platform.windowStyler);
            notice.exec();
            platform.instanceLock->release();
            return 0;
        }
        case RunKind::Normal:
            break;
    }
    // The program lives in the notification area: closing its last visible window (a message
    // box while the main window is hidden, the region window, a cancelled exit question) must
    // not end it. Only the confirmed exit does.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    {
        AppWindows windows(platform, appFolder);
        // Joining the clipboard has asked for what it holds at start; that content is read as
        // soon as joining asks, and the newest clip that the first show puts on the clipboard
        // is the program's own write, never taken for it.
        windows.main->show();
        QCoreApplication::exec();
    }
    platform.instanceLock->release();
    return 0;
}

}  // namespace quillet::app
