/*
 * Keeps the destination folder open for a run and reaches its subfolders through that descriptor
 * rather than by path. hold comes first, since tryWriting and folderNamed work relative to what it
 * opened. folderNamed opens or makes each subfolder once and remembers whether the run made it,
 * which later decides what mayHold answers and which folders removeFoldersLeftEmpty may take away.
 */
#include "RunDestination.h"

#include "AsciiText.h"
#include "Cores.h"
#include "FileCopy.h"
#include "Paths.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>

namespace vellicot {

RunDestination::RunDestination(std::string folder, VolumeId volume, bool backup)
    : folder_(std::move(folder)), volume_(std::move(volume)), backup_(backup)
{
}

// The last part of the mount point: /media/CARD gives CARD. A mount point that ends in a slash,
// such as / itself, is given whole.
std::string RunDestination::diskName() const
{
    const std::string& mountPoint = volume_.mountPoint;
    const size_t slash = mountPoint.find_last_of('/');
    return slash == std::string::npos || slash + 1 == mountPoint.size() ? mountPoint : mountPoint.substr(slash + 1);
}

int RunDestination::hold(FileSystem& files, Drives& drives)
{
    const CallResult opened = files.openAt(AT_FDCWD, folder_, O_RDONLY | O_DIRECTORY);
    fd_ = FileDescriptor(opened, files);
    // Checked after the folder is held: what is held now is on that volume.
    if (!drives.isMounted(volume_))
        return ENODEV;
    if (!fd_.valid())
        return opened.error;
    // Only reached once the volume is known to be mounted and the folder is open, so nothing is
    // cleared from a folder standing in for an absent disk.
    removeStaleTemporariesInFolders(files, fd_.get());
    return 0;
}

int RunDestination::tryWriting(FileSystem& files) const
{
    Temporary probe;
    return Temporary::create(files, fd_.get(), &probe).error;
}

RunDestination::Folder* RunDestination::folderNamed(FileSystem& files, const std::string& name, int* error)
{
    const auto open = folders_.find(name);
    if (open != folders_.end())
        return &open->second;
    const auto failed = [error](const CallResult& call) {
        if (error)
            *error = call.error;
        return nullptr;
    };
    struct stat info {};
    // Flags of 0 follow symbolic links, so a link to a folder counts as the folder. Anything else
    // of that name does not, and an error from making the folder goes back through error with a
    // null result.
    const bool exists = files.statusAt(fd_.get(), name, info, 0).ok() && S_ISDIR(info.st_mode);
    if (!exists) {
        const CallResult made = files.makeFolderAt(fd_.get(), name, 0777);
        if (!made.ok())
            return failed(made);
    }
    Folder folder;
    const CallResult opened = files.openAt(fd_.get(), name, O_RDONLY | O_DIRECTORY);
    folder.fd = FileDescriptor(opened, files);
    if (!folder.fd.valid())
        return failed(opened);
    folder.path = joinPath(folder_, name);
    folder.name = name;
    // Must tell a folder made here from one found: only the first starts out empty.
    folder.made = !exists;
    removeStaleTemporaries(files, folder.fd.get());
    return &folders_.emplace(name, std::move(folder)).first->second;
}

bool RunDestination::Folder::mayHold(const std::string& fileName) const
{
    // A folder that was there before may hold any name. One made by this run holds only what was
    // handed to it, so a name not yet recorded needs no look at the disk.
    return !made || handed_.count(foldedAscii(fileName)) > 0;
}

void RunDestination::Folder::handing(const std::string& fileName)
{
    if (made)
        handed_.insert(foldedAscii(fileName));
}

void RunDestination::startPipeline(FileSystem& files)
{
    // On three cores or fewer, three threads passing each copy on take turns more
    // than they work.
    pipeline_ = std::make_unique<CopyPipeline>(
        files, usableCores() > 3 ? CopyPipeline::Shape::ThreadEach : CopyPipeline::Shape::OneThread);
    stock_ = std::make_unique<TemporaryStock>(files);
}

int RunDestination::folderHolding(const std::string& path) const
{
    for (const auto& [name, folder] : folders_) {
        if (folder.path == path)
            return folder.fd.get();
    }
    // Any path that is not an opened subfolder's falls back to the destination folder itself.
    return fd_.get();
}

bool RunDestination::holdsFolder(const std::string& path) const
{
    return std::any_of(folders_.begin(), folders_.end(), [&](const auto& open) { return open.second.path == path; });
}

// Call this after the last copy: the entries stay in folders_ with their descriptors closed, and
// folderNamed would still return them.
void RunDestination::removeFoldersLeftEmpty(FileSystem& files, const std::vector<std::string>& filled)
{
    for (auto& [name, folder] : folders_) {
        if (!folder.made || !folder.fd.valid() || std::count(filled.begin(), filled.end(), folder.path) > 0)
            continue;
        // Our temporaries are gone by now; anything else in it keeps it.
        folder.fd.close();
        files.removeEmptyFolderAt(fd_.get(), name);
    }
}

}  // namespace vellicot
