/*
 * Serves the bytes of an open regular file, from memory where it has them. head reads on in
 * sequence, so the descriptor stands where the kept bytes end and a copy can go on from there; at
 * reads by offset and leaves that position alone. The views point into the object's own buffers,
 * which a later call may change.
 */
#include "SourceFile.h"

#include <algorithm>
#include <fcntl.h>

namespace vellicot {

CallResult SourceFile::open(FileSystem& files, const std::string& path, SourceFile* opened)
{
    const CallResult result = files.openAt(AT_FDCWD, path, O_RDONLY);
    FileDescriptor fd(result, files);
    if (!fd.valid())
        return result;
    struct stat info {};
    const CallResult status = files.status(fd.get(), info);
    if (!status.ok())
        return status;
    if (!S_ISREG(info.st_mode))
        return CallResult::failure(EISDIR);
    // opened is touched only once every check has passed, so a failed open leaves it as it was.
    opened->files_ = &files;
    opened->fd_ = std::move(fd);
    opened->info_ = info;
    opened->head_.clear();
    opened->error_ = 0;
    return CallResult::success();
}

std::string_view SourceFile::head(std::size_t bytes)
{
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::int64_t>(std::int64_t(bytes), size()));
    while (head_.size() < wanted && error_ == 0) {
        const std::size_t had = head_.size();
        head_.resize(wanted);
        const CallResult got = files_->read(fd(), head_.data() + had, wanted - had);
        // Cut back to what came: with 100 bytes held, 4096 wanted and 1000 read, the buffer grows
        // to 4096 and shrinks to 1100.
        head_.resize(had + (got.ok() ? static_cast<std::size_t>(got.value) : 0));
        if (!got.ok())
            error_ = got.error;
        else if (got.value == 0)
            break;  // shorter than it was: the copy finds the end too
    }
    return std::string_view(head_).substr(0, bytes);
}

std::string_view SourceFile::at(std::int64_t offset, std::size_t bytes)
{
    if (offset < 0 || offset >= size())
        return {};
    const auto start = static_cast<std::size_t>(offset);
    if (start + bytes <= head_.size())
        return std::string_view(head_).substr(start, bytes);
    scratch_.resize(static_cast<std::size_t>(std::min<std::int64_t>(std::int64_t(bytes), size() - offset)));
    std::size_t filled = 0;
    while (filled < scratch_.size()) {
        const CallResult got = files_->readAt(fd(), scratch_.data() + filled, scratch_.size() - filled,
                                              offset + static_cast<off_t>(filled));
        // An error is not kept in error_, which speaks of the head alone; the caller sees a
        // shorter view.
        if (!got.ok() || got.value == 0)
            break;
        filled += static_cast<std::size_t>(got.value);
    }
    return std::string_view(scratch_).substr(0, filled);
}

}  // namespace vellicot
