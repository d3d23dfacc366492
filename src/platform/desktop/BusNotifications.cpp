#include "BusNotifications.h"

#include "BusAnswer.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingReply>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QVariantMap>

namespace vellicot {
namespace {

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
const QString openAction = QStringLiteral("open");

QDBusMessage notificationsCall(const QString& method)
{
    return QDBusMessage::createMethodCall(service, path, service, method);
}

// The folder's bytes as a file URI, whatever their encoding.
QString fileUri(const std::string& folder)
{
    return QString::fromLatin1("file://" + QByteArray::fromStdString(folder).toPercentEncoding("/"));
}

}  // namespace

void BusNotifications::notify(const std::string& text, const std::string& folder)
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    listen();
    // Asked each time: a run's notice is rare, and the service may have changed.
    whenAnswered(this, bus, notificationsCall(QStringLiteral("GetCapabilities")),
                 [this, text = QString::fromStdString(text), folder](const QDBusPendingCall& answer) {
                     const QDBusPendingReply<QStringList> reply = answer;
                     send(text, folder, !reply.isError() && reply.value().contains(QStringLiteral("actions")));
                 });
}

void BusNotifications::send(const QString& text, const std::string& folder, bool withAction)
{
    QDBusMessage call = notificationsCall(QStringLiteral("Notify"));
    QStringList actions;
    if (withAction)
        actions = {openAction, QCoreApplication::translate("BusNotifications", "フォルダを開く")};
    const QVariantMap hints{{QStringLiteral("desktop-entry"), QStringLiteral("vellicot")}};
    // The first line is the summary; what follows it, the body.
    const qsizetype lineEnd = text.indexOf(u'\n');
    call << QStringLiteral("Vellicot") << 0u << QStringLiteral("vellicot") << text.left(lineEnd)
         << (lineEnd < 0 ? QString() : text.mid(lineEnd + 1)) << actions << hints << -1;
    whenAnswered(this, QDBusConnection::sessionBus(), call, [this, folder, withAction](const QDBusPendingCall& answer) {
        const QDBusPendingReply<uint> reply = answer;
        if (withAction && !reply.isError())
            shown_[reply.value()] = Shown{folder, {}, reply.reply().service()};
    });
}

// The service's signals, from any sender: whose they are is told by the notice's
// owner (asking the bus who owns the service's name would wait on its daemon).
void BusNotifications::listen()
{
    if (listening_)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    listening_ = bus.connect(QString(), path, service, QStringLiteral("ActionInvoked"), this,
                             SLOT(actionInvoked(uint, QString, QDBusMessage)));
    bus.connect(QString(), path, service, QStringLiteral("ActivationToken"), this,
                SLOT(activationToken(uint, QString, QDBusMessage)));
    bus.connect(QString(), path, service, QStringLiteral("NotificationClosed"), this, SLOT(closed(uint, QDBusMessage)));
}

BusNotifications::Shown* BusNotifications::noticeOf(uint id, const QDBusMessage& signal)
{
    const auto notice = shown_.find(id);
    return notice != shown_.end() && notice->second.owner == signal.service() ? &notice->second : nullptr;
}

// Comes just before the action: it lets the file manager's window take the focus.
void BusNotifications::activationToken(uint id, const QString& token, const QDBusMessage& signal)
{
    if (Shown* notice = noticeOf(id, signal))
        notice->token = token;
}

void BusNotifications::actionInvoked(uint id, const QString& action, const QDBusMessage& signal)
{
    const Shown* notice = noticeOf(id, signal);
    if (notice && action == openAction)
        showFolder(fileUri(notice->folder), notice->token);
}

void BusNotifications::closed(uint id, const QDBusMessage& signal)
{
    if (noticeOf(id, signal))
        shown_.erase(id);
}

void BusNotifications::showFolder(const QString& uri, const QString& token)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"), QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("ShowItems"));
    call << QStringList{uri} << token;
    whenAnswered(this, QDBusConnection::sessionBus(), call, [uri, token](const QDBusPendingCall& answer) {
        if (!answer.isError())
            return;
        // No file manager on the bus: the desktop's opener, given the URI as one
        // argument, never through a shell.
        QProcess opener;
        opener.setProgram(QStringLiteral("xdg-open"));
        opener.setArguments({uri});
        if (!token.isEmpty()) {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("XDG_ACTIVATION_TOKEN"), token);
            environment.insert(QStringLiteral("DESKTOP_STARTUP_ID"), token);
            opener.setProcessEnvironment(environment);
        }
        opener.startDetached();
    });
}

}  // namespace vellicot
