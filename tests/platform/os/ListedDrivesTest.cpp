/*
 * Checks which mounts become drive boxes and which kind each drive gets, using mount tables and
 * option files written out as text. The first test runs them through the same steps, from parsing
 * to the filter, and compares the mount points left over. The second skips the parsing and builds
 * each volume by hand, so that kind is checked apart from listing.
 */
#include "ListedDrives.h"
#include "Volumes.h"

#include <gtest/gtest.h>

#include <vector>

namespace vellicot {
namespace {

// Joins three functions: userMountOptions gives the options by mount point, parseMountInfo the
// volumes, and isListedDrive decides on each volume with its options. A mount point in neither
// option file is judged with empty options. The result keeps the order of parseMountInfo, which
// the expected lists rely on.
std::vector<std::string> listed(const std::string& mountInfo, const std::string& fstab, const std::string& utab)
{
    const auto options = userMountOptions(fstab, utab);
    std::vector<std::string> drives;
    for (const Volume& volume : parseMountInfo(mountInfo)) {
        const auto found = options.find(volume.mountPoint);
        if (isListedDrive(volume, found == options.end() ? "" : found->second, "/home/ann"))
            drives.push_back(volume.mountPoint);
    }
    return drives;
}

// The drive boxes list what the desktop's file manager lists, from a mount table of
// a typical desktop and one of this build machine's kind.
TEST(ListedDrives, TheBoxesListTheDrivesTheDesktopListsAndNoneOfTheSystems)
{
    // The doubled backslash puts \040 into the text, the mount table's octal escape for a space,
    // so USB\040DISK must come back as "USB DISK". /home is left out though it is a partition of
    // its own like /data, while a mount inside the user's home, /home/ann/cloud, is listed.
    const std::string desktop =
        "22 1 259:2 / / rw,relatime - ext4 /dev/nvme0n1p2 rw\n"
        "23 22 0:5 / /dev rw - devtmpfs udev rw\n"
        "24 23 0:20 / /dev/shm rw - tmpfs tmpfs rw\n"
        "25 22 0:21 / /sys rw - sysfs sysfs rw\n"
        "26 25 0:22 / /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n"
        "27 22 0:23 / /run rw - tmpfs tmpfs rw\n"
        "28 27 0:24 / /run/user/1000 rw - tmpfs tmpfs rw\n"
        "29 22 259:1 / /boot/efi rw - vfat /dev/nvme0n1p1 rw\n"
        "30 22 7:3 / /snap/core22/1033 ro - squashfs /dev/loop3 ro\n"
        "31 22 259:3 / /home rw - ext4 /dev/nvme0n1p3 rw\n"
        "32 22 8:1 / /data rw - ext4 /dev/sda1 rw\n"
        "33 22 8:2 / /backup rw - ext4 /dev/sda2 rw\n"
        "34 22 0:40 / /mnt/nas rw - nfs4 nas:/photos rw\n"
        "35 22 8:33 / /media/ann/EOS_DIGITAL rw - exfat /dev/sdc1 rw\n"
        "36 22 8:49 / /run/media/ann/USB\\040DISK rw - vfat /dev/sdd1 rw\n"
        "37 31 0:50 / /home/ann/cloud rw - fuse.rclone drive: rw\n"
        "38 31 0:51 / /home/ann/.cache/doc rw - fuse.portal portal rw\n"
        "39 22 0:52 / /var/lib/docker/overlay2/1/merged rw - overlay overlay rw\n"
        "40 22 0:53 / /tmp rw - tmpfs tmpfs rw\n"
        "41 22 0:54 / /srv/ramdisk rw - tmpfs tmpfs rw\n";
    // Of these entries only /backup carries an option that changes the outcome: without
    // x-gvfs-hide it would be a plain ext4 disk like /data. The first line checks that a comment
    // in fstab does no harm.
    const std::string fstab =
        "# <file system> <mount point> <type> <options> <dump> <pass>\n"
        "UUID=1 / ext4 errors=remount-ro 0 1\n"
        "UUID=2 /backup ext4 defaults,x-gvfs-hide 0 2\n"
        "nas:/photos /mnt/nas nfs4 defaults,_netdev 0 0\n";
    // Gives only one of the two cards an entry; the other, under /run/media, must be listed
    // without one.
    const std::string utab = "SRC=/dev/sdc1 TARGET=/media/ann/EOS_DIGITAL ROOT=/ OPTS=uhelper=udisks2\n";
    EXPECT_EQ(listed(desktop, fstab, utab),
              (std::vector<std::string>{"/", "/data", "/mnt/nas", "/media/ann/EOS_DIGITAL", "/run/media/ann/USB DISK",
                                        "/home/ann/cloud"}));

    // A container's root on an overlay, a read-only stand-in under /mnt, and a card
    // the user mounted under /media by hand.
    const std::string buildMachine =
        "32 2 254:0 / / rw - ext4 /dev/vda rw\n"
        "28 32 0:9 / /dev rw - devtmpfs devtmpfs rw\n"
        "30 28 0:27 / /dev/shm rw - tmpfs tmpfs rw\n"
        "33 32 0:29 / /mnt/sandboxing/tools ro - tmpfs unavailable ro\n"
        "36 27 0:32 / /sys/fs/cgroup rw - tmpfs tmpfs rw,mode=755\n"
        "56 32 0:49 / /media/card rw - tmpfs CARD rw\n"
        "57 32 7:1 / /tmp/disk rw - fuseblk /dev/loop1 rw\n";
    // A tmpfs is not left out for its type alone: /media/card is listed here, while /srv/ramdisk
    // in the table above is not.
    EXPECT_EQ(listed(buildMachine, "", ""), (std::vector<std::string>{"/", "/media/card", "/tmp/disk"}));
    // x-gvfs-show lists what the rules leave out; x-gvfs-hide hides what they list.
    EXPECT_EQ(listed(buildMachine, "/dev/sdz1 /mnt/sandboxing/tools ext4 x-gvfs-show 0 0\n",
                     "SRC=x TARGET=/media/card ROOT=/ OPTS=x-gvfs-hide\n"),
              (std::vector<std::string>{"/", "/mnt/sandboxing/tools", "/tmp/disk"}));
}

TEST(ListedDrives, EachDriveIsOfItsKind)
{
    // Rows that differ in little show what decides. /data and /media/ann/Backup are both ext4 on a
    // /dev/sd disk without a removable medium, yet the one is a system disk and the other a
    // removable disk, by where they are mounted. The two gvfs rows share their file system, and
    // their folder names tell camera from phone.
    const struct {
        const char* mountPoint;
        const char* fileSystem;
        const char* source;
        // Handed to driveKindOf beside the volume, not as part of it. A card need not have it set:
        // the one on /dev/mmcblk0p1 is a card with false.
        bool removableMedium;
        DriveKind kind;
    } cases[] = {
        {"/", "ext4", "/dev/nvme0n1p2", false, DriveKind::SystemDisk},
        {"/data", "ext4", "/dev/sda1", false, DriveKind::SystemDisk},
        {"/media/ann/EOS_DIGITAL", "exfat", "/dev/mmcblk0p1", false, DriveKind::Card},
        {"/media/ann/NIKON", "vfat", "/dev/sdc1", true, DriveKind::Card},
        {"/media/ann/Backup", "ext4", "/dev/sdd1", false, DriveKind::RemovableDisk},
        {"/run/media/ann/Backup", "ntfs3", "/dev/sdd1", false, DriveKind::RemovableDisk},
        {"/mnt/nas", "nfs4", "nas:/photos", false, DriveKind::NetworkShare},
        {"/mnt/share", "cifs", "//nas/photos", false, DriveKind::NetworkShare},
        {"/home/ann/cloud", "fuse.rclone", "drive:", false, DriveKind::NetworkShare},
        {"/run/user/1000/gvfs/gphoto2:host=Nikon_Corp._D750", "fuse.gvfsd-fuse", "gphoto2:host=Nikon_Corp._D750",
         false, DriveKind::Camera},
        {"/run/user/1000/gvfs/mtp:host=SAMSUNG_Android_R58N", "fuse.gvfsd-fuse", "mtp:host=SAMSUNG_Android_R58N",
         false, DriveKind::Phone},
    };
    // The fourth and fifth members are left empty and zero, so the kind has to come from the three
    // strings and the flag.
    for (const auto& c : cases)
        EXPECT_EQ(driveKindOf(Volume{c.mountPoint, c.fileSystem, c.source, {}, 0}, c.removableMedium), c.kind)
            << c.mountPoint;
}

}  // namespace
}  // namespace vellicot
