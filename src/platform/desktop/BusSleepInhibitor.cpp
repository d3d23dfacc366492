/*
 * Holds off suspend for one run at a time, asking logind first and the desktop portal when logind
 * cannot be reached or refuses. Requests are answered later through callbacks, so each carries the
 * number of its run, and an answer is kept only while that run is still the wanted one. What is
 * held is either a descriptor in lock_ or a request path in portalRequest_, and release() gives up
 * both.
 */
#include "BusSleepInhibitor.h"

#include "BusAnswer.h"
#include "BusProbe.h"
#include "Wording.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QVariantMap>

#include <fcntl.h>

namespace vellicot {
namespace {

QString why()
{
    return QCoreApplication::translate("BusSleepInhibitor", "写真をコピーしています");
}

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
// Unsigned, so that it goes over D-Bus as the uint32 the portal's Inhibit takes for its flags.
constexpr unsigned portalSuspend = 4;

void closePortalRequest(const QString& request)
{
    QDBusConnection::sessionBus().send(QDBusMessage::createMethodCall(
        portalService, request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Close")));
}

}  // namespace

// The portal request is held here only as a path, so dropping the string would not end it.
BusSleepInhibitor::~BusSleepInhibitor()
{
    release();
}

void BusSleepInhibitor::inhibit()
{
    // Lets go of an earlier run's hold first, since the new answer would overwrite it.
    release();
    inhibited_ = true;
    askLogind(++run_);
}

void BusSleepInhibitor::release()
{
    inhibited_ = false;
    if (lock_.valid())
        lock_.close();
    if (!portalRequest_.isEmpty())
        closePortalRequest(portalRequest_);
    portalRequest_.clear();
}

// Qt's first connection to a bus waits on the caller's thread for the daemon's
// answer, 25 s when it is stopped: the daemon is asked on a thread of its own
// first, and where it does not answer in time, the portal is asked instead.
void BusSleepInhibitor::askLogind(unsigned run)
{
    if (systemBusAnswered_) {
        callLogind(run);
        return;
    }
    whenBusAnswers(this, systemBusAddress(), busAnswerWithin, [this, run](bool answers) {
        // Stored even when the run is over, so that the next one can skip the probe.
        systemBusAnswered_ = answers;
        if (!wanted(run))
            return;
        if (answers)
            callLogind(run);
        else
            askPortal(run);
    });
}

void BusSleepInhibitor::callLogind(unsigned run)
{
    const QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        askPortal(run);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.login1"),
        QStringLiteral("/org/freedesktop/login1"), QStringLiteral("org.freedesktop.login1.Manager"),
        QStringLiteral("Inhibit"));
    // A "block" lock lasts until its descriptor is closed; a "delay" lock would only postpone
    // suspend briefly.
    call << QStringLiteral("sleep") << QStringLiteral("Vellicot") << why() << QStringLiteral("block");
    whenAnswered(this, bus, call, [this, run](const QDBusPendingCall& answer) {
        const QDBusPendingReply<QDBusUnixFileDescriptor> reply = answer;
        if (reply.isError()) {
            askPortal(run);
            return;
        }
        // Qt's own copy of the descriptor closes with the answer; ours lasts the run.
        if (wanted(run))
            lock_ = FileDescriptor(::fcntl(reply.value().fileDescriptor(), F_DUPFD_CLOEXEC, 0));
    });
}

void BusSleepInhibitor::askPortal(unsigned run)
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Inhibit"), QStringLiteral("Inhibit"));
    call << QString() << portalSuspend << QVariantMap{{QStringLiteral("reason"), why()}};
    whenAnswered(this, bus, call, [this, run](const QDBusPendingCall& answer) {
        const QDBusPendingReply<QDBusObjectPath> reply = answer;
        if (reply.isError())
            return;
        // With inhibit(), release(), inhibit(), an answer for run 1 may come during run 2:
        // inhibited_ is true but 1 != 2, so that request is closed.
        if (wanted(run))
            portalRequest_ = reply.value().path();
        else
            closePortalRequest(reply.value().path());
    });
}

}  // namespace vellicot
