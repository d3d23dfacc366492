#include "AfterFirstPaint.h"
#include "AheadOfTheWindow.h"
#include "Application.h"
#include "BusCardEjector.h"
#include "BusHandOver.h"
#include "BusMountTracker.h"
#include "BusNotifications.h"
#include "BusProbe.h"
#include "BusSleepInhibitor.h"
#include "Clock.h"
#include "CommandLine.h"
#include "CurrentLocale.h"
#include "DesktopLanguage.h"
#include "Drives.h"
#include "LauncherEntryProgress.h"
#include "Paths.h"
#include "SettingsLocation.h"
#include "SharpPicture.h"
#include "SqliteCopyRecord.h"
#include "SystemFileSystem.h"
#include "TForm1.h"

#include <QDBusConnection>
#include <QDir>
#include <QStandardPaths>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

// A daemon that answers answers in a few milliseconds.
constexpr int startUpBusWithin = 500;  // ms

int main(int argc, char** argv)
{
    // A card that holds the process's working folder cannot be ejected: the program
    // keeps its folder as its own.
    vellicot::leaveWorkingFolder();
    // Every text, --help's and the command line's notices too, in the desktop's language.
    vellicot::DesktopLanguage language;
    vellicot::SystemFileSystem files;
    const vellicot::CommandLine line = vellicot::readCommandLine(
        std::vector<std::string>(argv + 1, argv + argc), files, vellicot::currentDirectory());
    if (line.action != vellicot::CommandLine::Action::OpenWindow) {
        const bool help = line.action == vellicot::CommandLine::Action::PrintHelp;
        std::fputs(help ? vellicot::usageText().c_str() : vellicot::versionText, stdout);
        return 0;
    }
    // None of the arguments reaches Qt, whose own options (-geometry, -reverse,
    // -style...) would change the window. On a Wayland session the window goes
    // through XWayland, where it can be put at its saved place (a Wayland client
    // cannot place its window); a session without an X server gets a native one,
    // tried first so that no failed attempt at X is printed. A platform the user
    // chose is his.
    char platformOption[] = "-platform";
    char xFirst[] = "xcb;wayland";
    char waylandFirst[] = "wayland;xcb";
    std::vector<char*> qtArguments{argv[0]};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qtArguments.insert(qtArguments.end(),
                           {platformOption, qEnvironmentVariableIsEmpty("DISPLAY") ? waylandFirst : xFirst});
    // The toolkit asks the session bus as it starts (its theme, its accessibility),
    // waiting 25 s for each answer: a bus whose daemon does not answer at once is
    // not used at all, and the window comes without it.
    if (!vellicot::busAnswers(vellicot::sessionBusAddress(), startUpBusWithin))
        ::setenv("DBUS_SESSION_BUS_ADDRESS", vellicot::noBusAddress, 1);
    int qtArgc = static_cast<int>(qtArguments.size());
    qtArguments.push_back(nullptr);
    vellicot::Application app(qtArgc, qtArguments.data());
    // Without a session bus, the bus library forks to launch one when first asked. A
    // fork while other threads allocate can leave its child stuck before it runs
    // anything (seen under AddressSanitizer): it is asked before they start.
    if (vellicot::busIsLaunched(vellicot::sessionBusAddress()))
        (void)QDBusConnection::sessionBus();
    const vellicot::AheadOfTheWindow ahead;
    language.install();
    vellicot::BusHandOver handOver;
    // A launch with a card asks an open window first; one without opens a window of
    // its own either way, and takes the name once the window has shown.
    if (!line.cardFolder.empty() && !handOver.claim() && handOver.handOver(line.cardFolder))
        return 0;
    vellicot::Application::guard([&] {
        app.setWindowIcon(vellicot::sharpPicture(QStringLiteral(":/images/vellicot.png")));
        vellicot::CurrentLocale::reload();
        vellicot::SystemClock clock;
        vellicot::SystemDrives drives;
        const vellicot::AppFolders folders{
            vellicot::executableFolder(),
            QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation).toStdString(),
            QStandardPaths::writableLocation(QStandardPaths::PicturesLocation).toStdString(),
            QDir::homePath().toStdString()};
        vellicot::SqliteCopyRecord record(vellicot::recordPathFor(
            folders.executableFolder, folders.configFolder,
            QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation).toStdString()));
        const vellicot::Services services{vellicot::Dialogs::current(), clock, drives, files, record};
        if (!line.notice.empty())
            services.dialogs.showMessage(line.notice);
        vellicot::BusNotifications notifications;
        vellicot::LauncherEntryProgress taskbar;
        vellicot::BusSleepInhibitor sleep;
        vellicot::BusMountTracker deviceNames;
        vellicot::BusCardEjector ejector;
        const vellicot::DesktopServices desktop{notifications, taskbar, sleep, deviceNames, ejector};
        auto Form1 = std::make_unique<vellicot::TForm1>(services, desktop, folders, line.cardFolder);
        handOver.receive([&Form1](const std::string& folder) {
            vellicot::Application::guard([&] { Form1->openCard(folder); });
        });
        if (line.cardFolder.empty())
            new vellicot::AfterFirstPaint(*Form1, [&handOver] { handOver.claimLater(); });
        Form1->show();
        QApplication::exec();
        handOver.receive({});
        vellicot::Application::guard([&Form1] { Form1->FormDestroy(); });
    });
    return 0;
}
