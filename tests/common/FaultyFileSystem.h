#pragma once

#include "SystemFileSystem.h"

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <sys/types.h>
#include <vector>

namespace vellicot::test {

// The system's own file calls, with calls of one kind made to fail on demand:
// the faults a real disk cannot give when a test wants them (EIO, a failed sync,
// a copy that reads back wrong). It also records, file by file, when a copy's
// data was waited onto the disk, read back and named. Safe from two threads.
class FaultyFileSystem : public SystemFileSystem {
public:
    enum class Call {
        OpenSource,      // opening a file for reading by its path
        OpenUnnamed,     // O_TMPFILE
        Read,
        Write,
        KernelCopy,      // the reflink and copy_file_range both
        WaitWriteBack,
        ReadBack,        // reading a copy back from the disk
        Link,
        Rename,          // either kind of rename
        NoReplace,       // a rename that replaces nothing, as a FUSE daemon may refuse it
        CloseDuplicate,  // closing the second descriptor of a written file
        Sync,
    };

    // Calls of that kind fail with error once `after` of them have succeeded.
    void fail(Call call, int error, int after = 0);
    // Each wait for a write-back takes this long at least, as on a slow disk.
    void slowWriteBack(int milliseconds) { slowWriteBackMs_ = milliseconds; }
    // Each sync of a file system takes this long at least; syncing() says whether one is going on.
    void slowSync(int milliseconds) { slowSyncMs_ = milliseconds; }
    bool syncing() const { return syncing_; }
    // The first look at a file's status takes this long: a look-up slow to answer.
    void slowFirstStatus(int milliseconds) { slowFirstStatusMs_ = milliseconds; }
    // The copy read back after `after` others have been read back has its last byte flipped.
    void corruptReadBack(int after = 0);
    // The next `count` temporary names drawn are taken, as if by another run, the
    // moment before this one makes something under them: a file of the other's is
    // put there. takenNames() lists them.
    void takeTemporaryNames(int count);
    std::vector<std::string> takenNames() const;
    // Runs after each wait for a write-back, with the copy's descriptor: to change
    // what is on the medium behind the file system's back.
    void afterWriteBack(std::function<void(int fd)> action) { afterWriteBack_ = std::move(action); }

    // What happened to one copy, as the kernel knows it: its inode.
    struct Event {
        enum class Kind { WrittenBack, CacheDropped, ReadBack, Named } kind;
        ino_t inode;
        std::string name;  // for Named
    };
    std::vector<Event> events() const;

    CallResult openAt(int dirFd, const std::string& path, int flags, mode_t mode) override;
    CallResult duplicate(int fd) override;
    CallResult close(int fd) override;
    CallResult read(int fd, void* buffer, size_t size) override;
    CallResult readAt(int fd, void* buffer, size_t size, off_t offset) override;
    CallResult write(int fd, const void* data, size_t size) override;
    CallResult cloneFile(int out, int in) override;
    CallResult copyRange(int in, int out, size_t size) override;
    CallResult waitWriteBack(int fd) override;
    CallResult dropCache(int fd) override;
    CallResult linkOpenFile(int fd, int dirFd, const std::string& name) override;
    CallResult renameAt(int fromDirFd, const std::string& from, int toDirFd, const std::string& to) override;
    CallResult renameNoReplaceAt(int fromDirFd, const std::string& from, int toDirFd, const std::string& to) override;
    CallResult syncFileSystem(int fd) override;
    CallResult syncFolder(int fd) override;
    // How many times a folder's entries were flushed.
    int foldersSynced() const { return foldersSynced_; }
    CallResult statusAt(int dirFd, const std::string& path, struct stat& info, int flags) override;

private:
    struct Fault {
        int error;
        int after;
    };
    // The error for this call, or 0 when it goes through.
    int faultFor(Call call);
    void record(Event::Kind kind, ino_t inode, const std::string& name = {});
    // Makes a rename of either kind and records the name it gave.
    template <typename Rename>
    CallResult recordedRename(int fromDirFd, const std::string& from, const std::string& to, Rename rename);
    // Puts another's file at dirFd/name when name is a temporary name still to be taken.
    void takeIfDue(int dirFd, const std::string& name);

    mutable std::mutex mutex_;
    std::map<Call, Fault> faults_;
    std::set<int> duplicates_;
    int corruptAfter_ = -1;
    int namesToTake_ = 0;
    std::vector<std::string> taken_;
    std::function<void(int fd)> afterWriteBack_;
    std::atomic<int> slowWriteBackMs_{0};
    std::atomic<int> slowSyncMs_{0};
    std::atomic<bool> syncing_{false};
    std::atomic<int> foldersSynced_{0};
    std::atomic<int> slowFirstStatusMs_{0};
    std::vector<Event> events_;
};

}  // namespace vellicot::test
