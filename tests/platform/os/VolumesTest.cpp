#include "AsNobody.h"
#include "FileDescriptor.h"
#include "ImageMount.h"
#include "Paths.h"
#include "SystemFileSystem.h"
#include "TempFolder.h"
#include "TmpfsMount.h"
#include "Volumes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace vellicot {
namespace {

TEST(Volumes, MountInfoGivesRealVolumesWithTheirNames)
{
    const char* mountInfo =
        "21 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
        "22 21 0:20 / /proc rw,nosuid shared:2 - proc proc rw\n"
        "23 21 0:21 / /sys rw shared:3 - sysfs sysfs rw\n"
        "24 23 0:22 / /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n"
        "25 21 0:23 / /dev/pts rw - devpts devpts rw\n"
        "26 21 0:24 / /snap/core/1 ro - squashfs /dev/loop0 ro\n"
        "27 21 8:17 / /media/user/EOS\\040DIGITAL rw - vfat /dev/sdb1 rw\n"
        "28 21 0:40 / /mnt/photos rw - nfs4 server:/export/photos rw\n"
        "29 21 0:41 / /mnt/share rw - cifs //nas/share rw\n"
        "30 21 0:42 / /run/user/1000 rw - tmpfs tmpfs rw\n"
        "31 21 0:43 / /mnt/photos rw - tmpfs over rw\n"
        "32 30 0:44 / /run/user/1000/gvfs rw,nosuid - fuse.gvfsd-fuse gvfsd-fuse rw,user_id=1000,group_id=1000\n"
        "garbage line\n";
    const std::vector<Volume> volumes = parseMountInfo(mountInfo);
    std::vector<std::string> names;
    for (const Volume& volume : volumes)
        names.push_back(volume.displayName());
    EXPECT_EQ(names, (std::vector<std::string>{"/", "EOS DIGITAL (/media/user/EOS DIGITAL)", "//nas/share (/mnt/share)",
                                               "1000 (/run/user/1000)", "over (/mnt/photos)",
                                               "gvfs (/run/user/1000/gvfs)"}));
    EXPECT_EQ(volumes[1].fileSystem, "vfat");
    EXPECT_EQ(volumes[1].source, "/dev/sdb1");
    EXPECT_EQ(volumes[1].device, makedev(8, 17));
    EXPECT_EQ(volumes[1].fuseUser, -1);
    // Whose the desktop's FUSE mount is.
    EXPECT_EQ(volumes[5].fileSystem, "fuse.gvfsd-fuse");
    EXPECT_EQ(volumes[5].fuseUser, 1000);
    EXPECT_FALSE(volumes[5].isGvfsDevice());
}

TEST(Volumes, DriveRootIsTheLongestMountPointAboveThePath)
{
    std::vector<Volume> volumes(3);
    volumes[0].mountPoint = "/";
    volumes[1].mountPoint = "/media/user/CARD";
    volumes[2].mountPoint = "/media/user/CARD/inner";
    const std::pair<const char*, const char*> cases[] = {
        {"/", "/"},
        {"/home/user/Pictures", "/"},
        {"/media/user/CARD", "/media/user/CARD"},
        {"/media/user/CARD/DCIM/100TEST", "/media/user/CARD"},
        {"/media/user/CARD2/DCIM", "/"},
        {"/media/user/CARD/inner/x", "/media/user/CARD/inner"},
    };
    for (const auto& [path, root] : cases)
        EXPECT_EQ(driveRootOf(path, volumes), root) << path;
}

// A first start reads the first card the desktop mounted for the user: not a disk
// of the system, another user's card, a mount of one's own elsewhere, nor a folder
// inside a card.
TEST(Volumes, TheFirstCardIsTheFirstTheDesktopMountedForTheUser)
{
    const auto volume = [](const char* mountPoint, const char* fileSystem = "vfat", const char* source = "/dev/sdb1") {
        return Volume{mountPoint, fileSystem, source, {}, 0};
    };
    const struct {
        const char* name;
        std::vector<Volume> volumes;
        const char* card;
    } cases[] = {
        {"none", {volume("/", "ext4", "/dev/sda2"), volume("/boot/efi"), volume("/mnt/backup")}, ""},
        {"under /media", {volume("/"), volume("/media/ann/EOS_DIGITAL")}, "/media/ann/EOS_DIGITAL"},
        {"under /run/media", {volume("/"), volume("/run/media/ann/NIKON")}, "/run/media/ann/NIKON"},
        {"another user's", {volume("/media/bob/CARD"), volume("/media/ann/CARD")}, "/media/ann/CARD"},
        {"not a user's folder", {volume("/media/ann"), volume("/media/CARD"), volume("/media/ann/CARD/x")}, ""},
        {"a camera through gvfs", {volume("/run/user/1000/gvfs/gphoto2:host=Canon_Inc._Canon_Digital_Camera",
                                          "fuse.gvfsd-fuse", "gphoto2:host=Canon_Inc._Canon_Digital_Camera")},
         "/run/user/1000/gvfs/gphoto2:host=Canon_Inc._Canon_Digital_Camera"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(firstCardOf(c.volumes, "ann"), c.card) << c.name;
}

TEST(Volumes, AMountedVolumeAnswersAndOneTakenOutDoesNot)
{
    const test::TempFolder temp;
    test::TmpfsMount card(temp / "CARD", "size=1m", "カメラ\tCARD");
    VELLICOT_SKIP_UNLESS_MOUNTED(card);
    EXPECT_TRUE(volumeAnswers(card.path()));
    EXPECT_TRUE(volumeAnswers("/"));
    EXPECT_FALSE(volumeAnswers(temp.path()));
    EXPECT_FALSE(volumeAnswers(temp / "nothing"));
    const std::vector<Volume> volumes = mountedVolumes();
    EXPECT_TRUE(std::any_of(volumes.begin(), volumes.end(), [&card](const Volume& volume) {
        return volume.displayName() == "カメラ\tCARD (" + card.path() + ")";
    }));

    ASSERT_TRUE(card.unmount());
    EXPECT_FALSE(volumeAnswers(card.path()));
}

TEST(Volumes, TheDriveRootOfAPathFollowsTheMountsOrTheUsualPlacesOfCards)
{
    const test::TempFolder temp;
    test::TmpfsMount card(temp / "CARD", "size=1m");
    VELLICOT_SKIP_UNLESS_MOUNTED(card);
    temp.makeFolder("CARD/DCIM");
    const std::string root = driveRootOf("/", mountedVolumes());
    const std::pair<std::string, std::string> cases[] = {
        {card.path(), card.path()},
        {temp / "CARD/DCIM", card.path()},
        {temp / "CARD/DCIM/gone/deeper", card.path()},
        {"/media/root/CARD/DCIM/100TEST", "/media/root/CARD"},
        {"/media/VELLICOT-CARD/DCIM", "/media/VELLICOT-CARD"},
        {"/run/media/someone/CARD/DCIM", "/run/media/someone/CARD"},
        {"/mnt/VELLICOT-CARD/DCIM", "/mnt/VELLICOT-CARD"},
        {temp / "gvfs/gphoto2:host=Canon_X_1/store_00010001/DCIM", temp / "gvfs/gphoto2:host=Canon_X_1"},
        {"/vellicot-nowhere/a/b", root},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(driveRootOfPath(path), expected) << path;

    const std::string before = currentDirectory();
    changeDirectory(card.path());
    EXPECT_EQ(driveRootOfPath("DCIM"), card.path());
    changeDirectory(before);
}

TEST(Volumes, DiskFreeIsTheSpaceLeftForThisUser)
{
    const test::TempFolder temp;
    test::TmpfsMount disk(temp / "disk", "size=1m");
    VELLICOT_SKIP_UNLESS_MOUNTED(disk);
    EXPECT_EQ(DiskFree(disk.path()), 1024 * 1024);
    temp.write("disk/photo.jpg", std::string(256 * 1024, 'x'));
    EXPECT_EQ(DiskFree(disk.path() + "/photo.jpg"), 768 * 1024);
    const std::string before = currentDirectory();
    changeDirectory(disk.path());
    EXPECT_EQ(DiskFree(""), 768 * 1024);
    changeDirectory(before);
    EXPECT_EQ(DiskFree(temp / "gone/deeper"), -1);
}

// The window's figure and the one taken before each copy.
TEST(Volumes, DiskFreeLeavesOutTheBlocksReservedForRoot)
{
    const test::TempFolder temp;
    test::ImageMount disk(temp / "disk", temp / "disk.img", 32, test::ImageMount::Format::Ext4HalfReserved);
    if (!disk.mounted())
        GTEST_SKIP() << "no ext4 image on a loop device here: " << disk.reason();
    struct statvfs figures {};
    ASSERT_EQ(::statvfs(disk.path().c_str(), &figures), 0);
    ASSERT_LT(figures.f_bavail * 3, figures.f_bfree * 2);  // half the blocks are root's
    const auto forUser = static_cast<std::int64_t>(figures.f_bavail * figures.f_frsize);
    EXPECT_EQ(DiskFree(disk.path()), forUser);
    SystemFileSystem files;
    const FileDescriptor folder(::open(disk.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    EXPECT_EQ(files.freeSpace(folder.get()).value, forUser);
}

// Another disk mounted where the opened one was is not it, though it may get the
// same device number: the kernel hands a freed tmpfs number to the next mount (a
// spacer mount between takes it), and two USB disks can each become sdb1 (here
// two ext4 images, one after the other on the same loop device).
TEST(Volumes, AnotherDiskMountedWhereTheVolumeWasIsNotIt)
{
    const test::TempFolder temp;
    for (bool spacer : {false, true}) {
        test::TmpfsMount usb(temp / "usb", "size=1m");
        VELLICOT_SKIP_UNLESS_MOUNTED(usb);
        const VolumeId opened = volumeOf(usb.path());
        EXPECT_TRUE(isMountedThere(opened));
        ASSERT_TRUE(usb.unmount());
        std::optional<test::TmpfsMount> between;
        if (spacer)
            between.emplace(temp / "spacer", "size=1m");
        ASSERT_TRUE(usb.mount());
        EXPECT_FALSE(isMountedThere(opened)) << "spacer " << spacer;
    }

    // Two cards of different serials, one after the other on the same loop device,
    // as two cards each become sdb1 in the same reader.
    using Format = test::ImageMount::Format;
    const struct {
        Format format;
        const char* first;
        const char* second;
        const char* shown;  // the first's serial as the system shows it
    } disks[] = {
        {Format::Ext4HalfReserved, "3f1c2a9e-6b1d-4c55-9a0e-0c1d2e3f4a5b", "7d0e8b11-2c3a-4f6e-8b9d-112233445566",
         "3f1c2a9e-6b1d-4c55-9a0e-0c1d2e3f4a5b"},
        {Format::Exfat, "6a2b93f1", "1c0d5e77", "6A2B-93F1"},
    };
    for (const auto& disk : disks) {
        const std::string kind = disk.format == Format::Exfat ? "exfat" : "ext4";
        VolumeId opened;
        std::string loop;
        {
            test::ImageMount first(temp / "disk", temp / (kind + "-first.img"), 16, disk.format, {}, disk.first);
            if (!first.mounted())
                GTEST_SKIP() << "no " << kind << " image on a loop device here: " << first.reason();
            opened = volumeOf(first.path());
            loop = first.loopDevice();
        }
        EXPECT_EQ(opened.serial, disk.shown) << kind;
        EXPECT_EQ(opened.identity, std::string("uuid:") + disk.shown) << kind;
        EXPECT_EQ(cardIdentity(opened), std::string("serial:") + disk.shown) << kind;
        {
            test::ImageMount second(temp / "disk", temp / (kind + "-second.img"), 16, disk.format, loop, disk.second);
            if (!second.mounted())
                GTEST_SKIP() << "another test took the loop device meanwhile: " << second.reason();
            const VolumeId now = volumeOf(second.path());
            EXPECT_EQ(now.device, opened.device) << kind;
            EXPECT_NE(now.identity, opened.identity) << kind;
            EXPECT_NE(cardIdentity(now), cardIdentity(opened)) << kind;
            EXPECT_FALSE(isMountedThere(opened)) << kind;
        }
        test::ImageMount again(temp / "disk", temp / (kind + "-first.img"), 16, disk.format, loop);
        if (!again.mounted())
            GTEST_SKIP() << "another test took the loop device meanwhile: " << again.reason();
        EXPECT_TRUE(isMountedThere(opened)) << kind;  // the same disk, back where it was
        EXPECT_EQ(cardIdentity(volumeOf(again.path())), cardIdentity(opened)) << kind;
    }
}

// Of a volume without a serial, what the mount table and the file-system id say may
// be the same for another mounted in its place (a FUSE daemon reports no id): the
// device number must be the same too.
TEST(Volumes, AVolumeIsMountedThereOnlyWithItsOwnDevice)
{
    const test::TempFolder temp;
    test::TmpfsMount ramDisk(temp / "ram", "size=1m");
    VELLICOT_SKIP_UNLESS_MOUNTED(ramDisk);
    const VolumeId opened = volumeOf(ramDisk.path());
    ASSERT_TRUE(opened.serial.empty());
    const struct {
        const char* what;
        VolumeId volume;
        bool there;
    } cases[] = {
        {"itself", opened, true},
        {"another device", VolumeId{opened.mountPoint, opened.device + 1, opened.identity, {}, opened.fileSystem}, false},
        {"another file-system id", VolumeId{opened.mountPoint, opened.device, "fsid:0", {}, opened.fileSystem}, false},
        {"another place", VolumeId{temp.path(), opened.device, opened.identity, {}, opened.fileSystem}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isMountedThere(c.volume), c.there) << c.what;
}

// What tells volumes apart, for the kernel's drivers this machine may lack: vfat,
// exfat, XFS, F2FS, UDF and ISO 9660 report a file-system id made from the device
// number (here 8:17, sdb1, for both cards), ext4 and Btrfs one made from the UUID,
// tmpfs one of its own per mount, FUSE daemons none.
TEST(Volumes, TheSerialTellsCardsApartWhereTheFileSystemIdCannot)
{
    const std::uint64_t sdb1 = 0x811;
    const struct {
        const char* type;
        std::uint64_t fsid;
        const char* serial;
        const char* identity;
    } cases[] = {
        {"vfat", sdb1, "6A2B-93F1", "uuid:6A2B-93F1"},
        {"vfat", sdb1, "1C0D-5E77", "uuid:1C0D-5E77"},
        {"exfat", sdb1, "0A0B-0C0D", "uuid:0A0B-0C0D"},
        {"iso9660", sdb1, "2026-12-15-23-09-16-00", "uuid:2026-12-15-23-09-16-00"},
        {"vfat", sdb1, "", "fsid:811"},  // no serial to be had: the device at least
        {"ext4", 0x9a0e0c1d3f1c2a9eULL, "3f1c2a9e-6b1d-4c55-9a0e-0c1d2e3f4a5b",
         "uuid:3f1c2a9e-6b1d-4c55-9a0e-0c1d2e3f4a5b"},
        {"fuseblk", 0, "6A2B-93F1", "uuid:6A2B-93F1"},
        {"tmpfs", 0x5a5a, "", "fsid:5a5a"},
        {"fuse.sshfs", 0, "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(volumeIdentity(c.serial, c.fsid), c.identity) << c.type << ' ' << c.serial;
    EXPECT_NE(volumeIdentity(cases[0].serial, sdb1), volumeIdentity(cases[1].serial, sdb1));

    // The record knows a volume without a serial by where it is mounted.
    VolumeId share{"/mnt/photos", 0, "", "", "cifs"};
    EXPECT_EQ(cardIdentity(share), "mount:/mnt/photos");
    share.serial = "6A2B-93F1";
    EXPECT_EQ(cardIdentity(share), "serial:6A2B-93F1");
}

// A disk served by a FUSE daemon (exFAT) reports no file-system id: its serial
// tells it apart, as udev names its by-uuid link, else read from the device by
// libblkid where this user may read the device.
TEST(Volumes, ADaemonsDiskIsKnownByItsSerial)
{
    const test::TempFolder temp;
    test::ImageMount exfat(temp / "exfat", temp / "exfat.img", 16, test::ImageMount::Format::Exfat, {}, "5e77a001");
    if (!exfat.mounted())
        GTEST_SKIP() << "no exFAT disk through FUSE here: " << exfat.reason();
    const std::string byUuid = temp.makeFolder("by-uuid");
    ASSERT_EQ(::symlink("/dev/null", (byUuid + "/0000-0001").c_str()), 0);
    ASSERT_EQ(::symlink(exfat.loopDevice().c_str(), (byUuid + "/6A2B-93F1").c_str()), 0);
    Volume volume;
    volume.mountPoint = exfat.path();
    volume.source = exfat.loopDevice();
    EXPECT_EQ(fileSystemIdentity(volume, byUuid), "uuid:6A2B-93F1");
    EXPECT_EQ(fileSystemIdentity(volume, temp / "none"), "uuid:5E77-A001");
    const std::string none = temp / "none";
    const int serialAsNobody =
        test::runAsNobody([&] { return volumeSerial(volume, none).empty() ? 0 : 1; });
    EXPECT_EQ(serialAsNobody, 0) << "nobody may not read the device";
}

// Run as nobody: a medium whose root folder cannot be read is not ready, even
// though its figures can be had.
TEST(Volumes, AVolumeWhoseRootCannotBeReadDoesNotAnswer)
{
    const test::TempFolder temp;
    ::chmod(temp.path().c_str(), 0755);
    for (const char* mode : {"mode=0755", "mode=0700"}) {
        test::TmpfsMount card(temp / "CARD", std::string("size=1m,") + mode);
        VELLICOT_SKIP_UNLESS_MOUNTED(card);
        const std::string root = card.path();
        const int answered = test::runAsNobody([&root] { return volumeAnswers(root) ? 1 : 0; });
        EXPECT_EQ(answered, std::string(mode) == "mode=0755" || ::geteuid() != 0 ? 1 : 0) << mode;
    }
}

TEST(Volumes, TheRootVolumeIsAlwaysMounted)
{
    const std::vector<Volume> volumes = mountedVolumes();
    ASSERT_FALSE(volumes.empty());
    EXPECT_EQ(volumes.front().mountPoint, "/");
}

}  // namespace
}  // namespace vellicot
