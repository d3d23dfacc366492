#include "FaultyFileSystem.h"

#include <fcntl.h>
#include <unistd.h>

namespace vellicot::test {

int FaultyFileSystem::faultFor(Call call)
{
    const auto found = faults_.find(call);
    if (found == faults_.end())
        return 0;
    if (found->second.after > 0) {
        --found->second.after;
        return 0;
    }
    return found->second.error;
}

CallResult FaultyFileSystem::openAt(int dirFd, const std::string& path, int flags, mode_t mode)
{
    const bool unnamed = (flags & O_TMPFILE) == O_TMPFILE;
    const bool source = !unnamed && (flags & O_ACCMODE) == O_RDONLY && (flags & O_DIRECTORY) == 0 && dirFd == AT_FDCWD;
    if (const int error = unnamed ? faultFor(Call::OpenUnnamed) : source ? faultFor(Call::OpenSource) : 0)
        return CallResult::failure(error);
    return SystemFileSystem::openAt(dirFd, path, flags, mode);
}

CallResult FaultyFileSystem::duplicate(int fd)
{
    const CallResult result = SystemFileSystem::duplicate(fd);
    if (result.ok())
        duplicates_.insert(static_cast<int>(result.value));
    return result;
}

CallResult FaultyFileSystem::close(int fd)
{
    const bool duplicate = duplicates_.erase(fd) > 0;
    const CallResult closed = SystemFileSystem::close(fd);
    if (const int error = duplicate ? faultFor(Call::CloseDuplicate) : 0)
        return CallResult::failure(error);
    return closed;
}

CallResult FaultyFileSystem::read(int fd, void* buffer, size_t size)
{
    if (const int error = faultFor(Call::Read))
        return CallResult::failure(error);
    return SystemFileSystem::read(fd, buffer, size);
}

CallResult FaultyFileSystem::write(int fd, const void* data, size_t size)
{
    if (const int error = faultFor(Call::Write))
        return CallResult::failure(error);
    return SystemFileSystem::write(fd, data, size);
}

CallResult FaultyFileSystem::cloneFile(int out, int in)
{
    if (const int error = faultFor(Call::KernelCopy))
        return CallResult::failure(error);
    return SystemFileSystem::cloneFile(out, in);
}

CallResult FaultyFileSystem::copyRange(int in, int out, size_t size)
{
    if (const int error = faultFor(Call::KernelCopy))
        return CallResult::failure(error);
    return SystemFileSystem::copyRange(in, out, size);
}

CallResult FaultyFileSystem::linkOpenFile(int fd, int dirFd, const std::string& name)
{
    if (const int error = faultFor(Call::Link))
        return CallResult::failure(error);
    return SystemFileSystem::linkOpenFile(fd, dirFd, name);
}

CallResult FaultyFileSystem::renameAt(int fromDirFd, const std::string& from, int toDirFd, const std::string& to)
{
    if (const int error = faultFor(Call::Rename))
        return CallResult::failure(error);
    return SystemFileSystem::renameAt(fromDirFd, from, toDirFd, to);
}

CallResult FaultyFileSystem::syncFileSystem(int fd)
{
    if (const int error = faultFor(Call::Sync))
        return CallResult::failure(error);
    return SystemFileSystem::syncFileSystem(fd);
}

}  // namespace vellicot::test
