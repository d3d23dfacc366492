#include "Application.h"

#include "Dialogs.h"

#include <exception>

namespace vellicot {

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("vellicot"));
    setApplicationTitle(QString::fromUtf8(title));
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    bool handled = false;
    guard([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

void Application::guard(const std::function<void()>& work)
{
    try {
        work();
    } catch (const std::exception& error) {
        Dialogs::current().showError(QString::fromUtf8(error.what()));
    } catch (...) {
        Dialogs::current().showError(QStringLiteral("不明なエラーです"));
    }
}

}  // namespace vellicot
