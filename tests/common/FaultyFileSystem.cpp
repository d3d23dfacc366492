/*
 * Wraps the real file calls so that chosen ones fail, stall or return altered data, and keeps a
 * log that tests read afterwards. An override with a fault to give asks faultFor() first and
 * returns the error without making the system call, except close(), which really closes before it
 * reports one. Tests set the faults up beforehand through the setters. One mutex guards the fault
 * table, the counters, the taken names and the event log, while the delays and flags are atomics.
 * The mutex is not recursive, so no method may call faultFor() or record() while it holds the
 * lock.
 */
#include "FaultyFileSystem.h"

#include "FileCopy.h"

#include <chrono>
#include <fcntl.h>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

namespace vellicot::test {
namespace {

// Gives 0 when fstat fails, so an event with inode 0 is one whose file could not be identified.
ino_t inodeOf(int fd)
{
    struct stat info {};
    return ::fstat(fd, &info) == 0 ? info.st_ino : 0;
}

}  // namespace

// A second call for the same kind replaces both the error and the countdown. The fault stays on
// once it is due, and an error of 0 lets the calls through again.
void FaultyFileSystem::fail(Call call, int error, int after)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    faults_[call] = {error, after};
}

void FaultyFileSystem::corruptReadBack(int after)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    corruptAfter_ = after;
}

void FaultyFileSystem::takeTemporaryNames(int count)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    namesToTake_ = count;
}

std::vector<std::string> FaultyFileSystem::takenNames() const
{
    const std::lock_guard<std::mutex> lock(mutex_);
    return taken_;
}

// The lock is held from the check of the count to the creation of the file, so two threads cannot
// both use up the last name.
void FaultyFileSystem::takeIfDue(int dirFd, const std::string& name)
{
    if (!isTemporaryName(name))
        return;
    const std::lock_guard<std::mutex> lock(mutex_);
    if (namesToTake_ == 0)
        return;
    // Counted before the open, so a name that already exists uses up one of the count too, though
    // only files really made here are listed in taken_.
    --namesToTake_;
    // O_EXCL keeps this from writing into a file that is already there, which could be the
    // caller's own.
    const int fd = ::openat(dirFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
        static const char theirs[] = "another run's";
        [[maybe_unused]] const ssize_t written = ::write(fd, theirs, sizeof theirs - 1);
        ::close(fd);
        taken_.push_back(name);
    }
}

std::vector<FaultyFileSystem::Event> FaultyFileSystem::events() const
{
    const std::lock_guard<std::mutex> lock(mutex_);
    return events_;
}

// With after = 2, two calls get 0 while the count goes 2, 1, 0, and the third and later ones get
// the error. Each call that asks uses up one count, so ask once per operation.
int FaultyFileSystem::faultFor(Call call)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto found = faults_.find(call);
    if (found == faults_.end())
        return 0;
    if (found->second.after > 0) {
        --found->second.after;
        return 0;
    }
    return found->second.error;
}

void FaultyFileSystem::record(Event::Kind kind, ino_t inode, const std::string& name)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    events_.push_back({kind, inode, name});
}

CallResult FaultyFileSystem::openAt(int dirFd, const std::string& path, int flags, mode_t mode)
{
    // O_TMPFILE contains the O_DIRECTORY bit on Linux, so the whole mask is compared: a plain test
    // for a non-zero result would take every opening of a folder for an unnamed file.
    const bool unnamed = (flags & O_TMPFILE) == O_TMPFILE;
    // Only a read-only open relative to AT_FDCWD counts as a source. Files opened through a
    // folder's descriptor, and folders themselves, go through without using up the fault's count.
    const bool source = !unnamed && (flags & O_ACCMODE) == O_RDONLY && (flags & O_DIRECTORY) == 0 && dirFd == AT_FDCWD;
    if (const int error = unnamed ? faultFor(Call::OpenUnnamed) : source ? faultFor(Call::OpenSource) : 0)
        return CallResult::failure(error);
    if (!unnamed && (flags & O_CREAT) != 0)
        takeIfDue(dirFd, path);
    return SystemFileSystem::openAt(dirFd, path, flags, mode);
}

CallResult FaultyFileSystem::duplicate(int fd)
{
    const CallResult result = SystemFileSystem::duplicate(fd);
    if (result.ok()) {
        const std::lock_guard<std::mutex> lock(mutex_);
        duplicates_.insert(static_cast<int>(result.value));
    }
    return result;
}

CallResult FaultyFileSystem::close(int fd)
{
    bool duplicate = false;
    {
        // The number is forgotten before the descriptor is closed. Afterwards the kernel may give
        // the same number to the other thread's duplicate(), and erasing it then would lose that
        // new entry.
        const std::lock_guard<std::mutex> lock(mutex_);
        duplicate = duplicates_.erase(fd) > 0;
    }
    const CallResult closed = SystemFileSystem::close(fd);
    // The descriptor is already closed here, so the reported failure leaks nothing. Closing any
    // other descriptor does not count towards the fault.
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

CallResult FaultyFileSystem::readAt(int fd, void* buffer, size_t size, off_t offset)
{
    // A read at offset 0 stands for the start of a read-back, which gives one event per pass
    // however many blocks follow. It is logged before the fault is looked up, so a failed attempt
    // shows as well.
    if (offset == 0)
        record(Event::Kind::ReadBack, inodeOf(fd));
    if (const int error = faultFor(Call::ReadBack))
        return CallResult::failure(error);
    const CallResult got = SystemFileSystem::readAt(fd, buffer, size, offset);
    struct stat info {};
    // True only for the read that reaches the end of the file: with 10 bytes read 4 at a time, the
    // third read has offset 8 and 2 bytes, and 8 + 2 is 10. An empty file never gets here and is
    // not counted.
    if (got.ok() && got.value > 0 && ::fstat(fd, &info) == 0 && offset + got.value == info.st_size) {
        const std::lock_guard<std::mutex> lock(mutex_);
        // With corruptAfter_ at 1, the first file to reach its end brings it to 0, and the second
        // is flipped and brings it to -1, which means off. Only the caller's buffer changes, not
        // the file.
        if (corruptAfter_ == 0)
            static_cast<char*>(buffer)[got.value - 1] ^= 0x01;
        if (corruptAfter_ >= 0)
            --corruptAfter_;
    }
    return got;
}

CallResult FaultyFileSystem::write(int fd, const void* data, size_t size)
{
    if (const int error = faultFor(Call::Write))
        return CallResult::failure(error);
    return SystemFileSystem::write(fd, data, size);
}

CallResult FaultyFileSystem::cloneFile(int out, int in)
{
    // Shares its fault and countdown with copyRange(), so a clone that goes through uses up one of
    // the calls allowed before the failure.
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

CallResult FaultyFileSystem::waitWriteBack(int fd)
{
    if (const int error = faultFor(Call::WaitWriteBack))
        return CallResult::failure(error);
    if (slowWriteBackMs_ > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(slowWriteBackMs_));
    const CallResult waited = SystemFileSystem::waitWriteBack(fd);
    // Logged only after the wait has succeeded, so this event's place in the log shows that the
    // data was waited for before whatever follows.
    if (waited.ok())
        record(Event::Kind::WrittenBack, inodeOf(fd));
    // Runs without the lock, so the action may call this object. It runs after a failed wait too,
    // but not after an injected fault, which returns earlier.
    if (afterWriteBack_)
        afterWriteBack_(fd);
    return waited;
}

CallResult FaultyFileSystem::dropCache(int fd)
{
    const CallResult dropped = SystemFileSystem::dropCache(fd);
    if (dropped.ok())
        record(Event::Kind::CacheDropped, inodeOf(fd));
    return dropped;
}

CallResult FaultyFileSystem::linkOpenFile(int fd, int dirFd, const std::string& name)
{
    if (const int error = faultFor(Call::Link))
        return CallResult::failure(error);
    // Comes after the fault check, so a link made to fail does not use up a name to be taken.
    takeIfDue(dirFd, name);
    const CallResult linked = SystemFileSystem::linkOpenFile(fd, dirFd, name);
    // A link under a temporary name is only a step on the way. The copy counts as named when a
    // later rename gives it its final name.
    if (linked.ok() && !isTemporaryName(name))
        record(Event::Kind::Named, inodeOf(fd), name);
    return linked;
}

template <typename Rename>
CallResult FaultyFileSystem::recordedRename(int fromDirFd, const std::string& from, const std::string& to,
                                            Rename rename)
{
    if (const int error = faultFor(Call::Rename))
        return CallResult::failure(error);
    // The inode is looked up before the rename, because afterwards the old name no longer leads to
    // the file. A symbolic link is not followed, since a rename moves the link itself.
    struct stat moved {};
    ::fstatat(fromDirFd, from.c_str(), &moved, AT_SYMLINK_NOFOLLOW);
    const CallResult renamed = rename();
    if (renamed.ok())
        record(Event::Kind::Named, moved.st_ino, to);
    return renamed;
}

CallResult FaultyFileSystem::renameAt(int fromDirFd, const std::string& from, int toDirFd, const std::string& to)
{
    return recordedRename(fromDirFd, from, to, [&] { return SystemFileSystem::renameAt(fromDirFd, from, toDirFd, to); });
}

CallResult FaultyFileSystem::renameNoReplaceAt(int fromDirFd, const std::string& from, int toDirFd,
                                               const std::string& to)
{
    // Checked ahead of the Rename fault, so a call refused here does not count towards that one.
    if (const int error = faultFor(Call::NoReplace))
        return CallResult::failure(error);
    return recordedRename(fromDirFd, from, to,
                          [&] { return SystemFileSystem::renameNoReplaceAt(fromDirFd, from, toDirFd, to); });
}

CallResult FaultyFileSystem::syncFileSystem(int fd)
{
    if (const int error = faultFor(Call::Sync))
        return CallResult::failure(error);
    // Set before the delay, so that another thread can see the sync going on during the whole of
    // slowSyncMs_. An injected failure returns earlier and never shows as syncing.
    syncing_ = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(slowSyncMs_));
    const CallResult synced = SystemFileSystem::syncFileSystem(fd);
    syncing_ = false;
    return synced;
}

CallResult FaultyFileSystem::syncFolder(int fd)
{
    // Counts attempts, including those that the system then fails.
    ++foldersSynced_;
    return SystemFileSystem::syncFolder(fd);
}

CallResult FaultyFileSystem::statusAt(int dirFd, const std::string& path, struct stat& info, int flags)
{
    // The exchange takes the delay and clears it in one step, so just one call sleeps even when
    // two threads arrive together.
    std::this_thread::sleep_for(std::chrono::milliseconds(slowFirstStatusMs_.exchange(0)));
    return SystemFileSystem::statusAt(dirFd, path, info, flags);
}

}  // namespace vellicot::test
