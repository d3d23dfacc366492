#include "BusCardEjector.h"
#include "BusHandOver.h"
#include "BusNotifications.h"
#include "BusSleepInhibitor.h"
#include "LauncherEntryProgress.h"
#include "GvfsSession.h"
#include "ImageMount.h"
#include "TempFolder.h"
#include "Volumes.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <csignal>
#include <thread>
#include <sys/stat.h>

namespace vellicot {
namespace {

const QString lockAsked = QStringLiteral("Inhibit what=sleep who=Vellicot why=写真をコピーしています mode=block");
const QString portalAsked = QStringLiteral("portal Inhibit window= flags=4 reason=写真をコピーしています");

// Each test runs on a bus of its own, with the fake services it offers there.
class DesktopServicesTest : public testing::Test {
protected:
    ~DesktopServicesTest() override
    {
        ::kill(static_cast<pid_t>(fake.processId()), SIGCONT);
        fake.kill();
        fake.waitForFinished();
    }

    void offer(const QStringList& services)
    {
        fake.start(QStringLiteral(FAKE_DESKTOP_SERVICES), QStringList{QString::fromStdString(log)} + services);
        ASSERT_TRUE(fake.waitForReadyRead(10000)) << fake.readAllStandardError().toStdString();
        ASSERT_EQ(fake.readAllStandardOutput(), "ready\n");
    }

    QStringList logged() const
    {
        QFile file(QString::fromStdString(log));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    // A first run, which asks whether the system bus's daemon answers before the
    // first call on it; then the log is emptied. sent: what that run sends.
    void knowTheBus(BusSleepInhibitor& sleep, const QStringList& sent)
    {
        sleep.inhibit();
        ASSERT_TRUE(waitFor(sent.front())) << logged().join('\n').toStdString();
        sleep.release();
        ASSERT_TRUE(waitFor(sent.back())) << logged().join('\n').toStdString();
        QFile::resize(QString::fromStdString(log), 0);  // the fake appends to it
    }

    bool waitFor(const QString& line) const
    {
        return QTest::qWaitFor([&] { return logged().contains(line); }, 5000);
    }

    test::TempFolder folder;
    const std::string log = folder / "sent";
    QProcess fake;
};

// The notice carries the program's name, icon, entry and the text; a click on its
// action shows the run's folder through the file manager, else through xdg-open
// (here a script on PATH that writes down its arguments and activation token).
TEST_F(DesktopServicesTest, ANotificationsActionShowsTheRunsFolder)
{
    const std::string bin = folder / "bin";
    folder.write("bin/xdg-open", "#!/bin/sh\necho \"xdg-open $* token=$XDG_ACTIVATION_TOKEN\" >> '" + log + "'\n");
    ASSERT_EQ(::chmod((bin + "/xdg-open").c_str(), 0755), 0);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QByteArray::fromStdString(bin) + ':' + path);
    const auto notice = [](const char* actions) {
        return QStringLiteral("Notify app=Vellicot replaces=0 icon=vellicot summary=12個のファイルをコピーしました。 "
                              "body= actions=%1 desktop-entry=vellicot timeout=-1").arg(QString::fromUtf8(actions));
    };
    const QString withAction = notice("open,フォルダを開く");
    const struct {
        const char* what;
        QStringList services;
        std::string folder;
        QStringList sent;
    } cases[] = {
        {"no actions shown", {"notifications", "filemanager"}, "/photos/20261216-010203", {notice("")}},
        {"a file manager", {"clicked-notifications", "filemanager"}, "/photos/20261216-010203",
         {withAction, "ShowItems file:///photos/20261216-010203 startup=token-1"}},
        {"bytes of no encoding, spaces", {"clicked-notifications", "filemanager"}, "/写真/a b\xff",
         {withAction, "ShowItems file:///%E5%86%99%E7%9C%9F/a%20b%FF startup=token-1"}},
        {"no file manager", {"clicked-notifications"}, "/photos/20261216-010203",
         {withAction, "xdg-open file:///photos/20261216-010203 token=token-1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(QString::fromStdString(log));
        offer(c.services);
        BusNotifications notifications;
        notifications.notify("12個のファイルをコピーしました。", c.folder);
        EXPECT_TRUE(QTest::qWaitFor([&] { return logged().size() >= c.sent.size(); }, 5000));
        QTest::qWait(500);  // nothing more comes
        EXPECT_EQ(logged().join('\n').toStdString(), c.sent.join('\n').toStdString());
        fake.kill();
        fake.waitForFinished();
    }
    qputenv("PATH", path);
}

// Cleared, the icon shows the next run's progress from its first figure, even the
// figure shown last (a run stopped at 0 %, then another).
TEST_F(DesktopServicesTest, TheIconShowsTheProgressAPercentAtATimeUntilCleared)
{
    offer({});
    LauncherEntryProgress taskbar;
    for (double fraction : {0.0, 0.004, 0.25, 0.2549, 1.0})
        taskbar.showProgress(fraction);
    taskbar.clear();
    taskbar.showProgress(0);
    taskbar.clear();
    taskbar.showProgress(0);
    const QString prefix = QStringLiteral("Update application://vellicot.desktop ");
    const QStringList sent{prefix + "progress=0 visible=true",  prefix + "progress=0.25 visible=true",
                           prefix + "progress=1 visible=true",  prefix + "progress=0 visible=false",
                           prefix + "progress=0 visible=true",  prefix + "progress=0 visible=false",
                           prefix + "progress=0 visible=true"};
    EXPECT_TRUE(QTest::qWaitFor([&] { return logged().size() >= sent.size(); }, 5000));
    QTest::qWait(200);  // nothing more comes
    EXPECT_EQ(logged().join('\n').toStdString(), sent.join('\n').toStdString());
}

TEST_F(DesktopServicesTest, ASleepLockLastsFromInhibitUntilRelease)
{
    offer({QStringLiteral("login1"), QStringLiteral("portal")});
    BusSleepInhibitor sleep;
    sleep.inhibit();
    ASSERT_TRUE(waitFor(lockAsked)) << logged().join('\n').toStdString();
    QTest::qWait(300);  // the lock reaches the program and is held meanwhile
    EXPECT_EQ(logged(), QStringList{lockAsked});
    sleep.release();
    EXPECT_TRUE(waitFor(QStringLiteral("released")));
    EXPECT_EQ(logged(), (QStringList{lockAsked, QStringLiteral("released")}));
}

// From logind, or from the portal where logind grants none.
TEST_F(DesktopServicesTest, ALockThatArrivesAfterTheRunEndedIsLetGoAtOnce)
{
    const struct {
        const char* service;
        QStringList sent;
    } cases[] = {
        {"login1", {lockAsked, QStringLiteral("released")}},
        {"portal", {portalAsked, QStringLiteral("portal released")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.service);
        QFile::remove(QString::fromStdString(log));
        offer({QString::fromLatin1(c.service)});
        BusSleepInhibitor sleep;
        knowTheBus(sleep, c.sent);
        sleep.inhibit();
        sleep.release();
        EXPECT_TRUE(QTest::qWaitFor([&] { return logged().size() >= c.sent.size(); }, 5000));
        EXPECT_EQ(logged().join('\n').toStdString(), c.sent.join('\n').toStdString());
        fake.kill();
        fake.waitForFinished();
    }
}

TEST_F(DesktopServicesTest, WithoutLogindThePortalHoldsOffSuspend)
{
    offer({QStringLiteral("portal")});
    BusSleepInhibitor sleep;
    sleep.inhibit();
    ASSERT_TRUE(waitFor(portalAsked)) << logged().join('\n').toStdString();
    QTest::qWait(300);
    EXPECT_EQ(logged(), QStringList{portalAsked});
    sleep.release();
    EXPECT_TRUE(waitFor(QStringLiteral("portal released")));
}

// The launch that hands a card over waits for the answer: the window answers at
// once and opens the card afterwards, however long opening takes (a readiness
// question, say), so the launch never gives up and opens a second window.
TEST_F(DesktopServicesTest, AHandedOverFolderIsAnsweredBeforeItIsOpened)
{
    BusHandOver window;
    ASSERT_TRUE(window.claim());
    std::vector<std::string> opened;
    window.receive([&](const std::string& folder) {
        std::this_thread::sleep_for(std::chrono::seconds(2));
        opened.push_back(folder);
    });
    QProcess launch;
    launch.start(QStringLiteral("dbus-send"),
                 {"--session", "--print-reply", "--reply-timeout=1000", "--dest=org.vellicot.Vellicot",
                  "/org/vellicot/Vellicot", "org.vellicot.Vellicot.OpenFolder", "array:byte:0x2f,0x63,0xff"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return launch.state() == QProcess::NotRunning; }, 10000));
    EXPECT_EQ(launch.exitCode(), 0) << launch.readAllStandardError().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !opened.empty(); }, 5000));
    EXPECT_EQ(opened, std::vector<std::string>{"/c\xff"});
}

// Services that own their names but do not answer (stopped) hold up no call; the
// lock they grant once they go on is let go, as its run is over.
TEST_F(DesktopServicesTest, ServicesThatDoNotAnswerHoldUpNothing)
{
    offer({QStringLiteral("notifications"), QStringLiteral("login1")});
    BusSleepInhibitor sleep;
    knowTheBus(sleep, {lockAsked, QStringLiteral("released")});
    ASSERT_EQ(::kill(static_cast<pid_t>(fake.processId()), SIGSTOP), 0);
    QElapsedTimer timer;
    timer.start();
    BusNotifications notifications;
    LauncherEntryProgress taskbar;
    sleep.inhibit();
    taskbar.showProgress(0.5);
    taskbar.clear();
    sleep.release();
    notifications.notify("1個のファイルをコピーしました。", "/photos/run");
    EXPECT_LT(timer.elapsed(), 1000);
    ASSERT_EQ(::kill(static_cast<pid_t>(fake.processId()), SIGCONT), 0);
    EXPECT_TRUE(waitFor(QStringLiteral("released"))) << logged().join('\n').toStdString();
}

// What the ejector answered, once it has.
std::optional<EjectOutcome> ejected(BusCardEjector& ejector, const std::string& mountPoint)
{
    std::optional<EjectOutcome> outcome;
    ejector.eject(mountPoint, [&](const EjectOutcome& answer) { outcome = answer; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 10000));
    return outcome;
}

// A card (an exFAT image on a loop device, served by FUSE) taken out through the
// disk service: its device resolved, its file system unmounted, its drive powered
// off. Held open by another program it stays, told as busy; a service that
// refuses, or none, leaves it mounted and says so, and the call never waits.
TEST_F(DesktopServicesTest, ACardIsTakenOutThroughTheDiskServiceOrToldWhyNot)
{
    const struct {
        const char* what;
        QStringList services;
        bool holdAFile;
        EjectOutcome::Result result;
    } cases[] = {
        {"ejected", {QStringLiteral("udisks2")}, false, EjectOutcome::Result::Ejected},
        {"a file held open", {QStringLiteral("udisks2")}, true, EjectOutcome::Result::Busy},
        {"refused", {QStringLiteral("refusing-udisks2")}, false, EjectOutcome::Result::Refused},
        {"no service", {}, false, EjectOutcome::Result::NoService},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::resize(QString::fromStdString(log), 0);
        offer(c.services);
        const test::ImageMount card(folder / "card", folder / "card.img", 16, test::ImageMount::Format::Exfat);
        if (!card.mounted())
            GTEST_SKIP() << "no exFAT card here: " << card.reason();
        const VolumeId volume = volumeOf(card.path());
        std::optional<FileDescriptor> held;
        if (c.holdAFile)
            held.emplace(::open((card.path() + "/held").c_str(), O_WRONLY | O_CREAT, 0644));
        BusCardEjector ejector;
        QElapsedTimer timer;
        timer.start();
        std::optional<EjectOutcome> outcome;
        ejector.eject(card.path(), [&](const EjectOutcome& answer) { outcome = answer; });
        EXPECT_LT(timer.elapsed(), 100);  // asked, not waited for
        ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 10000));
        EXPECT_EQ(outcome->result, c.result) << outcome->detail;
        EXPECT_EQ(isMountedThere(volume), c.result != EjectOutcome::Result::Ejected);
        const QString block = QStringLiteral("/org/freedesktop/UDisks2/block_devices/") +
                              QString::fromStdString(card.loopDevice()).section('/', -1);
        QStringList expected;
        if (!c.services.isEmpty())
            expected << QStringLiteral("ResolveDevice path=") + QString::fromStdString(card.loopDevice())
                     << QStringLiteral("Unmount ") + block;
        if (c.result == EjectOutcome::Result::Ejected)
            expected << QStringLiteral("PowerOff /org/freedesktop/UDisks2/drives/Reader_") + block.section('/', -1);
        EXPECT_EQ(logged(), expected);
        held.reset();
        fake.kill();
        fake.waitForFinished();
    }
}

// A camera or phone the desktop mounted through gvfs is unmounted through gvfs: its
// folder leaves the FUSE mount.
TEST_F(DesktopServicesTest, ADeviceIsTakenOutThroughGvfs)
{
    const test::TempFolder camera, zips;
    camera.write("DCIM/100NIKON/DSC_0001.JPG", "photo");
    test::zipFolder(camera.path(), zips / "camera.zip");
    test::GvfsSession gvfs;
    const std::string device = gvfs.mount(test::GvfsSession::archiveLocation(zips / "camera.zip"));
    ASSERT_TRUE(std::filesystem::exists(device));
    BusCardEjector ejector;
    const std::optional<EjectOutcome> outcome = ejected(ejector, device);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->result, EjectOutcome::Result::Ejected) << outcome->detail;
    EXPECT_TRUE(QTest::qWaitFor([&] { return !std::filesystem::exists(device); }, 5000));
}

}  // namespace
}  // namespace vellicot
