#pragma once

#include "SystemFileSystem.h"

#include <map>
#include <set>

namespace vellicot::test {

// The system's own file calls, with calls of one kind made to fail on demand:
// the faults a real disk cannot give when a test wants them (EIO, a failed sync).
class FaultyFileSystem : public SystemFileSystem {
public:
    enum class Call {
        OpenSource,      // opening a file for reading by its path
        OpenUnnamed,     // O_TMPFILE
        Read,
        Write,
        KernelCopy,      // the reflink and copy_file_range both
        Link,
        Rename,
        CloseDuplicate,  // closing the second descriptor of a written file
        Sync,
    };

    // Calls of that kind fail with error once `after` of them have succeeded.
    void fail(Call call, int error, int after = 0) { faults_[call] = {error, after}; }

    CallResult openAt(int dirFd, const std::string& path, int flags, mode_t mode) override;
    CallResult duplicate(int fd) override;
    CallResult close(int fd) override;
    CallResult read(int fd, void* buffer, size_t size) override;
    CallResult write(int fd, const void* data, size_t size) override;
    CallResult cloneFile(int out, int in) override;
    CallResult copyRange(int in, int out, size_t size) override;
    CallResult linkOpenFile(int fd, int dirFd, const std::string& name) override;
    CallResult renameAt(int fromDirFd, const std::string& from, int toDirFd, const std::string& to) override;
    CallResult syncFileSystem(int fd) override;

private:
    struct Fault {
        int error;
        int after;
    };
    // The error for this call, or 0 when it goes through.
    int faultFor(Call call);

    std::map<Call, Fault> faults_;
    std::set<int> duplicates_;
};

}  // namespace vellicot::test
