/*
 * Puts the Linux file calls behind the FileSystem interface, each giving a CallResult with the
 * call's value or its errno. The object owns no descriptors: what openAt and duplicate return is
 * the caller's to close. Its one piece of state is the umask, read at construction.
 */
#pragma once

#include "FileSystem.h"

namespace vellicot {

// The system's own calls, each retried when a signal interrupts it.
class SystemFileSystem : public FileSystem {
public:
    SystemFileSystem();

    CallResult openAt(int dirFd, const std::string& path, int flags, mode_t mode) override;
    // A repeated close could hit a file that another thread has just been given under the same
    // number.
    CallResult close(int fd) override;
    CallResult duplicate(int fd) override;
    CallResult status(int fd, struct stat& info) override;
    CallResult statusAt(int dirFd, const std::string& path, struct stat& info, int flags) override;
    CallResult makeFolderAt(int dirFd, const std::string& path, mode_t mode) override;
    // Replaces what names held, in the order the system lists the entries, without "." and "..".
    CallResult listFolder(int dirFd, std::vector<std::string>& names) override;
    CallResult read(int fd, void* buffer, size_t size) override;
    CallResult readAt(int fd, void* buffer, size_t size, off_t offset) override;
    CallResult write(int fd, const void* data, size_t size) override;
    CallResult cloneFile(int out, int in) override;
    CallResult copyRange(int in, int out, size_t size) override;
    CallResult setMode(int fd, mode_t mode) override;
    CallResult setTimes(int fd, const timespec (&times)[2]) override;
    CallResult lock(int fd, int operation) override;
    CallResult linkOpenFile(int fd, int dirFd, const std::string& name) override;
    CallResult renameAt(int fromDirFd, const std::string& from, int toDirFd, const std::string& to) override;
    // Fails with EEXIST where the target name is taken, so no file is overwritten.
    CallResult renameNoReplaceAt(int fromDirFd, const std::string& from, int toDirFd, const std::string& to) override;
    CallResult unlinkAt(int dirFd, const std::string& name) override;
    CallResult removeEmptyFolderAt(int dirFd, const std::string& name) override;
    CallResult startWriteBack(int fd) override;
    CallResult waitWriteBack(int fd) override;
    CallResult dropCache(int fd) override;
    CallResult readAhead(int fd, off_t offset, off_t length) override;
    mode_t creationMask() override { return creationMask_; }
    // The value is in bytes and counts only the blocks an unprivileged user may fill.
    CallResult freeSpace(int fd) override;
    CallResult syncFileSystem(int fd) override;
    CallResult syncFolder(int fd) override;

private:
    // A later change of the process's umask does not show here.
    mode_t creationMask_;
};

}  // namespace vellicot
