// Starts the real program's window and a bare Qt 6 window with the same widgets (a
// program of its own that links Qt Widgets alone, as the libraries a program loads
// are part of its start), each in a process of its own on the offscreen platform,
// timed from its start until its first paint has been flushed (what follows, as the
// name on the bus asked for, is not start-up); 11 rounds or more, each side first in
// turn. Prints the medians, those to the process's end too, and
// `start-up vs bare Qt window: R`.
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
#include "CurrentLocale.h"
#include "DesktopLanguage.h"
#include "Drives.h"
#include "FirstPaint.h"
#include "LauncherEntryProgress.h"
#include "Paths.h"
#include "SettingsLocation.h"
#include "SharpPicture.h"
#include "SqliteCopyRecord.h"
#include "SystemFileSystem.h"
#include "TForm1.h"

#include <QDBusConnection>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// As main() does: the session bus probed, the fonts found ahead,
// the window's icon set.
int showProgram(int argc, char** argv)
{
    vellicot::leaveWorkingFolder();
    vellicot::DesktopLanguage language;
    if (!vellicot::busAnswers(vellicot::sessionBusAddress(), 500))
        ::setenv("DBUS_SESSION_BUS_ADDRESS", vellicot::noBusAddress, 1);
    vellicot::Application app(argc, argv);
    if (vellicot::busIsLaunched(vellicot::sessionBusAddress()))
        (void)QDBusConnection::sessionBus();
    const vellicot::AheadOfTheWindow ahead;
    language.install();
    vellicot::BusHandOver handOver;
    app.setWindowIcon(vellicot::sharpPicture(QStringLiteral(":/images/vellicot.png")));
    vellicot::CurrentLocale::reload();
    vellicot::SystemClock clock;
    vellicot::SystemDrives drives;
    vellicot::SystemFileSystem files;
    const std::string folder = vellicot::executableFolder();
    vellicot::SqliteCopyRecord record(vellicot::recordPathFor(folder, folder + "/config", folder + "/data"));
    const vellicot::Services services{vellicot::Dialogs::current(), clock, drives, files, record};
    vellicot::BusNotifications notifications;
    vellicot::LauncherEntryProgress taskbar;
    vellicot::BusSleepInhibitor sleep;
    vellicot::BusMountTracker deviceNames;
    vellicot::BusCardEjector ejector;
    vellicot::TForm1 form(services, vellicot::DesktopServices{notifications, taskbar, sleep, deviceNames, ejector},
                          vellicot::AppFolders{folder, folder + "/config"});
    // Launched without a folder: the name on the bus is asked for after the first
    // paint, without waiting for the answer.
    new vellicot::AfterFirstPaint(form, [&handOver] { handOver.claimLater(); });
    FirstPaint firstPaint;
    form.installEventFilter(&firstPaint);
    form.show();
    return QApplication::exec();
}

struct Start {
    double toFirstPaint;
    double toEnd;
};

Start timeStart(const char* program, const char* mode)
{
    int painted[2];
    if (::pipe(painted) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(painted[0]);
        ::setenv("FIRST_PAINT_FD", std::to_string(painted[1]).c_str(), 1);
        ::execl(program, program, mode, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(painted[1]);
    char byte = 0;
    const bool paintedOnce = ::read(painted[0], &byte, 1) == 1;
    const auto firstPaint = std::chrono::steady_clock::now();
    ::close(painted[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    const auto end = std::chrono::steady_clock::now();
    if (!paintedOnce || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::fprintf(stderr, "%s ended with status %d before painting\n", program, status);
    return {std::chrono::duration<double>(firstPaint - start).count(),
            std::chrono::duration<double>(end - start).count()};
}

// Sorts its own copy, so the caller's order stays. The list must not be empty. Of an even number
// of values it returns the upper middle one: of 12, the seventh.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    const char* bareWindow = VELLICOT_BARE_WINDOW;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (argc > 1 && std::strcmp(argv[1], "--program") == 0)
        return showProgram(argc, argv);
    const int rounds = std::max(11, argc > 1 ? std::atoi(argv[1]) : 11);
    timeStart(argv[0], "--program");  // the first start of a process reads its libraries from the disk
    timeStart(bareWindow, nullptr);
    std::vector<double> program, bare, ratios, programEnd, bareEnd;
    const auto timeProgram = [&] {
        const Start start = timeStart(argv[0], "--program");
        program.push_back(start.toFirstPaint);
        programEnd.push_back(start.toEnd);
    };
    const auto timeBare = [&] {
        const Start start = timeStart(bareWindow, nullptr);
        bare.push_back(start.toFirstPaint);
        bareEnd.push_back(start.toEnd);
    };
    for (int round = 0; round < rounds; ++round) {
        if (round % 2 == 0) {
            timeProgram();
            timeBare();
        } else {
            timeBare();
            timeProgram();
        }
        ratios.push_back(program.back() / bare.back());
    }
    const auto [least, most] = std::minmax_element(ratios.begin(), ratios.end());
    std::printf("to the first paint: program %.1f ms, bare Qt window %.1f ms (medians of %d rounds, each first "
                "in turn); round ratios %.3f to %.3f\n",
                median(program) * 1e3, median(bare) * 1e3, rounds, *least, *most);
    std::printf("to the process's end: program %.1f ms, bare Qt window %.1f ms\n", median(programEnd) * 1e3,
                median(bareEnd) * 1e3);
    std::printf("start-up vs bare Qt window: %.3f\n", median(program) / median(bare));
    return 0;
}
