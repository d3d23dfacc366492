#pragma once

#include "Volumes.h"

#include <cstdint>
#include <string>

namespace vellicot {

// What the program asks of its drives (mounted volumes). The program uses the
// system's (SystemDrives); tests may put others in its place.
class Drives {
public:
    virtual ~Drives() = default;

    // Whether a volume is mounted at root now (on the window's thread).
    virtual bool listed(const std::string& root) = 0;
    // Whether the volume at root can be read: a medium is in the drive. Called from
    // a thread of its own, since a stalled device holds it up.
    virtual bool folderAnswers(const std::string& root) = 0;
    // Whether the volume is still mounted where it was, the same device.
    virtual bool isMounted(const VolumeId& volume) = 0;
    // The volume that holds a folder now.
    virtual VolumeId volumeHolding(const std::string& folder) = 0;
    // Bytes free for this user on the volume; -1 when it is gone or cannot tell.
    virtual std::int64_t diskFree(const VolumeId& volume) = 0;
};

class SystemDrives : public Drives {
public:
    bool listed(const std::string& root) override { return volumeListed(root); }
    bool folderAnswers(const std::string& root) override { return vellicot::folderAnswers(root); }
    bool isMounted(const VolumeId& volume) override { return isMountedThere(volume); }
    VolumeId volumeHolding(const std::string& folder) override { return volumeOf(folder); }
    std::int64_t diskFree(const VolumeId& volume) override
    {
        return isMountedThere(volume) ? DiskFree(volume.mountPoint) : -1;
    }
};

}  // namespace vellicot
