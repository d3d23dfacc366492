#include "FileCopy.h"

#include "FileDescriptor.h"

#include <cerrno>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <vector>

namespace vellicot {
namespace {

// A short fixed-length name, so that a copy of a file whose own name is near the
// file system's limit still has room for its temporary.
constexpr std::string_view temporaryPrefix = ".vellicot-";
constexpr size_t temporaryRandomLength = 6;
constexpr std::string_view temporaryAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr int namingAttempts = 100;

std::string newTemporaryName()
{
    thread_local std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<size_t> pick(0, temporaryAlphabet.size() - 1);
    std::string name(temporaryPrefix);
    for (size_t i = 0; i < temporaryRandomLength; ++i)
        name.push_back(temporaryAlphabet[pick(random)]);
    return name;
}

CopyOutcome atSource(int error)
{
    return {error, true};
}

CopyOutcome atDestination(int error)
{
    return {error, false};
}

CopyOutcome fromCall(const CallResult& result)
{
    return atDestination(result.error);
}

CopyOutcome writeAll(FileSystem& files, int fd, const char* data, size_t size)
{
    while (size > 0) {
        const CallResult written = files.write(fd, data, size);
        if (!written.ok())
            return atDestination(written.error);
        if (written.value == 0)
            return atDestination(EIO);
        data += written.value;
        size -= static_cast<size_t>(written.value);
    }
    return {};
}

CopyOutcome copyByReadAndWrite(FileSystem& files, int in, int out)
{
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const CallResult got = files.read(in, buffer.data(), buffer.size());
        if (!got.ok())
            return atSource(got.error);
        if (got.value == 0)
            return {};
        const CopyOutcome written = writeAll(files, out, buffer.data(), static_cast<size_t>(got.value));
        if (!written.ok())
            return written;
    }
}

bool cannotCopyInKernel(int error)
{
    return error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == EBADF;
}

// The kernel copies the bytes; where it cannot between these two files, the
// plain loop does.
CopyOutcome copyBytes(FileSystem& files, int in, int out)
{
    if (files.cloneFile(out, in).ok())
        return {};
    bool copiedAny = false;
    for (;;) {
        const CallResult copied = files.copyRange(in, out, size_t(1) << 30);
        if (copied.ok() && copied.value > 0) {
            copiedAny = true;
            continue;
        }
        if (copied.ok())
            return {};
        if (copiedAny || !cannotCopyInKernel(copied.error))
            return atDestination(copied.error);
        return copyByReadAndWrite(files, in, out);
    }
}

// Copies the bytes, the permission bits and the times of the source into out.
CopyOutcome fill(FileSystem& files, int in, const struct stat& info, int out)
{
    const CopyOutcome bytes = copyBytes(files, in, out);
    if (!bytes.ok())
        return bytes;
    const CallResult mode = files.setMode(out, info.st_mode & 0777);
    if (!mode.ok())
        return fromCall(mode);
    const timespec times[2] = {info.st_atim, info.st_mtim};
    return fromCall(files.setTimes(out, times));
}

// Gives the open file a temporary name in the folder; returns the name, or empty
// with *error set.
std::string linkUnderTemporaryName(FileSystem& files, int fd, int folderFd, int* error)
{
    for (int attempt = 0; attempt < namingAttempts; ++attempt) {
        std::string name = newTemporaryName();
        const CallResult linked = files.linkOpenFile(fd, folderFd, name);
        if (linked.ok())
            return name;
        if (linked.error != EEXIST) {
            *error = linked.error;
            return {};
        }
    }
    *error = EEXIST;
    return {};
}

// Moves a complete temporary onto the final name, or removes it.
CopyOutcome rename(FileSystem& files, int folderFd, const std::string& temporary, const std::string& name)
{
    const CallResult renamed = files.renameAt(folderFd, temporary, folderFd, name);
    if (!renamed.ok())
        files.unlinkAt(folderFd, temporary);
    return fromCall(renamed);
}

// Writes into a file without a name, which takes the destination's name only once
// complete: nothing half-written can ever be seen, even after a crash. *unsupported
// is set when the file system cannot do that.
CopyOutcome copyThroughUnnamedFile(FileSystem& files, int in, const struct stat& info, int folderFd,
                                   const std::string& name, bool* unsupported)
{
    const CallResult opened = files.openAt(folderFd, ".", O_TMPFILE | O_WRONLY, 0600);
    FileDescriptor out(opened, files);
    if (!out.valid()) {
        *unsupported = opened.error == EOPNOTSUPP || opened.error == EISDIR || opened.error == EINVAL;
        return fromCall(opened);
    }
    const CopyOutcome written = fill(files, in, info, out.get());
    if (!written.ok())
        return written;
    // Locked before it has any name, so that no other run takes it for stale.
    files.lock(out.get(), LOCK_EX);
    const CallResult linked = files.linkOpenFile(out.get(), folderFd, name);
    if (linked.ok())
        return fromCall(out.close());
    if (linked.error == ENOENT) {
        *unsupported = true;  // no /proc to link through
        return fromCall(linked);
    }
    if (linked.error != EEXIST)
        return fromCall(linked);
    // A file is being replaced: the copy takes a temporary name, then the file's place.
    int error = 0;
    const std::string temporary = linkUnderTemporaryName(files, out.get(), folderFd, &error);
    if (temporary.empty())
        return atDestination(error);
    const CopyOutcome renamed = rename(files, folderFd, temporary, name);
    const CallResult closed = out.close();
    return renamed.ok() ? fromCall(closed) : renamed;
}

// Writes into a hidden temporary, locked while it is written, and renames it
// once every byte is written and the file system has accepted them.
CopyOutcome copyThroughHiddenFile(FileSystem& files, int in, const struct stat& info, int folderFd,
                                  const std::string& name)
{
    std::string temporary;
    CallResult created;
    for (int attempt = 0; attempt < namingAttempts; ++attempt) {
        temporary = newTemporaryName();
        created = files.openAt(folderFd, temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
        if (created.ok() || created.error != EEXIST)
            break;
    }
    FileDescriptor out(created, files);
    if (!out.valid())
        return fromCall(created);
    files.lock(out.get(), LOCK_EX);
    CopyOutcome written = fill(files, in, info, out.get());
    if (written.ok()) {
        // Closing a second descriptor hands over a write error that a network file
        // system keeps for the close, while this one keeps the lock.
        const CallResult second = files.duplicate(out.get());
        written = fromCall(second.ok() ? files.close(static_cast<int>(second.value)) : second);
    }
    if (!written.ok()) {
        files.unlinkAt(folderFd, temporary);
        return written;
    }
    const CopyOutcome renamed = rename(files, folderFd, temporary, name);
    const CallResult closed = out.close();
    return renamed.ok() ? fromCall(closed) : renamed;
}

}  // namespace

CopyOutcome copyFileSafely(FileSystem& files, const std::string& source, int folderFd, const std::string& name)
{
    const CallResult opened = files.openAt(AT_FDCWD, source, O_RDONLY);
    FileDescriptor in(opened, files);
    if (!in.valid())
        return atSource(opened.error);
    struct stat info {};
    const CallResult status = files.status(in.get(), info);
    if (!status.ok())
        return atSource(status.error);
    if (!S_ISREG(info.st_mode))
        return atSource(EISDIR);
    bool unsupported = false;
    const CopyOutcome unnamed = copyThroughUnnamedFile(files, in.get(), info, folderFd, name, &unsupported);
    if (unnamed.ok() || !unsupported)
        return unnamed;
    const CallResult rewound = files.seek(in.get(), 0, SEEK_SET);
    if (!rewound.ok())
        return atSource(rewound.error);
    return copyThroughHiddenFile(files, in.get(), info, folderFd, name);
}

bool isTemporaryName(std::string_view name)
{
    if (name.size() != temporaryPrefix.size() + temporaryRandomLength || name.substr(0, temporaryPrefix.size()) != temporaryPrefix)
        return false;
    for (char c : name.substr(temporaryPrefix.size())) {
        if (temporaryAlphabet.find(c) == std::string_view::npos)
            return false;
    }
    return true;
}

void removeStaleTemporaries(FileSystem& files, int folderFd)
{
    std::vector<std::string> names;
    if (!files.listFolder(folderFd, names).ok())
        return;
    for (const std::string& name : names) {
        if (!isTemporaryName(name))
            continue;
        FileDescriptor file(files.openAt(folderFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK), files);
        struct stat held {}, named {};
        if (!file.valid() || !files.status(file.get(), held).ok() || !S_ISREG(held.st_mode))
            continue;
        // A copy that is still being written holds its lock.
        if (!files.lock(file.get(), LOCK_EX | LOCK_NB).ok())
            continue;
        if (files.statusAt(folderFd, name, named, AT_SYMLINK_NOFOLLOW).ok() && named.st_dev == held.st_dev &&
            named.st_ino == held.st_ino)
            files.unlinkAt(folderFd, name);
    }
}

}  // namespace vellicot
