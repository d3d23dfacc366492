/*
 * Delivers Qt events inside guard, so that an exception thrown by a handler ends in an error
 * dialog instead of passing through Qt's event loop.
 */
#include "Application.h"

#include "Wording.h"

#include <exception>

namespace vellicot {

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("vellicot"));
    setApplicationTitle(title);
    Dialogs::setCurrent(&windowDialogs_);
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    // Stays false when the handler throws, which reports the event as not handled.
    bool handled = false;
    guard([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

void Application::letEventsMeanwhile()
{
    // Handlers run before this returns, so the caller's state may have changed by then.
    QCoreApplication::processEvents();
}

void Application::guard(const std::function<void()>& work)
{
    try {
        work();
    } catch (const std::exception& error) {
        Dialogs::current().showError(error.what());
    } catch (...) {
        Dialogs::current().showError(vellicot::translate("Application", "不明なエラーです"));
    }
}

}  // namespace vellicot
