#include "AsNobody.h"
#include "ImageMount.h"
#include "Paths.h"
#include "TempFolder.h"
#include "TmpfsMount.h"
#include "Volumes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>
#include <sys/statvfs.h>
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
        "garbage line\n";
    const std::vector<Volume> volumes = parseMountInfo(mountInfo);
    std::vector<std::string> names;
    for (const Volume& volume : volumes)
        names.push_back(volume.displayName());
    EXPECT_EQ(names, (std::vector<std::string>{"/", "/media/user/EOS DIGITAL", "/mnt/share [//nas/share]",
                                               "/run/user/1000", "/mnt/photos [over]"}));
    EXPECT_EQ(volumes[1].fileSystem, "vfat");
    EXPECT_EQ(volumes[1].source, "/dev/sdb1");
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
        return volume.displayName() == card.path() + " [カメラ\tCARD]";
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

TEST(Volumes, DiskFreeLeavesOutTheBlocksReservedForRoot)
{
    const test::TempFolder temp;
    test::ImageMount disk(temp / "disk", temp / "disk.img", 32, test::ImageMount::Format::Ext4HalfReserved);
    if (!disk.mounted())
        GTEST_SKIP() << "no ext4 image on a loop device here: " << disk.reason();
    struct statvfs figures {};
    ASSERT_EQ(::statvfs(disk.path().c_str(), &figures), 0);
    ASSERT_LT(figures.f_bavail * 3, figures.f_bfree * 2);  // half the blocks are root's
    EXPECT_EQ(DiskFree(disk.path()), static_cast<std::int64_t>(figures.f_bavail * figures.f_frsize));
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
