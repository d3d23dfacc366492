#include "AwayDisks.h"

#include "FileDescriptor.h"
#include "FileSystem.h"
#include "Paths.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace vellicot {
namespace {

// The first name of a relative path.
std::string firstFolder(const std::string& relative)
{
    return relative.substr(0, relative.find('/'));
}

// The disk's folder of a path below a root, `levels` folders down (1 below /mnt,
// 2 below /media); empty when the path lies no deeper.
std::string diskFolderBelow(const std::string& root, const std::string& path, int levels)
{
    if (!isSameOrInside(root, path) || path.size() <= root.size())
        return {};
    std::string folder = root;
    std::string rest = path.substr(root.size() + (root.back() == '/' ? 0 : 1));
    for (int level = 0; level < levels; ++level) {
        const std::string name = firstFolder(rest);
        if (name.empty() || name.size() == rest.size())
            return {};  // the path's own name: no folder of a disk
        folder = joinPath(folder, name);
        rest.erase(0, name.size() + 1);
    }
    return folder;
}

bool isEmptyFolder(FileSystem& files, const std::string& folder)
{
    const FileDescriptor fd(files.openAt(AT_FDCWD, folder, O_RDONLY | O_DIRECTORY), files);
    std::vector<std::string> names;
    return fd.valid() && files.listFolder(fd.get(), names).ok() && names.empty();
}

}  // namespace

std::optional<std::string> awayDiskOf(FileSystem& files, const std::string& path, const MountRoots& roots)
{
    std::string disk;
    for (const std::string& root : roots.perDisk)
        disk = disk.empty() ? diskFolderBelow(root, path, 1) : disk;
    for (const std::string& root : roots.perUser)
        disk = disk.empty() ? diskFolderBelow(root, path, 2) : disk;
    if (disk.empty())
        return std::nullopt;
    struct stat folder {}, parent {};
    if (!files.statusAt(AT_FDCWD, disk, folder, 0).ok())
        return disk.substr(parentFolder(disk).size() + 1);
    // A mount point lies on another device than its parent.
    if (!files.statusAt(AT_FDCWD, parentFolder(disk), parent, 0).ok() || folder.st_dev != parent.st_dev ||
        !isEmptyFolder(files, disk))
        return std::nullopt;
    return disk.substr(parentFolder(disk).size() + 1);
}

std::optional<std::string> awayDiskOfFolder(FileSystem& files, const std::string& folder, const MountRoots& roots)
{
    // Whatever lies in the folder lies on its disk.
    return awayDiskOf(files, joinPath(folder, "."), roots);
}

}  // namespace vellicot
