#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace vellicot {

// A mounted volume: what a drive is on this system.
struct Volume {
    std::string mountPoint;
    std::string fileSystem;
    std::string source;
    std::string label;  // the volume label, the network name of a share, or a RAM disk's name
    dev_t device = 0;   // the device number its files report
    // The user a FUSE mount serves (its user_id option); -1 for other mounts.
    long fuseUser = -1;

    // Whether it is a device the desktop mounted through gvfs (a camera, a phone):
    // a folder of the gvfs FUSE mount, its source that folder's name.
    bool isGvfsDevice() const;
    // The volume's name: its label, else the last part of its mount point ("/" for
    // the root).
    std::string name() const;
    // The text a drive box shows: the name first, so that a narrow box tells the
    // volumes apart, then the mount point in brackets (the root shows as "/"); a
    // device shows its name alone, its mount point being a long name of the desktop's making.
    std::string displayName() const;
};

// A volume as a folder tree opened it: where it was mounted and which device was
// mounted there, as a Windows path keeps its drive letter.
struct VolumeId {
    std::string mountPoint;
    dev_t device = 0;
    // What tells its file system from another that gets the same device number
    // (two USB disks that each became sdb1): see volumeIdentity.
    std::string identity;
    // The volume serial (see volumeSerial); empty where none is known.
    std::string serial;
    // Its type as the mount table names it.
    std::string fileSystem;
};

// A field of the mount table or fstab, whose space, tab, newline and backslash are
// written as three octal digits (\040), as it is.
std::string decodeOctalEscapes(std::string_view field);

// Whether a file-system type is a network share's (NFS, SMB, SSHFS, WebDAV...).
bool isNetworkFileSystem(std::string_view type);

// Volumes of a mountinfo text (the format of /proc/self/mountinfo), without the
// kernel's pseudo file systems; a mount point mounted over keeps its top volume.
std::vector<Volume> parseMountInfo(std::string_view mountInfo);

// The text of /proc/self/mountinfo, read afresh (from any thread).
std::string readMountInfo();

// The real volumes mounted now, with labels from /dev/disk/by-label. The gvfs FUSE
// mount of this user's session (under XDG_RUNTIME_DIR) gives one volume for each
// device in it, in its place; another user's, which this one cannot enter, none.
std::vector<Volume> mountedVolumes();

// While one lives, the mount table is read once and the volumes above come from
// that reading: a window being built asks for it many times. A volume found
// missing drops the reading, so that a retry looks again.
class MountTableSnapshot {
public:
    MountTableSnapshot();
    ~MountTableSnapshot();
    MountTableSnapshot(const MountTableSnapshot&) = delete;
    MountTableSnapshot& operator=(const MountTableSnapshot&) = delete;
};

// How many times the mount table has been read so far.
int mountTableReadings();

// The mount point of the volume that holds an absolute path: the longest mount
// point that is the path or one of its ancestors; "/" when none is.
std::string driveRootOf(std::string_view path, const std::vector<Volume>& volumes);

// The drive root of a path as the mount table stands now. For a path that does
// not exist (a card that has been taken out) it is the removable-media mount
// point the path would lie under (/media/USER/NAME, /run/media/USER/NAME,
// /media/NAME, /mnt/NAME) or the gvfs device folder, else the volume of its
// nearest existing ancestor.
// A relative path starts from the current directory.
std::string driveRootOfPath(const std::string& path);

// Whether the volume at root answers: root is a mount point now, its file system
// reports its figures and its folder can be read.
bool volumeAnswers(const std::string& root);
// Its two halves: whether root is a mount point now (the mount table is read: on
// the window's thread), and whether its file system reports its figures and its
// folder can be read (from any thread: a stalled device holds these calls up).
bool volumeListed(const std::string& root);
bool folderAnswers(const std::string& root);

// The volume serial of a volume on a device: the FAT or exFAT volume id, the NTFS
// serial, the ext4 or Btrfs UUID, as udev names its /dev/disk/by-uuid link in
// byUuidFolder (readable by every user), else as libblkid reads it from the device
// where this user may read it; a gvfs device's identity (see GvfsDevice); empty for
// a volume without one (a RAM disk, a share).
std::string volumeSerial(const Volume& volume, const std::string& byUuidFolder = "/dev/disk/by-uuid");

// What tells one volume from another: its serial ("uuid:" and the serial) where it
// has one, else the file system's id ("fsid:" and its hex digits) where the system
// reports one, else empty. The serial comes first because the kernel's vfat, exfat,
// XFS, F2FS, UDF and ISO 9660 drivers derive the id from the device number: two
// cards that each became sdb1 in the same reader report the same id.
std::string volumeIdentity(std::string_view serial, std::uint64_t fileSystemId);

// The identity of a mounted volume by the rule above.
std::string fileSystemIdentity(const Volume& volume, const std::string& byUuidFolder = "/dev/disk/by-uuid");

// The first card among the volumes, as the desktop mounts one for the user named:
// a folder of /media/USER or /run/media/USER, or a camera or phone through gvfs;
// empty when none is.
std::string firstCardOf(const std::vector<Volume>& volumes, const std::string& user);
// The first card mounted now for the user running the program.
std::string firstCard();

// Whether a folder is a device's in this user's gvfs mount, as the mount table
// stands now.
bool isGvfsDeviceFolder(const std::string& folder);

// The card as the record of copies knows it from one mount to the next: its serial,
// else (a RAM disk, a network share) where it is mounted.
std::string cardIdentity(const VolumeId& volume);

// The volume that holds a folder now; an empty mount point when the folder is gone.
VolumeId volumeOf(const std::string& folder);

// Whether the volume is still mounted where it was: its mount point is in the
// mount table and the same device, with the same file system, answers there. A
// volume that was taken away leaves its empty mount-point folder on the file
// system beneath, which is not it.
bool isMountedThere(const VolumeId& volume);

// Bytes free for this user on the volume that holds path (the current directory's
// volume for the empty path); -1 when the query fails.
std::int64_t DiskFree(const std::string& path);

}  // namespace vellicot
