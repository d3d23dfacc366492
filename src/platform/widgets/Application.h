#pragma once

#include "WindowDialogs.h"

#include <QApplication>

#include <functional>

namespace vellicot {

// The application object. An exception that escapes an event handler or a paint
// ends that handler and is shown in the error box; the program then goes on.
// Handlers connected to signals catch their own exceptions with guard(), so that
// none unwinds through the toolkit's frames, which would skip their clean-up;
// notify() is the net beneath everything else.
class Application : public QApplication {
    Q_OBJECT

public:
    static constexpr const char* title = "Vellicot ver.0.11";
    static constexpr const char* version = "0.11";

    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Runs work, showing any exception that escapes it in the error box.
    static void guard(const std::function<void()>& work);
    // Lets the pending events through while something slow is waited for: the
    // window paints and hears the user.
    static void letEventsMeanwhile();

private:
    WindowDialogs windowDialogs_;
};

}  // namespace vellicot
