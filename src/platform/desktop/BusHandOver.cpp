#include "BusHandOver.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

#include <utility>

namespace vellicot {
namespace {

const QString serviceName = QStringLiteral("org.vellicot.Vellicot");
const QString objectPath = QStringLiteral("/org/vellicot/Vellicot");
constexpr int answerWithin = 5000;  // ms

}  // namespace

bool BusHandOver::claim()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.registerObject(objectPath, this, QDBusConnection::ExportScriptableSlots))
        return false;
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = bus.interface()->registerService(
        serviceName, QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered)
        return true;
    bus.unregisterObject(objectPath);
    return false;
}

bool BusHandOver::handOver(const std::string& folder)
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(serviceName, objectPath, serviceName, QStringLiteral("OpenFolder"));
    call.setAutoStartService(false);
    call << QByteArray::fromStdString(folder);
    return bus.call(call, QDBus::Block, answerWithin).type() == QDBusMessage::ReplyMessage;
}

void BusHandOver::receive(std::function<void(const std::string&)> open)
{
    open_ = std::move(open);
    deliver();
}

void BusHandOver::OpenFolder(const QByteArray& folder)
{
    // Answered at once and opened afterwards: opening may ask the user a question,
    // and the launch that handed the folder over waits for the answer.
    waiting_.push_back(folder.toStdString());
    QMetaObject::invokeMethod(this, &BusHandOver::deliver, Qt::QueuedConnection);
}

void BusHandOver::deliver()
{
    if (!open_)
        return;
    for (const std::string& folder : std::exchange(waiting_, {}))
        open_(folder);
}

}  // namespace vellicot
