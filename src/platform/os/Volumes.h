#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vellicot {

// A mounted volume: what a drive is on this system.
struct Volume {
    std::string mountPoint;
    std::string fileSystem;
    std::string source;
    std::string label;  // the volume label, or the network name of a network share

    // The text a drive box shows: the mount point, then "[label]" when there is one.
    std::string displayName() const;
};

// Volumes of a mountinfo text (the format of /proc/self/mountinfo), without the
// kernel's pseudo file systems; a mount point mounted over keeps its top volume.
std::vector<Volume> parseMountInfo(std::string_view mountInfo);

// The real volumes mounted now, with labels from /dev/disk/by-label.
std::vector<Volume> mountedVolumes();

// The mount point of the volume that holds an absolute path: the longest mount
// point that is the path or one of its ancestors; "/" when none is.
std::string driveRootOf(std::string_view path, const std::vector<Volume>& volumes);

}  // namespace vellicot
