#include "FileCopy.h"

#include "FileDescriptor.h"
#include "Paths.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vellicot {
namespace {

bool writeAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

bool copyByReadAndWrite(int in, int out)
{
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        if (!writeAll(out, buffer.data(), static_cast<size_t>(got)))
            return false;
    }
}

// The kernel copies the bytes; where it cannot between these two files, the
// plain loop does.
bool copyBytes(int in, int out)
{
    if (::ioctl(out, FICLONE, in) == 0)
        return true;
    bool copiedAny = false;
    for (;;) {
        const ssize_t copied = ::copy_file_range(in, nullptr, out, nullptr, 1 << 30, 0);
        if (copied > 0) {
            copiedAny = true;
            continue;
        }
        if (copied == 0)
            return true;
        if (errno == EINTR)
            continue;
        const bool unsupported = errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP ||
                                 errno == EBADF;
        return unsupported && !copiedAny && copyByReadAndWrite(in, out);
    }
}

// Copies the bytes, the permission bits and the times of the source into out.
bool fill(int in, const struct stat& info, int out)
{
    const timespec times[2] = {info.st_atim, info.st_mtim};
    return copyBytes(in, out) && ::fchmod(out, info.st_mode & 0777) == 0 && ::futimens(out, times) == 0;
}

// The start of a name beside the destination, hidden from listings, for its copy
// while it is being written.
std::string hiddenPrefixFor(const std::string& destination)
{
    const std::string name = destination.substr(destination.rfind('/') + 1);
    return joinPath(parentFolder(destination), "." + name + ".vellicot-");
}

// Writes into a file without a name, which takes the destination's name only once
// complete: nothing half-written can ever be seen, even after a crash. False when
// the file system cannot do that (then *unsupported is set) or the copy failed.
bool copyThroughUnnamedFile(int in, const struct stat& info, const std::string& destination, bool* unsupported)
{
    FileDescriptor out(::open(parentFolder(destination).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    if (out.get() < 0) {
        *unsupported = errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL;
        return false;
    }
    if (!fill(in, info, out.get()))
        return false;
    const std::string self = "/proc/self/fd/" + std::to_string(out.get());
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, destination.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return out.close();
    if (errno != EEXIST) {
        *unsupported = true;  // no /proc, say
        return false;
    }
    // A file is being replaced: the copy takes a hidden name, then the file's place.
    for (unsigned attempt = 0; attempt < 1000; ++attempt) {
        const std::string hidden =
            hiddenPrefixFor(destination) + std::to_string(::getpid()) + "-" + std::to_string(attempt);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, hidden.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            if (::rename(hidden.c_str(), destination.c_str()) == 0)
                return out.close();
            ::unlink(hidden.c_str());
            return false;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool copyThroughHiddenFile(int in, const struct stat& info, const std::string& destination)
{
    std::string temporary = hiddenPrefixFor(destination) + "XXXXXX";
    FileDescriptor out(::mkostemp(temporary.data(), O_CLOEXEC));
    if (out.get() < 0)
        return false;
    const bool written = fill(in, info, out.get());
    if (!out.close() || !written || ::rename(temporary.c_str(), destination.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace

bool copyFileSafely(const std::string& source, const std::string& destination)
{
    FileDescriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    if (in.get() < 0 || ::fstat(in.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    bool unsupported = false;
    if (copyThroughUnnamedFile(in.get(), info, destination, &unsupported))
        return true;
    if (!unsupported)
        return false;
    return ::lseek(in.get(), 0, SEEK_SET) == 0 && copyThroughHiddenFile(in.get(), info, destination);
}

bool syncFileSystemOf(const std::string& path)
{
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    return fd.get() >= 0 && ::syncfs(fd.get()) == 0;
}

}  // namespace vellicot
