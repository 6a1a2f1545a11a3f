#include "XSessionTools.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace quillet::e2e {

QString RunTool(const QString& program, const QStringList& args, int timeoutMs) {
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

QStringList FindWindows(const QString& title, qint64 pid) {
    QStringList args{QStringLiteral("search"), QStringLiteral("--all"),
                     QStringLiteral("--onlyvisible")};
    if (pid != 0)
        args << QStringLiteral("--pid") << QString::number(pid);
    args << QStringLiteral("--name")
         << QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$');
    return RunTool(QStringLiteral("xdotool"), args).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString WaitForWindow(const QString& title, qint64 pid, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        const QStringList found = FindWindows(title, pid);
        if (!found.isEmpty())
            return found.front();
        QThread::msleep(50);
    }
    return {};
}

QString WindowProperty(const QString& window, const QString& name) {
    return RunTool(QStringLiteral("xprop"), {QStringLiteral("-id"), window, name}).trimmed();
}

QRect FrameRect(const QString& window) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    QRect rect;
    if (!xcb_connection_has_error(c)) {
        const auto win = xcb_window_t(window.toULong());
        auto* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, win), nullptr);
        if (geometry) {
            auto* origin = xcb_translate_coordinates_reply(
                c, xcb_translate_coordinates(c, win, geometry->root, 0, 0), nullptr);
            if (origin) {
                rect = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
                std::free(origin);
            }
            std::free(geometry);
        }
        const char name[] = "_NET_FRAME_EXTENTS";
        auto* atom = xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, uint16_t(sizeof name - 1), name), nullptr);
        if (atom && rect.isValid()) {
            auto* extents = xcb_get_property_reply(
                c, xcb_get_property(c, 0, win, atom->atom, XCB_ATOM_CARDINAL, 0, 4), nullptr);
            if (extents && xcb_get_property_value_length(extents) == 16) {
                const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(extents));
                rect.adjust(-int(v[0]), -int(v[2]), int(v[1]), int(v[3]));
            }
            std::free(extents);
        }
        std::free(atom);
    }
    xcb_disconnect(c);
    return rect;
}

void Minimise(const QString& window) {
    // The caption's own button, left of "닫기" at the top right: the window manager leaves the
    // minimising of a window it does not frame to the program.
    ClickAt(window, {FrameRect(window).width() - 34, 11});
}

TrayHost::TrayHost() {
    process_.start(QStringLiteral("trayer"),
                   {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                    QStringLiteral("right"), QStringLiteral("--widthtype"),
                    QStringLiteral("request"), QStringLiteral("--height"), QStringLiteral("32")});
    process_.waitForStarted();
}

TrayHost::~TrayHost() {
    stop();
}

void TrayHost::stop() {
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.terminate();
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished();
    }
}

QStringList TrayIconWindows(qint64 pid) {
    // Their title is set only as the UTF-8 name, which xdotool's search by name does not read.
    QStringList found;
    const QStringList all =
        RunTool(QStringLiteral("xdotool"),
                {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                 QStringLiteral("--pid"), QString::number(pid), QStringLiteral("--name"),
                 QStringLiteral(".*")})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& w : all)
        if (RunTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), w}).trimmed() ==
            QStringLiteral("Quillet"))
            found << w;
    return found;
}

void ClickOn(const QString& window, const QString& button) {
    RunTool(QStringLiteral("xdotool"),
            {QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("8"),
             QStringLiteral("8"), QStringLiteral("click"), button});
}

void MovePointer(QPoint at) {
    RunTool(QStringLiteral("xdotool"),
            {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
}

void ClickAt(const QString& window, QPoint at) {
    RunTool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--window"),
                                        window, QString::number(at.x()), QString::number(at.y()),
                                        QStringLiteral("click"), QStringLiteral("1")});
}

QString ClipboardSoon(const QString& expected, int timeoutMs) {
    QString text;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        text = RunTool(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"),
                                                 QStringLiteral("clipboard")});
        if (text == expected)
            break;
        QThread::msleep(50);
    }
    return text;
}

void TypeKeys(const QString& window, const QString& keys) {
    RunTool(QStringLiteral("xdotool"),
            {QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
    RunTool(QStringLiteral("xdotool"),
            QStringList{QStringLiteral("key")} + keys.split(QLatin1Char(' ')));
}

void AskToClose(const QString& window) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return;
    }
    const auto atom = [c](const char* name) {
        auto* reply = xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return result;
    };
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = xcb_window_t(window.toULong());
    message.type = atom("WM_PROTOCOLS");
    message.data.data32[0] = atom("WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    // Checked, so that the server has delivered the message before the connection goes: a
    // message flushed just before the disconnect was lost now and then.
    std::free(
        xcb_request_check(c, xcb_send_event_checked(c, 0, message.window, XCB_EVENT_MASK_NO_EVENT,
                                                    reinterpret_cast<const char*>(&message))));
    xcb_disconnect(c);
}

bool ExitConfirmed(QProcess& process, const QString& mainWindow) {
    AskToClose(mainWindow);
    const QString dialog =
        WaitForWindow(QStringLiteral("프로그램 종료?"), process.processId(), 10000);
    if (dialog.isEmpty())
        return false;
    // The focus starts on "취소"; "확인" is the button before it.
    TypeKeys(dialog, QStringLiteral("shift+Tab space"));
    return process.waitForFinished(10000);
}

namespace {

// QTemporaryDir's own template, in `parent`.
QString TemplateIn(const QString& parent) {
    return (parent.isEmpty() ? QDir::tempPath() : parent) + QStringLiteral("/") +
           QCoreApplication::applicationName() + QStringLiteral("-XXXXXX");
}

}  // namespace

ProgramFolder::ProgramFolder(const QString& parent) : folder_(TemplateIn(parent)) {
    QFile::setPermissions(runtime_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QDir dist(QStringLiteral(QUILLET_DIST));
    for (const QString& name : {QStringLiteral("quillet"), QStringLiteral("ClipsData.db")}) {
        QFile::copy(dist.filePath(name), folder_.filePath(name));
    }
    QFile::setPermissions(folder_.filePath(QStringLiteral("quillet")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

std::unique_ptr<QProcess> ProgramFolder::start(const QString& workingDir,
                                               const QProcessEnvironment& changes,
                                               const std::function<void()>& childSetup) const {
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config_.path());
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(changes);
    // Built with the sanitizers, the program writes its reports where the test looks for them
    // afterwards: a fault in the program would otherwise pass unseen.
    const QString reports = qEnvironmentVariable("QUILLET_SANITIZER_LOGS");
    if (!reports.isEmpty()) {
        QDir().mkpath(reports);
        for (const char* tool : {"ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
            const QString name = QString::fromLatin1(tool);
            const QString options = env.value(name);
            env.insert(name, (options.isEmpty() ? QString() : options + u':') +
                                 QStringLiteral("log_path=") + reports +
                                 QStringLiteral("/quillet"));
        }
    }
    process->setProcessEnvironment(env);
    if (childSetup)
        process->setChildProcessModifier(childSetup);
    process->setWorkingDirectory(workingDir);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start(file(QStringLiteral("quillet")), {});
    process->waitForStarted();
    return process;
}

}  // namespace quillet::e2e
