#include "BusNotifications.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

namespace vellicot {

void BusNotifications::notify(const std::string& text)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage message = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"), QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("Notify"));
    const QVariantMap hints{{QStringLiteral("desktop-entry"), QStringLiteral("vellicot")}};
    message << QStringLiteral("Vellicot") << 0u << QStringLiteral("vellicot") << QString::fromStdString(text)
            << QString() << QStringList() << hints << -1;
    // Sent without waiting for the answer: a missing or hung service holds up nothing.
    bus.send(message);
}

}  // namespace vellicot
