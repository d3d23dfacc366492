#pragma once

#include <functional>
#include <string>

class QObject;

namespace vellicot {

// Whether the bus daemon at a D-Bus address answers within a deadline: it is
// connected to and asked to authenticate us, and its answer is awaited, nothing
// more. A daemon that is stopped or overloaded still accepts the connection but
// never answers, and Qt's own connection would wait 25 s for it on the caller's
// thread. An address of a transport other than a Unix socket counts as answering.
bool busAnswers(const std::string& address, int deadlineMs);

// Asks busAnswers off the caller's thread and calls answered with the result on the
// owner's thread, while the owner lives. The thread asking may outlive the owner,
// until its deadline; it touches nothing but its own socket.
void whenBusAnswers(QObject* owner, const std::string& address, int deadlineMs,
                    std::function<void(bool answers)> answered);

// The address of the session bus, or of the system bus, as libdbus takes it.
std::string sessionBusAddress();
std::string systemBusAddress();
// Whether libdbus launches a bus of its own for that address, forking to run
// dbus-launch: none given (libdbus then asks X), or one with an autolaunch: entry.
bool busIsLaunched(const std::string& address);

// An address that no bus can ever be at (a path below /dev/null): a client given it
// fails at once, where a silent daemon would keep it waiting.
extern const char* const noBusAddress;

}  // namespace vellicot
