#include "BusProbe.h"

#include "AsciiText.h"
#include "FileDescriptor.h"

#include <QObject>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace vellicot {
namespace {

using SteadyClock = std::chrono::steady_clock;

// The value of key in one address entry ("unix:path=/run/bus,guid=..."), its
// %-escapes undone; empty when absent.
std::string valueOf(const std::string& entry, const std::string& key)
{
    const size_t colon = entry.find(':');
    size_t at = colon == std::string::npos ? entry.size() : colon + 1;
    while (at < entry.size()) {
        size_t end = entry.find(',', at);
        if (end == std::string::npos)
            end = entry.size();
        const std::string pair = entry.substr(at, end - at);
        if (pair.compare(0, key.size() + 1, key + "=") == 0)
            return percentDecoded(std::string_view(pair).substr(key.size() + 1));
        at = end + 1;
    }
    return {};
}

int millisecondsLeft(SteadyClock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

enum class Probe { Answered, Silent, NoConnection, NotAUnixSocket };

// Connects to one Unix-socket entry and waits for the answer to AUTH.
Probe probeEntry(const std::string& entry, SteadyClock::time_point deadline)
{
    if (entry.compare(0, 5, "unix:") != 0)
        return Probe::NotAUnixSocket;
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const std::string path = valueOf(entry, "path");
    const std::string abstract = valueOf(entry, "abstract");
    const std::string& name = path.empty() ? abstract : path;
    if (name.empty() || name.size() >= sizeof address.sun_path)
        return Probe::NotAUnixSocket;
    const size_t offset = path.empty() ? 1 : 0;  // an abstract name starts with a NUL byte
    std::memcpy(address.sun_path + offset, name.data(), name.size());
    const socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + name.size());
    const FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!socket.valid() || ::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), length) != 0)
        return Probe::NoConnection;
    // The credentials go with the socket; the user id, as hex digits of its decimal text, names us.
    char uid[32];
    std::snprintf(uid, sizeof uid, "%u", static_cast<unsigned>(::getuid()));
    std::string hello("\0AUTH EXTERNAL ", 15);
    for (const char* digit = uid; *digit; ++digit) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(*digit));
        hello += hex;
    }
    hello += "\r\n";
    if (::send(socket.get(), hello.data(), hello.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(hello.size()))
        return Probe::Silent;
    pollfd wait{socket.get(), POLLIN, 0};
    for (;;) {
        const int ready = ::poll(&wait, 1, millisecondsLeft(deadline));
        if (ready > 0) {
            char answer[256];
            return ::recv(socket.get(), answer, sizeof answer, 0) > 0 ? Probe::Answered : Probe::Silent;
        }
        if (ready == 0 || errno != EINTR)
            return Probe::Silent;
    }
}

// The entries of an address, in the order the bus library tries them.
std::vector<std::string> entriesOf(const std::string& address)
{
    std::vector<std::string> entries;
    for (size_t at = 0; at <= address.size();) {
        size_t end = address.find(';', at);
        if (end == std::string::npos)
            end = address.size();
        entries.push_back(address.substr(at, end - at));
        at = end + 1;
    }
    return entries;
}

}  // namespace

const char* const noBusAddress = "unix:path=/dev/null/no-bus";

bool busAnswers(const std::string& address, int deadlineMs)
{
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(deadlineMs);
    // The entries are tried in turn while they cannot be connected to, as the bus
    // library tries them: one that connects is the bus, answering or not.
    for (const std::string& entry : entriesOf(address)) {
        const Probe probe = probeEntry(entry, deadline);
        if (probe != Probe::NoConnection)
            return probe != Probe::Silent;
    }
    return false;
}

void whenBusAnswers(QObject* owner, const std::string& address, int deadlineMs,
                    std::function<void(bool answers)> answered)
{
    // -1 while the thread asks, then 0 or 1.
    auto result = std::make_shared<std::atomic<int>>(-1);
    std::thread([result, address, deadlineMs] { result->store(busAnswers(address, deadlineMs) ? 1 : 0); }).detach();
    auto* watch = new QTimer(owner);
    watch->setInterval(10);
    QObject::connect(watch, &QTimer::timeout, owner, [watch, result, answered = std::move(answered)] {
        const int answers = result->load();
        if (answers < 0)
            return;
        watch->stop();
        watch->deleteLater();
        answered(answers == 1);
    });
    watch->start();
}

std::string sessionBusAddress()
{
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address)
        return address;
    // Where libdbus looks when the variable is not set.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime && *runtime ? std::string("unix:path=") + runtime + "/bus" : std::string();
}

bool busIsLaunched(const std::string& address)
{
    if (address.empty())
        return true;
    // Any entry may be reached: the entries before it are tried and may fail.
    const std::vector<std::string> entries = entriesOf(address);
    return std::any_of(entries.begin(), entries.end(),
                       [](const std::string& entry) { return entry.rfind("autolaunch:", 0) == 0; });
}

std::string systemBusAddress()
{
    const char* address = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
    return address && *address ? address : "unix:path=/run/dbus/system_bus_socket";
}

}  // namespace vellicot
