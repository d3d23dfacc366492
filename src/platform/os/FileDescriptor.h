#pragma once

#include "FileSystem.h"

#include <cerrno>
#include <unistd.h>

namespace vellicot {

// Owns an open file descriptor; closes it unless close() already did. A
// descriptor opened through a FileSystem is closed through it too.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd, FileSystem* files = nullptr) : fd_(fd), files_(files) {}
    // The descriptor of a call's result; invalid when the call failed.
    FileDescriptor(const CallResult& opened, FileSystem& files)
        : fd_(opened.ok() ? static_cast<int>(opened.value) : -1), files_(&files)
    {
    }
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            close();
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.fd_), files_(other.files_) { other.fd_ = -1; }
    FileDescriptor& operator=(FileDescriptor&& other) noexcept
    {
        if (this != &other) {
            if (fd_ >= 0)
                close();
            fd_ = other.fd_;
            files_ = other.files_;
            other.fd_ = -1;
        }
        return *this;
    }

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

    // Closes now, reporting whether the system did (a write can fail here).
    CallResult close()
    {
        const int fd = fd_;
        fd_ = -1;
        if (files_)
            return files_->close(fd);
        return ::close(fd) == 0 ? CallResult::success() : CallResult::failure(errno);
    }

private:
    int fd_;
    FileSystem* files_;
};

}  // namespace vellicot
