/*
 * Unmounts a card over D-Bus and, where it can, powers its drive off, without blocking on the
 * answers. eject sends a gvfs device to the session bus and another volume to udisks2, through a
 * chain in which one answer starts the next call: resolve the device, unmount its block, read its
 * drive, ask whether it can power off, power it off. A chain that runs to its end calls done once,
 * with an empty outcome for success. whenAnswered ties the steps to the ejector, so destroying it
 * drops the answers still due, and done with them.
 */
#include "BusCardEjector.h"

#include "BusAnswer.h"
#include "BusProbe.h"
#include "GvfsMountList.h"
#include "Volumes.h"
#include "Wording.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QVariantMap>

#include <algorithm>

namespace vellicot {
namespace {

const QString udisks = QStringLiteral("org.freedesktop.UDisks2");
const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");

// Unmounting writes what the disk's cache still holds: a slow card takes its time.
constexpr int unmountWithin = 120000;  // ms

// NoService covers a service that is absent or does not answer in time, Busy a card still in use;
// another error becomes Refused. A timeout does not tell whether the service went on with the
// call.
EjectOutcome failure(const QDBusError& error)
{
    const QString name = error.name();
    if (name == QLatin1String("org.freedesktop.UDisks2.Error.DeviceBusy"))
        return {EjectOutcome::Result::Busy, error.message().toStdString()};
    if (error.type() == QDBusError::ServiceUnknown || error.type() == QDBusError::NoReply ||
        error.type() == QDBusError::Timeout || error.type() == QDBusError::Disconnected ||
        error.type() == QDBusError::NoServer)
        return {EjectOutcome::Result::NoService, error.message().toStdString()};
    return {EjectOutcome::Result::Refused, error.message().toStdString()};
}

// The value comes back wrapped in a variant, which is why the callers read a QDBusVariant and
// unpack it.
QDBusMessage getProperty(const QString& object, const QString& interface, const QString& name)
{
    QDBusMessage call = QDBusMessage::createMethodCall(udisks, object, properties, QStringLiteral("Get"));
    call << interface << name;
    return call;
}

}  // namespace

std::string ejectOutcomeText(const EjectOutcome& outcome)
{
    switch (outcome.result) {
    case EjectOutcome::Result::Ejected:
        return translate("BusCardEjector", "カードを取り出せます");
    case EjectOutcome::Result::NoService:
        return translate("BusCardEjector",
                         "ディスクを管理するサービスが応答しないため、カードを取り出せません。ファイルマネージャーから取り出してください。");
    case EjectOutcome::Result::Busy:
        return translate("BusCardEjector",
                         "ほかのプログラムがカードを使っているため、取り出せません。そのプログラムを閉じてから、もう一度お試しください。");
    // The one case that shows the service's own message, as its reason can be of many kinds.
    case EjectOutcome::Result::Refused:
        return filled(translate("BusCardEjector", "カードを取り出せませんでした（%1）。"), {outcome.detail});
    }
    return {};
}

void BusCardEjector::eject(const std::string& mountPoint, std::function<void(const EjectOutcome&)> done)
{
    const std::vector<Volume> volumes = mountedVolumes();
    const auto volume = std::find_if(volumes.begin(), volumes.end(),
                                     [&](const Volume& v) { return v.mountPoint == mountPoint; });
    // Gone already: it can be taken out.
    if (volume == volumes.end()) {
        // Here done runs before eject returns, so a caller has to be ready for it inside the call.
        done({});
        return;
    }
    // gvfs is asked by the folder of the mount, udisks2 by the device behind it, hence the
    // different fields.
    if (volume->isGvfsDevice())
        unmountThroughGvfs(volume->mountPoint, done);
    else
        unmountThroughUdisks(volume->source, done);
}

// Qt's first connection to a bus waits on the caller's thread for the daemon's
// answer: the daemon is asked on a thread of its own first.
void BusCardEjector::unmountThroughUdisks(const std::string& device, const Done& done)
{
    // device and done are references that may be gone by the time an answer comes, so the lambdas
    // hold copies.
    whenBusAnswers(this, systemBusAddress(), busAnswerWithin, [this, device, done](bool answers) {
        // systemBus() connects on first use, so it is called inside the callback, after the probe.
        const QDBusConnection bus = QDBusConnection::systemBus();
        if (!answers || !bus.isConnected()) {
            done({EjectOutcome::Result::NoService, {}});
            return;
        }
        QDBusMessage call = QDBusMessage::createMethodCall(udisks, QStringLiteral("/org/freedesktop/UDisks2/Manager"),
                                                           QStringLiteral("org.freedesktop.UDisks2.Manager"),
                                                           QStringLiteral("ResolveDevice"));
        // ResolveDevice takes a description of the device and a map of options; the second is sent
        // though empty, as it is part of the call's signature.
        call << QVariantMap{{QStringLiteral("path"), QString::fromStdString(device)}} << QVariantMap();
        whenAnswered(this, bus, call, [this, device, done](const QDBusPendingCall& answer) {
            const QDBusPendingReply<QList<QDBusObjectPath>> reply = answer;
            if (reply.isError()) {
                done(failure(reply.error()));
                return;
            }
            if (reply.value().isEmpty()) {
                done({EjectOutcome::Result::Refused, "udisks2 does not know " + device});
                return;
            }
            // The answer is a list; its first block is the one unmounted.
            unmountBlock(reply.value().first().path(), done);
        });
    });
}

void BusCardEjector::unmountBlock(const QString& block, const Done& done)
{
    QDBusMessage call = QDBusMessage::createMethodCall(udisks, block, QStringLiteral("org.freedesktop.UDisks2.Filesystem"),
                                                       QStringLiteral("Unmount"));
    call << QVariantMap();
    whenAnswered(
        this, QDBusConnection::systemBus(), call,
        [this, block, done](const QDBusPendingCall& answer) {
            // Only a successful unmount leads on to the drive: powering it off with the file
            // system still mounted could lose what is not yet written.
            if (answer.isError()) {
                done(failure(answer.error()));
                return;
            }
            powerOffDriveOf(block, done);
        },
        unmountWithin);
}

// The card is out of the file system's hands once unmounted: what its drive says
// of powering off changes nothing of that.
void BusCardEjector::powerOffDriveOf(const QString& block, const Done& done)
{
    const QDBusConnection bus = QDBusConnection::systemBus();
    whenAnswered(this, bus, getProperty(block, QStringLiteral("org.freedesktop.UDisks2.Block"), QStringLiteral("Drive")),
                 [this, bus, done](const QDBusPendingCall& answer) {
                     const QDBusPendingReply<QDBusVariant> drive = answer;
                     const QString path =
                         drive.isError() ? QString() : drive.value().variant().value<QDBusObjectPath>().path();
                     // A failed read and the path "/", by which udisks2 says there is no drive,
                     // end alike: the card is unmounted already, so both are a success.
                     if (path.isEmpty() || path == QLatin1String("/")) {
                         done({});
                         return;
                     }
                     whenAnswered(this, bus,
                                  getProperty(path, QStringLiteral("org.freedesktop.UDisks2.Drive"),
                                              QStringLiteral("CanPowerOff")),
                                  [this, bus, path, done](const QDBusPendingCall& can) {
                                      const QDBusPendingReply<QDBusVariant> canPowerOff = can;
                                      // Asked first, so that PowerOff is not sent to a drive that
                                      // says it cannot do it; the unmount alone is enough for
                                      // success.
                                      if (canPowerOff.isError() || !canPowerOff.value().variant().toBool()) {
                                          done({});
                                          return;
                                      }
                                      QDBusMessage call = QDBusMessage::createMethodCall(
                                          udisks, path, QStringLiteral("org.freedesktop.UDisks2.Drive"),
                                          QStringLiteral("PowerOff"));
                                      call << QVariantMap();
                                      // The answer is waited for but not looked at: done comes
                                      // when the drive has finished, has refused or has run out of
                                      // time.
                                      whenAnswered(
                                          this, bus, call, [done](const QDBusPendingCall&) { done({}); },
                                          unmountWithin);
                                  });
                 });
}

// gvfs keeps each device's mount as an object of the daemon that serves it: the
// tracker names it by its folder in the FUSE mount.
void BusCardEjector::unmountThroughGvfs(const std::string& folder, const Done& done)
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    whenAnswered(this, bus, listGvfsMountsCall(), [this, bus, folder, done](const QDBusPendingCall& answer) {
        const QDBusMessage reply = answer.reply();
        // An error of whatever kind counts as no service here, since without the list there is no
        // mount to address.
        if (reply.type() != QDBusMessage::ReplyMessage) {
            done({EjectOutcome::Result::NoService, {}});
            return;
        }
        const std::vector<GvfsMount> mounts = gvfsMountsOf(reply);
        // The folder is the mount point found by eject, and has to equal the tracker's FUSE folder
        // exactly.
        const auto mount = std::find_if(mounts.begin(), mounts.end(), [&](const GvfsMount& m) { return m.fuseFolder == folder; });
        if (mount == mounts.end()) {
            // No longer in the tracker's list means unmounted already, a success as in eject.
            done({});
            return;
        }
        // No mount operation of ours answers gvfs's questions: its empty stand-in.
        QDBusMessage unmount =
            QDBusMessage::createMethodCall(mount->owner, mount->object, QStringLiteral("org.gtk.vfs.Mount"), QStringLiteral("Unmount"));
        // The argument types make up the call's signature: string, object path, unsigned integer.
        // A plain 0 would go out as a signed one.
        unmount << QString() << QVariant::fromValue(QDBusObjectPath(QStringLiteral("/"))) << 0u;
        whenAnswered(
            this, bus, unmount,
            [done](const QDBusPendingCall& unmounted) {
                done(unmounted.isError() ? failure(unmounted.error()) : EjectOutcome());
            },
            unmountWithin);
    });
}

}  // namespace vellicot
