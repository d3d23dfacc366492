#pragma once

#include "Volumes.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vellicot {

// The drives a drive box lists, as the desktop's file manager lists them: the root
// file system, disks and cards, network shares, the user's own mounts (under /media
// or the home folder), the devices the desktop mounted; never the system's own
// mounts (/dev, /proc, /sys, /run but for /run/media, /boot, snaps, the mount points
// of the system's folders), nor one hidden with x-gvfs-hide or inside a hidden
// folder; x-gvfs-show shows one.

// The options fstab and libmount's utab give each mount point beyond the kernel's
// own (x-gvfs-hide and x-gvfs-show among them), comma-separated.
std::map<std::string, std::string> userMountOptions(std::string_view fstab, std::string_view utab);

// Whether a drive box lists the volume, its user options as given, for a user with
// that home folder.
bool isListedDrive(const Volume& volume, std::string_view userOptions, std::string_view home);

// The volumes mounted now that a drive box lists, in the mount table's order.
std::vector<Volume> listedDrives();

// What a drive is, for its picture.
enum class DriveKind { SystemDisk, RemovableDisk, Card, NetworkShare, Camera, Phone };

// A memory card is an SD or MMC device, or a card reader's or stick's medium;
// a removable disk one the desktop mounted under /media or /run/media.
DriveKind driveKindOf(const Volume& volume, bool removableMedium);

// The kind of a volume mounted now, its medium's removable flag read from sysfs.
DriveKind driveKindNow(const Volume& volume);

}  // namespace vellicot
