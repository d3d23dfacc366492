#pragma once

#include "FileBytes.h"
#include "FileDescriptor.h"
#include "FileSystem.h"

#include <string>
#include <sys/stat.h>

namespace vellicot {

// A photo on the card opened for its copy. What is read of its head to learn about
// it (when it was taken) is kept, and the copy writes those bytes first, then reads
// on: the card is read once. The head is read with plain reads, on from the start.
class SourceFile : public FileBytes {
public:
    SourceFile() = default;

    // Opens a regular file; the error of the step that failed (EISDIR for a folder).
    static CallResult open(FileSystem& files, const std::string& path, SourceFile* opened);

    int fd() const { return fd_.get(); }
    const struct stat& info() const { return info_; }
    // The bytes read from the start so far, and the error that ended the reading
    // of the head early (0 for none).
    const std::string& readSoFar() const { return head_; }
    int readError() const { return error_; }

    std::int64_t size() const override { return info_.st_size; }
    std::string_view head(std::size_t bytes) override;
    std::string_view at(std::int64_t offset, std::size_t bytes) override;

private:
    FileSystem* files_ = nullptr;
    FileDescriptor fd_{-1};
    struct stat info_ {};
    std::string head_;
    std::string scratch_;
    int error_ = 0;
};

}  // namespace vellicot
