#include "BusProbe.h"
#include "FileDescriptor.h"
#include "TempFolder.h"

#include <QCoreApplication>
#include <QObject>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>

namespace vellicot {
namespace {

// A Unix socket that listens: the kernel accepts connections into its queue
// whether or not anyone takes them, as it does for a stopped daemon.
FileDescriptor listenAt(const std::string& name, bool abstract = false)
{
    FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + (abstract ? 1 : 0), name.data(), name.size());
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + (abstract ? 1 : 0) + name.size());
    if (::bind(socket.get(), reinterpret_cast<const sockaddr*>(&address), length) != 0 || ::listen(socket.get(), 8) != 0)
        ADD_FAILURE() << "cannot listen at " << name << ": " << std::strerror(errno);
    return socket;
}

// A daemon that answers the first line of each connection, as dbus-daemon does.
class AnsweringDaemon {
public:
    explicit AnsweringDaemon(FileDescriptor socket) : socket_(std::move(socket)), thread_([this] { serve(); }) {}
    ~AnsweringDaemon()
    {
        ::shutdown(socket_.get(), SHUT_RDWR);
        thread_.join();
    }

private:
    void serve()
    {
        for (;;) {
            const FileDescriptor client(::accept4(socket_.get(), nullptr, nullptr, SOCK_CLOEXEC));
            if (!client.valid())
                return;
            char line[256];
            if (::recv(client.get(), line, sizeof line, 0) > 0)
                ::send(client.get(), "OK 0123456789abcdef\r\n", 21, MSG_NOSIGNAL);
        }
    }

    FileDescriptor socket_;
    std::thread thread_;
};

TEST(BusProbe, ADaemonAnswersOrNotWithinTheDeadline)
{
    const test::TempFolder folder;
    const std::string abstractName = "vellicot-test-bus-" + std::to_string(::getpid());
    AnsweringDaemon answering(listenAt(folder / "answering"));
    AnsweringDaemon answeringAbstract(listenAt(abstractName, true));
    const FileDescriptor stopped = listenAt(folder / "stopped");
    const std::string stoppedPath = folder / "stopped";
    const struct {
        std::string address;
        bool answers;
    } cases[] = {
        {"unix:path=" + (folder / "answering"), true},
        {"unix:path=" + (folder / "answering") + ",guid=0123456789abcdef", true},
        {"unix:abstract=" + abstractName, true},
        {"unix:path=" + stoppedPath, false},
        {"unix:path=" + (folder / "nobody-here"), false},
        {noBusAddress, false},
        // Entries are tried in turn while they cannot be connected to, as the bus
        // library tries them; a stopped daemon holds the library at its entry.
        {"unix:path=" + (folder / "nobody-here") + ";unix:path=" + (folder / "answering"), true},
        {"unix:path=" + stoppedPath + ";unix:path=" + (folder / "answering"), false},
        // A %-escaped path.
        {"unix:path=" + folder.path() + "/%61nswering", true},
        // Transports that are not a Unix socket are left to the bus library.
        {"tcp:host=localhost,port=1", true},
        {"unix:tmpdir=/tmp", true},
    };
    for (const auto& c : cases) {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(busAnswers(c.address, 300), c.answers) << c.address;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000)) << c.address;
    }
}

// libdbus forks to launch a bus of its own only for these.
TEST(BusProbe, ABusIsLaunchedWithoutAnAddressOrForAnAutolaunchOne)
{
    const struct {
        std::string address;
        bool launched;
    } cases[] = {
        {"", true},
        {"autolaunch:", true},
        {"autolaunch:scope=*user", true},
        {"unix:path=/run/user/1000/bus", false},
        {noBusAddress, false},
        {"tcp:host=localhost,port=1;autolaunch:", true},  // reached when the first fails
        {"unix:path=/tmp/autolaunch:x", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(busIsLaunched(c.address), c.launched) << c.address;
}

TEST(BusProbe, TheAnswerComesBackOnTheOwnersThreadAndNeverHoldsItUp)
{
    const test::TempFolder folder;
    const FileDescriptor stopped = listenAt(folder / "stopped");
    QObject owner;
    int answers = -1;
    const auto start = std::chrono::steady_clock::now();
    whenBusAnswers(&owner, "unix:path=" + (folder / "stopped"), 300, [&](bool answered) {
        EXPECT_EQ(QThread::currentThread(), owner.thread());
        answers = answered ? 1 : 0;
    });
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
    EXPECT_TRUE(QTest::qWaitFor([&] { return answers >= 0; }, 2000));
    EXPECT_EQ(answers, 0);
    // An owner gone before the answer hears nothing.
    bool heard = false;
    {
        QObject brief;
        whenBusAnswers(&brief, "unix:path=" + (folder / "stopped"), 100, [&](bool) { heard = true; });
    }
    QTest::qWait(300);
    EXPECT_FALSE(heard);
}

}  // namespace
}  // namespace vellicot
