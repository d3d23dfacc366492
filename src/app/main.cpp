#include "Application.h"
#include "Clock.h"
#include "CurrentLocale.h"
#include "Drives.h"
#include "SystemFileSystem.h"
#include "TForm1.h"

#include <QIcon>
#include <QStandardPaths>

#include <memory>

int main(int argc, char** argv)
{
    vellicot::Application app(argc, argv);
    vellicot::Application::guard([&app] {
        app.setWindowIcon(QIcon(QStringLiteral(":/images/vellicot.png")));
        vellicot::CurrentLocale::reload();
        vellicot::SystemClock clock;
        vellicot::SystemDrives drives;
        vellicot::SystemFileSystem files;
        const vellicot::Services services{vellicot::Dialogs::current(), clock, drives, files};
        const vellicot::AppFolders folders{
            QCoreApplication::applicationDirPath().toStdString(),
            QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation).toStdString()};
        auto Form1 = std::make_unique<vellicot::TForm1>(services, folders);
        Form1->show();
        QApplication::exec();
        vellicot::Application::guard([&Form1] { Form1->FormDestroy(); });
    });
    return 0;
}
