// Plays the desktop's services on a private bus and writes down, a line each, what
// they were sent: the notification service, systemd-logind's inhibitor locks, the
// desktop portal's inhibitor, the file manager, and the launcher-entry signal.
// Usage: fake_desktop_services LOG SERVICE...
//   notifications: a service that shows no actions (nor says what it shows);
//   clicked-notifications: one that shows actions, and whose user clicks a
//     notice's first action 0.2 s after it shows (with an activation token first);
//   login1, portal, filemanager;
//   udisks2: the disk service on the system bus, which resolves a device to its
//     block object, unmounts its file system for real (by umount, as udisks2 does:
//     a file held open makes it busy) and powers off its drive (only written down);
//   refusing-udisks2: one that refuses every unmount, as to a user without the right.
// Prints "ready" once every service is on the bus.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QFile>
#include <QDBusContext>
#include <QDBusError>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QFileInfo>
#include <QProcess>
#include <QSocketNotifier>
#include <QTimer>
#include <QStringList>
#include <QVariantMap>

#include <cstdio>
#include <unistd.h>

namespace {

// Borrowed from main, where the QFile lives on the stack until the event loop ends. It must be set
// before the first record call, which uses it without a null check.
QFile* logFile = nullptr;

// Flushes after each line, so a test that reads the log while this process still runs finds the
// line there. Without the flush it could stay in QFile's buffer until exit.
void record(const QString& line)
{
    logFile->write(line.toUtf8() + '\n');
    logFile->flush();
}

// The class info names the interface that Qt puts on the two signals when it sends them; without
// it Qt would make up a name from the class and listeners would miss them. QDBusContext lets a
// slot answer the current call with an error.
class Notifications : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    explicit Notifications(bool clicked) : clicked_(clicked) {}

signals:
    void ActionInvoked(uint id, const QString& action);
    void ActivationToken(uint id, const QString& token);

public slots:
    QStringList GetCapabilities()
    {
        // Sending an error also marks the reply as delayed, so Qt drops the list returned below
        // and the caller sees just the error.
        if (!clicked_)
            sendErrorReply(QDBusError::UnknownMethod, QStringLiteral("no capabilities"));
        return {QStringLiteral("actions"), QStringLiteral("body")};
    }

    // A replacement is logged but not acted on: each call gets a new id, whatever id it asks to
    // replace. Of the hints just desktop-entry is logged, as an empty string when absent.
    uint Notify(const QString& app, uint replaces, const QString& icon, const QString& summary, const QString& body,
                const QStringList& actions, const QVariantMap& hints, int timeout)
    {
        // All values go into one arg call, which fills the places in a single pass, so a summary
        // that itself contains %3 is logged as it is.
        record(QStringLiteral("Notify app=%1 replaces=%2 icon=%3 summary=%4 body=%5 actions=%6 desktop-entry=%7 "
                              "timeout=%8")
                   .arg(app, QString::number(replaces), icon, summary, body, actions.join(','),
                        hints.value(QStringLiteral("desktop-entry")).toString(), QString::number(timeout)));
        const uint id = ++sent_;
        // The delay lets the caller receive its id from the reply before signals about that id
        // arrive. Actions alternate key and label, so for "open,Open folder" the first entry is
        // the key "open", which is what a click reports. A notice without actions gets no click.
        if (clicked_ && !actions.isEmpty())
            QTimer::singleShot(200, this, [this, id, action = actions.first()] {
                emit ActivationToken(id, QStringLiteral("token-%1").arg(id));
                emit ActionInvoked(id, action);
            });
        return id;
    }

private:
    const bool clicked_;
    // Counted up before use, so ids run 1, 2, 3 and 0 is not handed out; 0 in a Notify call means
    // that nothing is replaced.
    uint sent_ = 0;
};

class FileManager : public QObject {
    Q_OBJECT

public slots:
    void ShowItems(const QStringList& uris, const QString& startup)
    {
        // URIs carry percent signs, such as %20 for a space; filling both places in one call keeps
        // those from being read as places of their own.
        record(QStringLiteral("ShowItems %1 startup=%2").arg(uris.join(' '), startup));
    }
};

// Hands out the write end of a pipe as the lock; the read end sees the end of the
// file once every copy of the lock is closed.
class Login1 : public QObject {
    Q_OBJECT

public slots:
    QDBusUnixFileDescriptor Inhibit(const QString& what, const QString& who, const QString& why, const QString& mode)
    {
        record(QStringLiteral("Inhibit what=%1 who=%2 why=%3 mode=%4").arg(what, who, why, mode));
        int ends[2];
        // An invalid descriptor is returned when no pipe can be had; the Inhibit line is already
        // in the log by then.
        if (::pipe(ends) != 0)
            return {};
        // Nothing here writes to the pipe, so the read end turns readable when its last write end
        // closes, also when the holder of the lock dies.
        auto* watch = new QSocketNotifier(ends[0], QSocketNotifier::Read, this);
        connect(watch, &QSocketNotifier::activated, this, [watch, end = ends[0]] {
            record(QStringLiteral("released"));
            // The end of a file stays readable, so the notifier would fire again and again if left
            // on. It is turned off before its descriptor is closed, and deleted later because this
            // code runs inside its own signal.
            watch->setEnabled(false);
            ::close(end);
            watch->deleteLater();
        });
        // The original write end has to be closed below: if this process kept it, the pipe would
        // not end when the client lets go and "released" would not be logged.
        QDBusUnixFileDescriptor lock(ends[1]);  // a copy of its own
        ::close(ends[1]);
        return lock;
    }
};

// The object a caller closes to end its inhibition. The line it logs does not say which request
// was closed.
class PortalRequest : public QObject {
    Q_OBJECT

public slots:
    void Close() { record(QStringLiteral("portal released")); }
};

class Portal : public QObject {
    Q_OBJECT

public slots:
    // The request object is registered before its path is returned, so the caller can call Close
    // as soon as it has the reply. The first call yields a path ending in t1, the second t2.
    QDBusObjectPath Inhibit(const QString& window, uint flags, const QVariantMap& options)
    {
        record(QStringLiteral("portal Inhibit window=%1 flags=%2 reason=%3")
                   .arg(window, QString::number(flags), options.value(QStringLiteral("reason")).toString()));
        const QString path = QStringLiteral("/org/freedesktop/portal/desktop/request/1/t%1").arg(++requests_);
        QDBusConnection::sessionBus().registerObject(path, QStringLiteral("org.freedesktop.portal.Request"),
                                                     new PortalRequest, QDBusConnection::ExportAllSlots);
        return QDBusObjectPath(path);
    }

private:
    int requests_ = 0;
};

// Receives a broadcast signal, not a method call: main connects Update to it, so it claims no name
// or path on the bus. Properties left out of the signal are logged as empty.
class LauncherEntry : public QObject {
    Q_OBJECT

public slots:
    void Update(const QString& app, const QVariantMap& properties)
    {
        record(QStringLiteral("Update %1 progress=%2 visible=%3")
                   .arg(app, properties.value(QStringLiteral("progress")).toString(),
                        properties.value(QStringLiteral("progress-visible")).toString()));
    }
};

// udisks2's objects for any device it is asked of: /dev/NAME is the block object
// block_devices/NAME, on a drive of its own that can power off.
class Udisks : public QDBusVirtualObject {
public:
    explicit Udisks(bool refusing) : refusing_(refusing) {}

    // Left empty, since the objects are not a fixed set: paths are answered as they are asked for.
    QString introspect(const QString&) const override { return {}; }

    // One handler serves every path below the root and picks the answer by member name alone, not
    // by interface. Each branch sends its own reply, so true is returned throughout; false would
    // have Qt answer as well.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& bus) override
    {
        const QString member = message.member();
        const QString name = message.path().section('/', -1);
        const QList<QVariant> arguments = message.arguments();
        // The argument arrives still packed, hence the cast to a map. A missing argument gives an
        // empty path, and a path that is not an existing one under /dev/ gets an empty list, not
        // an error. For /dev/sdb1 the reply is block_devices/sdb1.
        if (member == QLatin1String("ResolveDevice")) {
            const QString device = qdbus_cast<QVariantMap>(arguments.value(0)).value(QStringLiteral("path")).toString();
            record(QStringLiteral("ResolveDevice path=%1").arg(device));
            QList<QDBusObjectPath> blocks;
            if (device.startsWith(QLatin1String("/dev/")) && QFileInfo::exists(device))
                blocks.append(QDBusObjectPath(QStringLiteral("/org/freedesktop/UDisks2/block_devices/") +
                                              QFileInfo(device).fileName()));
            bus.send(message.createReply(QVariant::fromValue(blocks)));
        } else if (member == QLatin1String("Get")) {
            // Get takes the interface first and the property second. Block object sdb1 names its
            // drive Reader_sdb1, and that drive's path comes back here for CanPowerOff.
            const QString property = arguments.value(1).toString();
            QVariant value;
            if (property == QLatin1String("Drive"))
                value = QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/freedesktop/UDisks2/drives/Reader_") + name));
            else if (property == QLatin1String("CanPowerOff"))
                value = true;
            // Properties.Get replies with a variant, so the value is wrapped once more; bare, it
            // would go out with its own type and the caller would fail to read it.
            bus.send(value.isValid() ? message.createReply(QVariant::fromValue(QDBusVariant(value)))
                                     : message.createErrorReply(QDBusError::InvalidArgs, property));
        } else if (member == QLatin1String("Unmount")) {
            // Logged before it is tried, so a refused or busy unmount shows up too. The device is
            // then rebuilt from the path: block_devices/sdb1 becomes /dev/sdb1.
            record(QStringLiteral("Unmount %1").arg(message.path()));
            bus.send(unmount(message, QStringLiteral("/dev/") + name));
        } else if (member == QLatin1String("PowerOff")) {
            record(QStringLiteral("PowerOff %1").arg(message.path()));
            bus.send(message.createReply());
        } else {
            bus.send(message.createErrorReply(QDBusError::UnknownMethod, member));
        }
        return true;
    }

private:
    // Runs umount and waits for it, so no other call is answered meanwhile. A refusing service
    // returns before umount is started and the file system stays mounted.
    QDBusMessage unmount(const QDBusMessage& message, const QString& device) const
    {
        if (refusing_)
            return message.createErrorReply(QStringLiteral("org.freedesktop.UDisks2.Error.NotAuthorizedCanObtain"),
                                            QStringLiteral("Not authorized to perform operation"));
        QProcess umount;
        umount.start(QStringLiteral("umount"), {device});
        umount.waitForFinished();
        if (umount.exitStatus() == QProcess::NormalExit && umount.exitCode() == 0)
            return message.createReply();
        // What umount prints decides the error: "target is busy" becomes DeviceBusy and other text
        // becomes Failed. The text is passed on in the message.
        const QString said = QString::fromLocal8Bit(umount.readAllStandardError()).trimmed();
        return message.createErrorReply(said.contains(QLatin1String("busy"))
                                            ? QStringLiteral("org.freedesktop.UDisks2.Error.DeviceBusy")
                                            : QStringLiteral("org.freedesktop.UDisks2.Error.Failed"),
                                        QStringLiteral("Error unmounting %1: %2").arg(device, said));
    }

    const bool refusing_;
};

// The object goes on the bus before the name is claimed, so a client that waits for the name finds
// the object there. If the object cannot be registered, the name is not asked for.
bool offer(QDBusConnection bus, const QString& name, const QString& path, const QString& interface, QObject* object)
{
    return bus.registerObject(path, interface, object,
                              QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals) &&
           bus.registerService(name);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 2) {
        std::fputs("usage: fake_desktop_services LOG SERVICE...\n", stderr);
        return 2;
    }
    QFile log(arguments[1]);
    // Appending keeps the lines already in the log, so several runs can share one.
    if (!log.open(QIODevice::Append))
        return 1;
    logFile = &log;
    QDBusConnection session = QDBusConnection::sessionBus();
    // Empty sender and path match a signal from anyone. This listener is set up whatever services
    // are asked for.
    bool ready = session.connect(QString(), QString(), QStringLiteral("com.canonical.Unity.LauncherEntry"),
                                 QStringLiteral("Update"), new LauncherEntry, SLOT(Update(QString, QVariantMap)));
    // A failure does not stop the loop; it clears ready, and so does an unknown service name.
    // login1 and udisks2 go on the system bus, the others on the session bus.
    for (const QString& service : arguments.mid(2)) {
        if (service == QLatin1String("notifications") || service == QLatin1String("clicked-notifications"))
            ready &= offer(session, QStringLiteral("org.freedesktop.Notifications"),
                           QStringLiteral("/org/freedesktop/Notifications"),
                           QStringLiteral("org.freedesktop.Notifications"),
                           new Notifications(service == QLatin1String("clicked-notifications")));
        else if (service == QLatin1String("filemanager"))
            ready &= offer(session, QStringLiteral("org.freedesktop.FileManager1"),
                           QStringLiteral("/org/freedesktop/FileManager1"),
                           QStringLiteral("org.freedesktop.FileManager1"), new FileManager);
        else if (service == QLatin1String("login1"))
            ready &= offer(QDBusConnection::systemBus(), QStringLiteral("org.freedesktop.login1"),
                           QStringLiteral("/org/freedesktop/login1"), QStringLiteral("org.freedesktop.login1.Manager"),
                           new Login1);
        else if (service == QLatin1String("udisks2") || service == QLatin1String("refusing-udisks2"))
            ready &= QDBusConnection::systemBus().registerVirtualObject(
                         QStringLiteral("/org/freedesktop/UDisks2"),
                         new Udisks(service == QLatin1String("refusing-udisks2")), QDBusConnection::SubPath) &&
                     QDBusConnection::systemBus().registerService(QStringLiteral("org.freedesktop.UDisks2"));
        else if (service == QLatin1String("portal"))
            ready &= offer(session, QStringLiteral("org.freedesktop.portal.Desktop"),
                           QStringLiteral("/org/freedesktop/portal/desktop"),
                           QStringLiteral("org.freedesktop.portal.Inhibit"), new Portal);
        else
            ready = false;
    }
    if (!ready) {
        std::fputs("cannot offer the services\n", stderr);
        return 1;
    }
    std::puts("ready");
    // Output to a pipe is buffered in blocks, so without the flush a parent waiting for "ready"
    // would wait on while the event loop runs.
    std::fflush(stdout);
    return QCoreApplication::exec();
}

#include "FakeDesktopServices.moc"
