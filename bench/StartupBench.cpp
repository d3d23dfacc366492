// Starts the real program's window and a bare Qt 6 window with the same widgets,
// each in a process of its own on the offscreen platform, until its first paint;
// 11 rounds, each side first in turn. Prints the medians and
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
#include "LauncherEntryProgress.h"
#include "Paths.h"
#include "SettingsLocation.h"
#include "SqliteCopyRecord.h"
#include "SystemFileSystem.h"
#include "TForm1.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDBusConnection>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Ends the process once the window has painted for the first time.
class FirstPaint : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        return false;
    }
};

// As main() does: the session bus probed, the fonts and image readers found ahead,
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
    app.setWindowIcon(QIcon(QStringLiteral(":/images/vellicot.png")));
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

template <typename Widget>
Widget* place(QWidget* parent, Widget* widget, int left, int top, int width, int height)
{
    widget->setParent(parent);
    widget->setGeometry(left, top, width, height);
    return widget;
}

// The same widgets, plainly made, with the same texts.
int showBare(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Vellicot ver.0.11"));
    window.setFixedSize(529, 259);
    place(&window, new QComboBox, 344, 40, 185, 18)->addItem(QStringLiteral("/"));
    place(&window, new QComboBox, 0, 40, 121, 18)->addItem(QStringLiteral("/"));
    for (const int left : {0, 344})
        place(&window, new QListWidget, left, 56, 185, 145)->addItems({QStringLiteral("/"), QStringLiteral("home")});
    place(&window, new QListWidget, 136, 40, 113, 161)->addItems({QStringLiteral("IMG_0001.JPG")});
    place(&window, new QComboBox, 0, 202, 137, 20)->addItem(QStringLiteral("JPEGファイル(*.jpg)"));
    const char* texts[] = {"メモリカードフォルダ", "ディスク空き：1,234 KB.", "コピー先フォルダ", "フォルダ書式：", "", ""};
    int top = 0;
    for (const char* text : texts)
        place(&window, new QLabel(QString::fromUtf8(text)), 72, top += 16, 135, 15);
    place(&window, new QPushButton(QStringLiteral(">> コピー(&C)")), 256, 144, 81, 25);
    place(&window, new QPushButton(QStringLiteral("終了(&Q)")), 256, 176, 81, 25);
    place(&window, new QLineEdit(QStringLiteral("yyyymmdd-hhnnss")), 416, 221, 112, 20);
    place(&window, new QCheckBox(QStringLiteral("全てコピーする")), 144, 205, 97, 17);
    place(&window, new QCheckBox(QStringLiteral("Preview")), 264, 112, 65, 17);
    place(&window, new QProgressBar, 0, 243, 529, 16);
    for (int i = 0; i < 4; ++i) {
        QPixmap picture(33, 33);
        picture.fill(Qt::gray);
        place(&window, new QLabel, 26 + 40 * i, 5, 33, 33)->setPixmap(picture);
    }
    FirstPaint firstPaint;
    window.installEventFilter(&firstPaint);
    window.show();
    return QApplication::exec();
}

double timeStart(const char* self, const char* mode)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        ::execl(self, self, mode, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::fprintf(stderr, "%s ended with status %d\n", mode, status);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (argc > 1 && std::strcmp(argv[1], "--program") == 0)
        return showProgram(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--bare") == 0)
        return showBare(argc, argv);
    const int rounds = std::max(11, argc > 1 ? std::atoi(argv[1]) : 11);
    timeStart(argv[0], "--program");  // the first start of a process reads its libraries from the disk
    timeStart(argv[0], "--bare");
    std::vector<double> program, bare, ratios;
    for (int round = 0; round < rounds; ++round) {
        if (round % 2 == 0) {
            program.push_back(timeStart(argv[0], "--program"));
            bare.push_back(timeStart(argv[0], "--bare"));
        } else {
            bare.push_back(timeStart(argv[0], "--bare"));
            program.push_back(timeStart(argv[0], "--program"));
        }
        ratios.push_back(program.back() / bare.back());
    }
    const auto [least, most] = std::minmax_element(ratios.begin(), ratios.end());
    std::printf("program %.1f ms, bare Qt window %.1f ms (medians of %d rounds, each first in turn); "
                "round ratios %.3f to %.3f\n",
                median(program) * 1e3, median(bare) * 1e3, rounds, *least, *most);
    std::printf("start-up vs bare Qt window: %.3f\n", median(program) / median(bare));
    return 0;
}
