#include "BusNotifications.h"
#include "BusSleepInhibitor.h"
#include "LauncherEntryProgress.h"
#include "TempFolder.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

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

    bool waitFor(const QString& line) const
    {
        return QTest::qWaitFor([&] { return logged().contains(line); }, 5000);
    }

    test::TempFolder folder;
    const std::string log = folder / "sent";
    QProcess fake;
};

TEST_F(DesktopServicesTest, ANotificationCarriesTheProgramsNameIconEntryAndText)
{
    offer({QStringLiteral("notifications")});
    BusNotifications().notify("12個のファイルをコピーしました。");
    EXPECT_TRUE(waitFor(QStringLiteral("Notify app=Vellicot replaces=0 icon=vellicot summary=12個のファイルをコピーしました。 "
                                       "body= actions= desktop-entry=vellicot timeout=-1")))
        << logged().join('\n').toStdString();
}

TEST_F(DesktopServicesTest, TheIconShowsTheProgressAPercentAtATimeUntilCleared)
{
    offer({});
    LauncherEntryProgress taskbar;
    for (double fraction : {0.0, 0.004, 0.25, 0.2549, 1.0})
        taskbar.showProgress(fraction);
    taskbar.clear();
    const QString prefix = QStringLiteral("Update application://vellicot.desktop ");
    ASSERT_TRUE(waitFor(prefix + "progress=0 visible=false")) << logged().join('\n').toStdString();
    EXPECT_EQ(logged(), (QStringList{prefix + "progress=0 visible=true", prefix + "progress=0.25 visible=true",
                                     prefix + "progress=1 visible=true", prefix + "progress=0 visible=false"}));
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

TEST_F(DesktopServicesTest, ALockThatArrivesAfterTheRunEndedIsLetGoAtOnce)
{
    offer({QStringLiteral("login1")});
    BusSleepInhibitor sleep;
    sleep.inhibit();
    sleep.release();
    EXPECT_TRUE(waitFor(QStringLiteral("released"))) << logged().join('\n').toStdString();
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

// Services that own their names but do not answer (stopped) hold up no call; the
// lock they grant once they go on is let go, as its run is over.
TEST_F(DesktopServicesTest, ServicesThatDoNotAnswerHoldUpNothing)
{
    offer({QStringLiteral("notifications"), QStringLiteral("login1")});
    ASSERT_EQ(::kill(static_cast<pid_t>(fake.processId()), SIGSTOP), 0);
    QElapsedTimer timer;
    timer.start();
    BusNotifications notifications;
    LauncherEntryProgress taskbar;
    BusSleepInhibitor sleep;
    sleep.inhibit();
    taskbar.showProgress(0.5);
    taskbar.clear();
    sleep.release();
    notifications.notify("1個のファイルをコピーしました。");
    EXPECT_LT(timer.elapsed(), 1000);
    ASSERT_EQ(::kill(static_cast<pid_t>(fake.processId()), SIGCONT), 0);
    EXPECT_TRUE(waitFor(QStringLiteral("released"))) << logged().join('\n').toStdString();
}

}  // namespace
}  // namespace vellicot
