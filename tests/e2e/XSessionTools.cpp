#include "XSessionTools.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcessEnvironment>
#include <QThread>
#include <QTimer>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <future>
#include <memory>
#include <thread>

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

namespace {

// A connection of its own for a helper's few requests: the test's Qt connection is not
// touched, and errors arrive as replies instead of ending the process.
class Connection {
  public:
    Connection() : c_(xcb_connect(nullptr, nullptr)) {}
    ~Connection() { xcb_disconnect(c_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool ok() const { return !xcb_connection_has_error(c_); }
    xcb_connection_t* get() const { return c_; }

    xcb_atom_t atom(const char* name) const {
        auto* reply = xcb_intern_atom_reply(
            c_, xcb_intern_atom(c_, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return result;
    }

  private:
    xcb_connection_t* c_;
};

struct ListedWindow {
    xcb_window_t id = 0;
    bool viewable = false;
    qint64 pid = 0;
    QByteArray wmName;     // WM_NAME
    QByteArray netWmName;  // _NET_WM_NAME

    // The title as the user sees it: the UTF-8 name, else WM_NAME.
    QByteArray title() const { return netWmName.isEmpty() ? wmName : netWmName; }
};

QByteArray PropertyBytes(xcb_connection_t* c, xcb_get_property_cookie_t cookie) {
    auto* reply = xcb_get_property_reply(c, cookie, nullptr);
    QByteArray bytes;
    if (reply)
        bytes = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)),
                           xcb_get_property_value_length(reply));
    std::free(reply);
    return bytes;
}

struct NameAtoms {
    xcb_atom_t pid, netWmName;
};

// Every window below `parent`, depth first in stacking order. A window that is destroyed while
// it is read is left out: other programs open and close windows all the time (a clipboard
// reader's window lives a few milliseconds), and xdotool's search gave up on the first such
// window, so that a window that was there was reported missing, and one that was still there
// reported gone.
void ListTree(xcb_connection_t* c, const NameAtoms& atoms, xcb_window_t parent,
              std::vector<ListedWindow>& out) {
    auto* tree = xcb_query_tree_reply(c, xcb_query_tree(c, parent), nullptr);
    if (!tree)
        return;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    const int count = xcb_query_tree_children_length(tree);
    struct Pending {
        xcb_get_window_attributes_cookie_t attributes;
        xcb_get_property_cookie_t pid, wmName, netWmName;
    };
    std::vector<Pending> pending;
    pending.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const xcb_window_t w = children[i];
        pending.push_back(
            {xcb_get_window_attributes(c, w),
             xcb_get_property(c, 0, w, atoms.pid, XCB_ATOM_CARDINAL, 0, 1),
             xcb_get_property(c, 0, w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
             xcb_get_property(c, 0, w, atoms.netWmName, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024)});
    }
    std::vector<xcb_window_t> alive;
    for (int i = 0; i < count; ++i) {
        ListedWindow listed;
        listed.id = children[i];
        auto* attributes =
            xcb_get_window_attributes_reply(c, pending[size_t(i)].attributes, nullptr);
        const QByteArray pid = PropertyBytes(c, pending[size_t(i)].pid);
        listed.wmName = PropertyBytes(c, pending[size_t(i)].wmName);
        listed.netWmName = PropertyBytes(c, pending[size_t(i)].netWmName);
        if (!attributes)
            continue;
        listed.viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(attributes);
        if (pid.size() == 4)
            listed.pid = *reinterpret_cast<const quint32*>(pid.constData());
        out.push_back(listed);
        alive.push_back(listed.id);
    }
    std::free(tree);
    for (xcb_window_t w : alive)
        ListTree(c, atoms, w, out);
}

// The windows of process `pid` (every process's when 0).
std::vector<ListedWindow> ListWindows(qint64 pid, bool onlyVisible) {
    std::vector<ListedWindow> all;
    Connection x;
    if (!x.ok())
        return all;
    const NameAtoms atoms{x.atom("_NET_WM_PID"), x.atom("_NET_WM_NAME")};
    ListTree(x.get(), atoms, xcb_setup_roots_iterator(xcb_get_setup(x.get())).data->root, all);
    std::erase_if(all, [&](const ListedWindow& w) {
        return (pid != 0 && w.pid != pid) || (onlyVisible && !w.viewable);
    });
    return all;
}

}  // namespace

QStringList FindWindows(const QString& title, qint64 pid) {
    // As xdotool's search by name does, only windows with a WM_NAME count. Its text is
    // compound text for most titles that are not Latin-1, and the same as the UTF-8 name.
    const QByteArray name = title.toUtf8();
    QStringList found;
    for (const ListedWindow& w : ListWindows(pid, true))
        if (!w.wmName.isEmpty() && w.title() == name)
            found << QString::number(w.id);
    return found;
}

QString DescribeProgram(const QProcess& process) {
    if (process.state() != QProcess::Running)
        return QStringLiteral("The program has ended (exit code %1).").arg(process.exitCode());
    const qint64 pid = process.processId();
    // Read on a thread of its own, so that a display that has stopped answering is reported
    // instead of holding the test up.
    auto promise = std::make_shared<std::promise<QString>>();
    std::future<QString> windows = promise->get_future();
    std::thread([promise, pid] {
        QString listed = QStringLiteral("The program's windows:\n");
        for (const ListedWindow& w : ListWindows(pid, false))
            listed += QStringLiteral("  %1 %2 \"%3\"\n")
                          .arg(w.id)
                          .arg(w.viewable ? QStringLiteral("shown") : QStringLiteral("hidden"))
                          .arg(QString::fromUtf8(w.title()));
        promise->set_value(listed);
    }).detach();
    QString text = windows.wait_for(std::chrono::seconds(5)) == std::future_status::ready
                       ? windows.get()
                       : QStringLiteral("The display did not answer within 5 s.\n");
    // Where each of its threads is, to tell a program that waits from one that is stuck.
    text += RunTool(QStringLiteral("gdb"),
                    {QStringLiteral("-p"), QString::number(pid), QStringLiteral("-batch"),
                     QStringLiteral("-ex"), QStringLiteral("thread apply all bt 25")},
                    60000);
    return text;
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
    Connection x;
    QRect rect;
    if (!x.ok())
        return rect;
    xcb_connection_t* c = x.get();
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
    if (rect.isValid()) {
        const QByteArray extents = PropertyBytes(
            c, xcb_get_property(c, 0, win, x.atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 0, 4));
        if (extents.size() == 16) {
            const auto* v = reinterpret_cast<const uint32_t*>(extents.constData());
            rect.adjust(-int(v[0]), -int(v[2]), int(v[1]), int(v[3]));
        }
    }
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
    // Their title is set only as the UTF-8 name.
    QStringList found;
    for (const ListedWindow& w : ListWindows(pid, true))
        if (w.title() == "Quillet")
            found << QString::number(w.id);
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
    Connection x;
    if (!x.ok())
        return;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = xcb_window_t(window.toULong());
    message.type = x.atom("WM_PROTOCOLS");
    message.data.data32[0] = x.atom("WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    // Checked, so that the server has delivered the message before the connection goes: a
    // message flushed just before the disconnect was lost now and then.
    std::free(xcb_request_check(
        x.get(), xcb_send_event_checked(x.get(), 0, message.window, XCB_EVENT_MASK_NO_EVENT,
                                        reinterpret_cast<const char*>(&message))));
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
