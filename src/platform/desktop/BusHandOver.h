#pragma once

#include <QByteArray>
#include <QDBusMessage>
#include <QObject>

#include <functional>
#include <string>
#include <vector>

namespace vellicot {

// One window per user takes the cards the desktop opens: the first to claim the
// name org.vellicot.Vellicot on the session bus. A later launch with a folder hands
// the folder to it and ends. The bus is the user's own, so no other user reaches it,
// and taking a name is atomic, so two launches at once never both take it.
class BusHandOver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.vellicot.Vellicot")

public:
    // Whether this process now owns the name; false without a session bus, or when
    // the bus's daemon gave no answer within 2 s.
    bool claim();
    // Asks for the name without waiting for the answer.
    void claimLater();
    // Hands a folder to the window that owns the name; false when none took it.
    bool handOver(const std::string& folder);
    // Where folders handed to this process go; those that came before are given now.
    void receive(std::function<void(const std::string&)> open);

public slots:
    Q_SCRIPTABLE void OpenFolder(const QByteArray& folder);

private:
    void deliver();
    // Serves OpenFolder and builds the request for the name; false without a bus.
    bool offer(QDBusMessage& request);
    // Whether the bus's answer to the request made this process the name's owner;
    // when not, nothing is offered any longer.
    bool owned(const QDBusMessage& answer);

    std::function<void(const std::string&)> open_;
    std::vector<std::string> waiting_;
};

}  // namespace vellicot
