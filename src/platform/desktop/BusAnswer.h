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
// owner's thread, while the owner lives; a call that does some work (unmounting a
// disk) may be given longer.
template <typename Answered>
void whenAnswered(QObject* owner, const QDBusConnection& bus, const QDBusMessage& call, Answered answered,
                  int withinMs = busAnswerWithin)
{
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, withinMs), owner);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, owner, [watcher, answered] {
        answered(*watcher);
        watcher->deleteLater();
    });
}

}  // namespace vellicot
