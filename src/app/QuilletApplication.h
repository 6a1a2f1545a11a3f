#pragma once

#include <QApplication>
#include <QTimer>

#include <exception>

namespace quillet::app {

// Shows `error`'s message in a message box above every window and returns when the user has
// read it. The one place where errors that no handler caught are reported.
void ReportError(const std::exception& error);

// `handler` made fit for a connection to a widget's signal (a menu item, a button): an error it
// raises leaves it at once, as any error leaves a handler, and reaches the application's
// handler from the next turn of the event loop rather than through the widgets' own code, which
// is built without exception support and would leak what its frames hold.
template <typename Handler>
auto ErrorsThroughEventLoop(Handler handler) {
    return [handler] {
        try {
            handler();
        } catch (...) {
            QTimer::singleShot(
                0, [error = std::current_exception()] { std::rethrow_exception(error); });
        }
    };
}

// The application object. An error that escapes an event handler (a failing store operation,
// say) is reported by ReportError, the rest of that handler is skipped, and the program goes on.
class QuilletApplication final : public QApplication {
    Q_OBJECT
  public:
    QuilletApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace quillet::app
