/*
 * Adds a generation to a folder's "ascmhl" history. The names found there give the next number,
 * the manifest is written under it, then each manifest is read back and hashed for the chain,
 * which is replaced after that; the folders are synced last. A failure before the chain is
 * replaced leaves the earlier chain in place. A manifest already written by then is named by the
 * next run's chain, because the chain is built from the folder's listing.
 */
#include "MhlHistory.h"

#include "C4Id.h"
#include "FileDescriptor.h"
#include "FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace vellicot {
namespace {

constexpr const char* historyFolder = "ascmhl";
constexpr const char* chainName = "ascmhl_chain.xml";

CallResult writeAll(FileSystem& files, int fd, const std::string& bytes)
{
    // A write may take fewer bytes than asked; the next turn goes on from where it stopped.
    for (size_t done = 0; done < bytes.size();) {
        const CallResult wrote = files.write(fd, bytes.data() + done, bytes.size() - done);
        if (!wrote.ok())
            return wrote;
        done += static_cast<size_t>(wrote.value);
    }
    return CallResult::success();
}

// Writes bytes under a temporary name, then gives them name once they are on the
// disk: over an older file when replace, else only where name is free.
CallResult writeNamed(FileSystem& files, int dirFd, const std::string& name, const std::string& bytes, bool replace)
{
    const std::string temporary = ".vellicot-" + name;
    // A leftover of an interrupted run would make O_EXCL fail, so it is removed first. Without one
    // there is nothing to remove, so the result is not looked at.
    files.unlinkAt(dirFd, temporary);
    const CallResult opened = files.openAt(dirFd, temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (!opened.ok())
        return opened;
    FileDescriptor file(opened, files);
    CallResult result = writeAll(files, file.get(), bytes);
    if (result.ok())
        result = files.waitWriteBack(file.get());
    // A network file system may tell a failed write only at the close.
    const CallResult closed = file.close();
    // The earliest failure is kept; the close's counts only when writing and flushing went well.
    if (result.ok())
        result = closed;
    if (result.ok() && replace)
        result = files.renameAt(dirFd, temporary, dirFd, name);
    else if (result.ok()) {
        result = files.renameNoReplaceAt(dirFd, temporary, dirFd, name);
        // A file system that cannot rename so: the name is taken only while free.
        struct stat taken {};
        // If the name is taken, EINVAL stays the result and the temporary file is removed below.
        if (result.error == EINVAL && !files.statusAt(dirFd, name, taken, AT_SYMLINK_NOFOLLOW).ok())
            result = files.renameAt(dirFd, temporary, dirFd, name);
    }
    if (!result.ok())
        files.unlinkAt(dirFd, temporary);
    return result;
}

CallResult readWhole(FileSystem& files, int dirFd, const std::string& name, std::string& bytes)
{
    const CallResult opened = files.openAt(dirFd, name, O_RDONLY | O_CLOEXEC);
    if (!opened.ok())
        return opened;
    const FileDescriptor file(opened, files);
    char buffer[16384];
    for (;;) {
        const CallResult read = files.read(file.get(), buffer, sizeof buffer);
        if (!read.ok())
            return read;
        if (read.value == 0)
            return CallResult::success();
        bytes.append(buffer, static_cast<size_t>(read.value));
    }
}

}  // namespace

CallResult addMhlGeneration(FileSystem& files, int folderFd, MhlGeneration generation)
{
    const CallResult made = files.makeFolderAt(folderFd, historyFolder, 0777);
    // EEXIST is the normal case once an earlier run has made the folder.
    if (!made.ok() && made.error != EEXIST)
        return made;
    const CallResult opened = files.openAt(folderFd, historyFolder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (!opened.ok())
        return opened;
    const FileDescriptor history(opened, files);
    std::vector<std::string> names;
    CallResult result = files.listFolder(history.get(), names);
    if (!result.ok())
        return result;
    generation.number = nextMhlGeneration(names);
    const std::string manifestName = mhlManifestName(generation);
    result = writeNamed(files, history.get(), manifestName, mhlManifest(generation), false);
    if (!result.ok())
        return result;
    // The listing was taken before the manifest was written, so its name is added by hand.
    names.push_back(manifestName);
    std::vector<MhlChainLink> links;
    for (const std::string& name : names) {
        const int number = mhlManifestNumber(name);
        if (number == 0)
            continue;
        // Starts empty for each manifest, because readWhole appends.
        std::string bytes;
        result = readWhole(files, history.get(), name, bytes);
        if (!result.ok())
            return result;
        links.push_back({number, name, c4IdOf(bytes)});
    }
    // Sorted by number, so that generation 10 follows 9 whatever order the listing had.
    std::sort(links.begin(), links.end(),
              [](const MhlChainLink& a, const MhlChainLink& b) { return a.number < b.number; });
    result = writeNamed(files, history.get(), chainName, mhlChain(links), true);
    if (!result.ok())
        return result;
    // The manifest and the chain are entries of the history folder, but "ascmhl" itself is an
    // entry of folderFd, so that is synced too.
    result = files.syncFolder(history.get());
    return result.ok() ? files.syncFolder(folderFd) : result;
}

}  // namespace vellicot
