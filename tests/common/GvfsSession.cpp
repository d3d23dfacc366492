/*
 * Runs a private gvfsd and its FUSE daemon for a test, mounts locations through gio and takes it
 * all down again. The constructor makes a runtime folder, points XDG_RUNTIME_DIR at it, then
 * starts gvfsd and, once that is on the bus, gvfsd-fuse; the destructor undoes this with the FUSE
 * side first. Since the variable belongs to the whole process, two sessions must not overlap
 * unless they end in reverse order. Start-up and mounting finish at their own pace, so each is
 * polled for up to ten seconds.
 */
#include "GvfsSession.h"

#include "PhotoFixtures.h"
#include "Volumes.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <ftw.h>
#include <signal.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace vellicot::test {
namespace {

pid_t startDaemon(const std::vector<std::string>& arguments)
{
    const pid_t pid = startTool(arguments);
    if (pid <= 0)
        throw std::runtime_error("cannot start " + arguments[0]);
    return pid;
}

// Does nothing for a pid of -1, which kill() would take to mean every process it may signal.
// Waiting reaps the child, and setting the pid back to -1 makes a second stop harmless.
void stop(pid_t& pid)
{
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    pid = -1;
}

// The condition is tried before the clock is looked at, so it runs at least once. The limit is
// checked only between tries: a condition that blocks can outlast it.
template <typename Condition>
bool within(double seconds, Condition condition)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// What a program prints, or empty when it cannot be started.
std::string outputOf(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    // The pointers lead into the strings of arguments, which must outlive the spawn.
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    std::string output;
    char buffer[4096];
    // Reading comes before waiting, as a child with more output than the pipe holds would
    // otherwise never finish. The loop ends because the parent has closed its own write end; with
    // that open, end of file would never come.
    for (ssize_t got; spawned == 0 && (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<size_t>(got));
    ::close(pipeEnds[0]);
    int status = 0;
    // Without a child, pid may still be -1, and waitpid(-1) would reap some other child, such as a
    // daemon of the session.
    if (spawned == 0)
        ::waitpid(pid, &status, 0);
    return output;
}

// Asked of the bus itself: a call to gvfsd's name would start another gvfsd.
bool gvfsdOnTheBus()
{
    // Compares the whole text gdbus prints for a true answer, so a gdbus that fails or cannot
    // start counts as not on the bus.
    return outputOf({"gdbus", "call", "--session", "--dest", "org.freedesktop.DBus", "--object-path",
                     "/org/freedesktop/DBus", "--method", "org.freedesktop.DBus.NameHasOwner",
                     "org.gtk.vfs.Daemon"}) == "(true,)\n";
}

// Leaves out names that begin with a dot, "." and ".." among them. A folder that cannot be opened
// gives an empty list, not an error.
std::vector<std::string> entriesOf(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            if (entry->d_name[0] != '.')
                names.push_back(entry->d_name);
        }
        ::closedir(dir);
    }
    return names;
}

// Removes what the daemons left in the runtime folder, never crossing into a
// mount: the localtest device shows the whole system.
int removeEntry(const char* path, const struct stat*, int type, FTW*)
{
    // FTW_DP marks a folder whose contents have already been visited, so rmdir finds it empty. A
    // failure returns -1, which ends the walk.
    return type == FTW_DP ? ::rmdir(path) : ::unlink(path);
}

}  // namespace

void zipFolder(const std::string& folder, const std::string& zipFile)
{
    // The paths go in as the shell's $0 and $1, so spaces and quotes in them need no escaping.
    // Because of the cd, names in the archive are relative to the folder, and zipFile must be an
    // absolute path to land where the caller means.
    if (!runTool({"sh", "-c", "cd \"$0\" && zip -qr \"$1\" .", folder, zipFile}))
        throw std::runtime_error("zip cannot pack " + folder);
}

// Consults the mount table and does not touch the folder, where a look-up could hang on a stopped
// daemon. The path must match exactly, without a trailing slash.
bool isGvfsMounted(const std::string& folder)
{
    for (const Volume& volume : parseMountInfo(readMountInfo())) {
        if (volume.mountPoint == folder && volume.fileSystem == "fuse.gvfsd-fuse")
            return true;
    }
    return false;
}

GvfsSession::GvfsSession()
{
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr)
        throw std::runtime_error("gvfs needs the test's private session bus (dbus-run-session)");
    // A writable array, because mkdtemp puts the name it chose in place of the X's.
    char pattern[] = "/tmp/vellicot-gvfs-XXXXXX";
    if (!::mkdtemp(pattern))
        throw std::runtime_error("cannot make a runtime folder");
    runtime_ = pattern;
    fuse_ = runtime_ + "/gvfs";
    ::mkdir(fuse_.c_str(), 0700);
    if (const char* previous = std::getenv("XDG_RUNTIME_DIR")) {
        // Kept apart from the value so that the destructor can tell a variable that was empty from
        // one that was not set.
        hadRuntime_ = true;
        previousRuntime_ = previous;
    }
    ::setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
    // With --no-fuse gvfsd starts no FUSE daemon of its own; the one below is started by hand, so
    // its mount point and pid are known.
    daemon_ = startDaemon({"/usr/libexec/gvfsd", "--no-fuse"});
    if (!within(10, gvfsdOnTheBus))
        throw std::runtime_error("gvfsd did not come on the bus");
    // The -f keeps the daemon in the foreground. If it forked away, fuseDaemon_ would name a
    // process that had already ended, and stop() could not reach the real one.
    fuseDaemon_ = startDaemon({"/usr/libexec/gvfsd-fuse", fuse_, "-f"});
    if (!within(10, [this] { return isGvfsMounted(fuse_); }))
        throw std::runtime_error("gvfsd-fuse did not mount " + fuse_);
}

GvfsSession::~GvfsSession()
{
    stop(fuseDaemon_);
    stop(daemon_);
    // A mount that outlived its daemon is detached lazily, which works even while something still
    // has a file open in it.
    if (isGvfsMounted(fuse_))
        ::umount2(fuse_.c_str(), MNT_DETACH);
    // Only once nothing is mounted in it is the folder emptied.
    if (!isGvfsMounted(fuse_))
        ::nftw(runtime_.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS | FTW_MOUNT);
    if (hadRuntime_)
        ::setenv("XDG_RUNTIME_DIR", previousRuntime_.c_str(), 1);
    else
        ::unsetenv("XDG_RUNTIME_DIR");
}

std::string GvfsSession::mount(const std::string& location)
{
    // Taken before the mount, so that the new device's folder can be told by its absence here:
    // with {a} before and {a, b} after, it is b.
    const std::vector<std::string> before = entriesOf(fuse_);
    if (!runTool({"gio", "mount", location}))
        throw std::runtime_error("gio cannot mount " + location);
    // A location mounted again gets its folder of before, which the kernel may
    // still take for the old one a moment.
    std::string& folder = folders_[location];
    const bool found = within(10, [&] {
        for (const std::string& name : entriesOf(fuse_)) {
            // Only a location without a known folder looks for a new name. One mounted before
            // keeps its remembered folder, which is then just waited for.
            if (folder.empty() && std::find(before.begin(), before.end(), name) == before.end())
                folder = fuse_ + "/" + name;
        }
        struct statvfs figures {};
        DIR* dir = folder.empty() ? nullptr : ::opendir(folder.c_str());
        if (dir)
            ::closedir(dir);
        // The name alone is not enough: the folder must open and give its file system figures
        // before the mount counts as ready.
        return dir != nullptr && ::statvfs(folder.c_str(), &figures) == 0;
    });
    if (!found)
        throw std::runtime_error(location + " has no folder in " + fuse_);
    return folder;
}

std::string GvfsSession::archiveLocation(const std::string& zipFile)
{
    std::string escaped;
    const std::string address = "file://" + zipFile;
    // Unsigned, so that a UTF-8 byte of 0x80 or more does not turn into a negative index into
    // digits.
    for (const unsigned char c : address) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~';
        if (plain) {
            escaped += static_cast<char>(c);
        } else {
            static const char digits[] = "0123456789ABCDEF";
            // High half first, then low: a slash is 0x2F, so digits[2] and digits[15] give %2F.
            escaped += {'%', digits[c >> 4], digits[c & 15]};
        }
    }
    return "archive://" + escaped + "/";
}

int GvfsSession::holdBackEnds(bool held) const
{
    int signalled = 0;
    // gvfsd starts each back end as a child of its own.
    for (const std::string& entry : entriesOf("/proc")) {
        if (entry.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream stat("/proc/" + entry + "/stat");
        std::string line;
        std::getline(stat, line);
        // The program's name stands in parentheses and may itself hold spaces or parentheses, so
        // reading starts after the last one. From "1234 (name) S 900" that leaves state S and
        // parent 900. A process that has ended meanwhile gives an empty line and is passed over.
        const size_t end = line.rfind(')');
        int parent = 0;
        char state = 0;
        if (end != std::string::npos && std::sscanf(line.c_str() + end + 1, " %c %d", &state, &parent) == 2 &&
            parent == daemon_ && ::kill(std::stoi(entry), held ? SIGSTOP : SIGCONT) == 0)
            ++signalled;
    }
    return signalled;
}

// Reaps gvfsd and clears daemon_, so the destructor will not signal a pid that may since belong to
// another process. The FUSE daemon is left for the destructor to stop, and holdBackEnds() finds no
// children from here on.
void GvfsSession::killDaemon()
{
    ::kill(daemon_, SIGKILL);
    int status = 0;
    ::waitpid(daemon_, &status, 0);
    daemon_ = -1;
}

}  // namespace vellicot::test
