#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QObject>

namespace vellicot {

// How long a desktop service, or a bus daemon, may take to answer; nothing waits
// for it meanwhile, and a call without an answer by then is given up.
constexpr int busAnswerWithin = 2000;  // ms

// Sends a call without waiting and hands its answer (or error) to answered, on the
// owner's thread, while the owner lives.
template <typename Answered>
void whenAnswered(QObject* owner, const QDBusConnection& bus, const QDBusMessage& call, Answered answered)
{
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, busAnswerWithin), owner);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, owner, [watcher, answered] {
        answered(*watcher);
        watcher->deleteLater();
    });
}

}  // namespace vellicot
