#include "SystemFileSystem.h"

#include "FileDescriptor.h"
#include "Volumes.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <memory>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace vellicot {
namespace {

// Runs a call until no signal interrupts it; a negative result carries errno.
template <typename Call>
CallResult retried(Call call)
{
    for (;;) {
        const long value = static_cast<long>(call());
        if (value >= 0)
            return CallResult::success(value);
        if (errno != EINTR)
            return CallResult::failure(errno);
    }
}

// The file systems that a daemon serves (exFAT and NTFS disks through
// exfat-fuse and ntfs-3g, among others).
constexpr long fuseMagic = 0x65735546;

bool isOnFuse(int fd)
{
    struct statfs figures {};
    return ::fstatfs(fd, &figures) == 0 && figures.f_type == fuseMagic;
}

// The block device that the daemon behind fd's file system reads, open for
// reading; invalid where it has none or this user may not read it.
FileDescriptor openDaemonDevice(int fd)
{
    struct stat file {};
    if (::fstat(fd, &file) != 0)
        return FileDescriptor(-1);
    for (const Volume& volume : parseMountInfo(readMountInfo())) {
        if (volume.device != file.st_dev || volume.source.rfind("/dev/", 0) != 0)
            continue;
        FileDescriptor device(::open(volume.source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        struct stat info {};
        if (device.valid() && ::fstat(device.get(), &info) == 0 && S_ISBLK(info.st_mode))
            return device;
    }
    return FileDescriptor(-1);
}

// The process's umask, read from /proc: umask(2) reads it only by changing it,
// which another thread could see. 022 where /proc does not tell.
mode_t readCreationMask()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8) & 0777);
    }
    return 022;
}

}  // namespace

SystemFileSystem::SystemFileSystem() : creationMask_(readCreationMask()) {}

CallResult SystemFileSystem::openAt(int dirFd, const std::string& path, int flags, mode_t mode)
{
    return retried([&] { return ::openat(dirFd, path.c_str(), flags | O_CLOEXEC, mode); });
}

CallResult SystemFileSystem::close(int fd)
{
    // Linux frees the descriptor even when close reports an error: never retry.
    return ::close(fd) == 0 ? CallResult::success() : CallResult::failure(errno);
}

CallResult SystemFileSystem::duplicate(int fd)
{
    return retried([&] { return ::fcntl(fd, F_DUPFD_CLOEXEC, 0); });
}

CallResult SystemFileSystem::status(int fd, struct stat& info)
{
    return retried([&] { return ::fstat(fd, &info); });
}

CallResult SystemFileSystem::statusAt(int dirFd, const std::string& path, struct stat& info, int flags)
{
    return retried([&] { return ::fstatat(dirFd, path.c_str(), &info, flags); });
}

CallResult SystemFileSystem::makeFolderAt(int dirFd, const std::string& path, mode_t mode)
{
    return retried([&] { return ::mkdirat(dirFd, path.c_str(), mode); });
}

CallResult SystemFileSystem::listFolder(int dirFd, std::vector<std::string>& names)
{
    // The listing reads through a descriptor of its own, so that dirFd keeps its place.
    const CallResult own = openAt(dirFd, ".", O_RDONLY | O_DIRECTORY, 0);
    if (!own.ok())
        return own;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::fdopendir(static_cast<int>(own.value)), ::closedir);
    if (!dir) {
        const int error = errno;
        ::close(static_cast<int>(own.value));
        return CallResult::failure(error);
    }
    names.clear();
    errno = 0;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    return errno == 0 ? CallResult::success() : CallResult::failure(errno);
}

CallResult SystemFileSystem::read(int fd, void* buffer, size_t size)
{
    return retried([&] { return ::read(fd, buffer, size); });
}

CallResult SystemFileSystem::readAt(int fd, void* buffer, size_t size, off_t offset)
{
    return retried([&] { return ::pread(fd, buffer, size, offset); });
}

CallResult SystemFileSystem::write(int fd, const void* data, size_t size)
{
    return retried([&] { return ::write(fd, data, size); });
}

CallResult SystemFileSystem::cloneFile(int out, int in)
{
    return retried([&] { return ::ioctl(out, FICLONE, in); });
}

CallResult SystemFileSystem::copyRange(int in, int out, size_t size)
{
    return retried([&] { return ::copy_file_range(in, nullptr, out, nullptr, size, 0); });
}

CallResult SystemFileSystem::setMode(int fd, mode_t mode)
{
    return retried([&] { return ::fchmod(fd, mode); });
}

CallResult SystemFileSystem::setTimes(int fd, const timespec (&times)[2])
{
    return retried([&] { return ::futimens(fd, times); });
}

CallResult SystemFileSystem::lock(int fd, int operation)
{
    return retried([&] { return ::flock(fd, operation); });
}

CallResult SystemFileSystem::linkOpenFile(int fd, int dirFd, const std::string& name)
{
    // Through /proc, which needs no privilege, unlike a link of the descriptor itself.
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return retried([&] { return ::linkat(AT_FDCWD, self.c_str(), dirFd, name.c_str(), AT_SYMLINK_FOLLOW); });
}

CallResult SystemFileSystem::renameAt(int fromDirFd, const std::string& from, int toDirFd, const std::string& to)
{
    return retried([&] { return ::renameat(fromDirFd, from.c_str(), toDirFd, to.c_str()); });
}

CallResult SystemFileSystem::renameNoReplaceAt(int fromDirFd, const std::string& from, int toDirFd,
                                               const std::string& to)
{
    return retried([&] { return ::renameat2(fromDirFd, from.c_str(), toDirFd, to.c_str(), RENAME_NOREPLACE); });
}

CallResult SystemFileSystem::unlinkAt(int dirFd, const std::string& name)
{
    return retried([&] { return ::unlinkat(dirFd, name.c_str(), 0); });
}

CallResult SystemFileSystem::removeEmptyFolderAt(int dirFd, const std::string& name)
{
    return retried([&] { return ::unlinkat(dirFd, name.c_str(), AT_REMOVEDIR); });
}

CallResult SystemFileSystem::startWriteBack(int fd)
{
    return retried([&] { return ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE); });
}

CallResult SystemFileSystem::waitWriteBack(int fd)
{
    // A daemon's file system takes the data into the daemon's cache of its device:
    // only fsync makes the daemon write the device and hear the device's errors.
    if (isOnFuse(fd))
        return retried([&] { return ::fdatasync(fd); });
    return retried([&] {
        return ::sync_file_range(fd, 0, 0,
                                 SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
    });
}

CallResult SystemFileSystem::readAhead(int fd, off_t offset, off_t length)
{
    // posix_fadvise returns its error instead of setting errno.
    const int error = ::posix_fadvise(fd, offset, length, POSIX_FADV_WILLNEED);
    return error == 0 ? CallResult::success() : CallResult::failure(error);
}

CallResult SystemFileSystem::dropCache(int fd)
{
    // posix_fadvise returns its error instead of setting errno.
    const int error = ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    if (error != 0)
        return CallResult::failure(error);
    // A daemon reads its device through the device's own cache, which would answer
    // for the medium: it goes too, where this user may read the device.
    if (isOnFuse(fd)) {
        const FileDescriptor device = openDaemonDevice(fd);
        if (device.valid())
            ::posix_fadvise(device.get(), 0, 0, POSIX_FADV_DONTNEED);
    }
    return CallResult::success();
}

CallResult SystemFileSystem::freeSpace(int fd)
{
    struct statvfs figures {};
    const CallResult result = retried([&] { return ::fstatvfs(fd, &figures); });
    if (!result.ok())
        return result;
    return CallResult::success(static_cast<long>(figures.f_bavail * figures.f_frsize));
}

CallResult SystemFileSystem::syncFolder(int fd)
{
    return retried([&] { return ::fsync(fd); });
}

CallResult SystemFileSystem::syncFileSystem(int fd)
{
    const CallResult synced = retried([&] { return ::syncfs(fd); });
    // A daemon's file system keeps names and its device's writes to itself until
    // an fsync: of the folder, which it answers by flushing everything.
    if (synced.ok() && isOnFuse(fd))
        return retried([&] { return ::fsync(fd); });
    return synced;
}

}  // namespace vellicot
