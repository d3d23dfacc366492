#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vellicot {

class FileSystem;

// Where the desktop mounts removable disks, each in a folder of its own: directly
// below /mnt, one level lower below /media and /run/media (a folder per user).
struct MountRoots {
    std::vector<std::string> perDisk = {"/mnt"};
    std::vector<std::string> perUser = {"/media", "/run/media"};
};

// The name of the disk a path lay on when that disk is not mounted now: the path
// lies in a disk's folder below a mount root, and that folder is gone, or is there
// but empty and no mount point. None for a path on a disk that is there, or that
// lies elsewhere.
std::optional<std::string> awayDiskOf(FileSystem& files, const std::string& path,
                                      const MountRoots& roots = MountRoots());
// The same for a folder, which may be the disk's folder itself.
std::optional<std::string> awayDiskOfFolder(FileSystem& files, const std::string& folder,
                                            const MountRoots& roots = MountRoots());

}  // namespace vellicot
