#include "BusHandOver.h"

#include "BusAnswer.h"

#include <QDBusConnection>
#include <QDBusPendingCall>
#include <QDBusMessage>

#include <utility>

namespace vellicot {
namespace {

const QString serviceName = QStringLiteral("org.vellicot.Vellicot");
const QString objectPath = QStringLiteral("/org/vellicot/Vellicot");
constexpr int answerWithin = 5000;  // ms
// The flag and the answer of the bus's RequestName call.
constexpr uint doNotQueue = 4;
constexpr uint primaryOwner = 1;

}  // namespace

bool BusHandOver::offer(QDBusMessage& request)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.registerObject(objectPath, this, QDBusConnection::ExportScriptableSlots))
        return false;
    request = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"), QStringLiteral("RequestName"));
    request << serviceName << doNotQueue;
    return true;
}

bool BusHandOver::owned(const QDBusMessage& answer)
{
    if (answer.type() == QDBusMessage::ReplyMessage && answer.arguments().value(0).toUInt() == primaryOwner)
        return true;
    QDBusConnection::sessionBus().unregisterObject(objectPath);
    return false;
}

// Asked with a deadline of its own: Qt's own request for a name waits 25 s for a
// daemon that does not answer.
bool BusHandOver::claim()
{
    QDBusMessage request;
    return offer(request) && owned(QDBusConnection::sessionBus().call(request, QDBus::Block, busAnswerWithin));
}

void BusHandOver::claimLater()
{
    QDBusMessage request;
    if (offer(request))
        whenAnswered(this, QDBusConnection::sessionBus(), request,
                     [this](const QDBusPendingCall& answer) { owned(answer.reply()); });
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
