#include "Application.h"
#include "Clock.h"
#include "CurrentLocale.h"
#include "Drives.h"
#include "Paths.h"
#include "SystemFileSystem.h"
#include "TForm1.h"

#include <QIcon>
#include <QStandardPaths>

#include <memory>

int main(int, char** argv)
{
    // The program takes no arguments, and none reaches Qt, whose own options
    // (-geometry, -reverse, -style...) would change the window.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    vellicot::Application app(qtArgc, qtArgv);
    vellicot::Application::guard([&app] {
        app.setWindowIcon(QIcon(QStringLiteral(":/images/vellicot.png")));
        vellicot::CurrentLocale::reload();
        vellicot::SystemClock clock;
        vellicot::SystemDrives drives;
        vellicot::SystemFileSystem files;
        const vellicot::Services services{vellicot::Dialogs::current(), clock, drives, files};
        const vellicot::AppFolders folders{
            vellicot::executableFolder(),
            QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation).toStdString()};
        auto Form1 = std::make_unique<vellicot::TForm1>(services, folders);
        Form1->show();
        QApplication::exec();
        vellicot::Application::guard([&Form1] { Form1->FormDestroy(); });
    });
    return 0;
}
