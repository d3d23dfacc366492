#pragma once

#include "CallResult.h"

#include <cstddef>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

struct timespec;

namespace vellicot {

// The file-system calls of a copy run, safe to call from two threads at once. The program uses the system's own
// (SystemFileSystem); tests put a faulty one in its place to give the errors a
// real disk cannot give on demand. Paths are relative to the folder descriptor
// dirFd (AT_FDCWD for the current directory) unless absolute.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    virtual CallResult openAt(int dirFd, const std::string& path, int flags, mode_t mode = 0) = 0;
    virtual CallResult close(int fd) = 0;
    // A second descriptor of the same open file: closing it reports a write error
    // that a network file system keeps for the close, while the first stays open.
    virtual CallResult duplicate(int fd) = 0;
    virtual CallResult status(int fd, struct stat& info) = 0;
    virtual CallResult statusAt(int dirFd, const std::string& path, struct stat& info, int flags) = 0;
    virtual CallResult makeFolderAt(int dirFd, const std::string& path, mode_t mode) = 0;
    virtual CallResult listFolder(int dirFd, std::vector<std::string>& names) = 0;

    virtual CallResult read(int fd, void* buffer, size_t size) = 0;
    // Reads at an offset without moving the file's position (pread).
    virtual CallResult readAt(int fd, void* buffer, size_t size, off_t offset) = 0;
    virtual CallResult write(int fd, const void* data, size_t size) = 0;
    // A reflink of the whole of in into out (FICLONE).
    virtual CallResult cloneFile(int out, int in) = 0;
    // An in-kernel copy of up to size bytes from the current offsets (copy_file_range).
    virtual CallResult copyRange(int in, int out, size_t size) = 0;
    virtual CallResult setMode(int fd, mode_t mode) = 0;
    virtual CallResult setTimes(int fd, const timespec (&times)[2]) = 0;
    // flock(2), which holds for the open file, not the process.
    virtual CallResult lock(int fd, int operation) = 0;

    // Gives the open file fd (one without a name, say) the name dirFd/name.
    virtual CallResult linkOpenFile(int fd, int dirFd, const std::string& name) = 0;
    virtual CallResult renameAt(int fromDirFd, const std::string& from, int toDirFd, const std::string& to) = 0;
    // A rename that fails with EEXIST where `to` exists (RENAME_NOREPLACE); EINVAL
    // where the file system cannot rename so.
    virtual CallResult renameNoReplaceAt(int fromDirFd, const std::string& from, int toDirFd,
                                         const std::string& to) = 0;
    virtual CallResult unlinkAt(int dirFd, const std::string& name) = 0;
    // Removes a folder only while it is empty (ENOTEMPTY otherwise).
    virtual CallResult removeEmptyFolderAt(int dirFd, const std::string& name) = 0;

    // Starts writing the file's cached data to the disk, without waiting.
    virtual CallResult startWriteBack(int fd) = 0;
    // Returns once all of the file's data written so far has reached the disk
    // (its data, not the file system's journal).
    virtual CallResult waitWriteBack(int fd) = 0;
    // Drops the file's clean cached pages, so that the next read comes from the disk
    // (behind a daemon's file system, the daemon's device's pages too, where this
    // user may read the device).
    virtual CallResult dropCache(int fd) = 0;
    // Starts reading the bytes from offset on into the cache, without waiting.
    virtual CallResult readAhead(int fd, off_t offset, off_t length) = 0;

    // The user's file-creation mask (umask), which new files' permission bits pass through.
    virtual mode_t creationMask() = 0;

    // The bytes free for this user on the file system that holds fd.
    virtual CallResult freeSpace(int fd) = 0;
    // Flushes everything written to the file system that holds fd onto its medium.
    virtual CallResult syncFileSystem(int fd) = 0;
    // Flushes a folder's entries (the names given in it) onto its medium.
    virtual CallResult syncFolder(int fd) = 0;
};

}  // namespace vellicot
