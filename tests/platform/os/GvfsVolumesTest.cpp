/*
 * Runs the volume functions against a gvfs session with two devices mounted afresh for each test.
 * The tests follow those devices through the drive list, from a path back to its drive, and
 * through identity before and after an unmount. The last one points the runtime folder elsewhere
 * and expects the same devices to vanish from the list.
 */
#include "GvfsSession.h"
#include "PhotoFixtures.h"
#include "TempFolder.h"
#include "Volumes.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace vellicot {
namespace {

// Two devices of the desktop's gvfs: the localtest back end (which shows the whole
// system) and a zip of a camera's DCIM through the archive back end.
class GvfsVolumes : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The files must be written before the zip is made, and the zip before it is mounted.
        photos.write("DCIM/100CANON/IMG_0001.JPG", "photo");
        camera.write("DCIM/100NIKON/DSC_0001.JPG", "photo");
        test::zipFolder(camera.path(), zip);
        local = gvfs.mount("localtest://" + photos.path());
        archive = gvfs.mount(test::GvfsSession::archiveLocation(zip));
    }

    // Members are destroyed in reverse order, so the session ends before the folders it shows are
    // removed. The folder zips must also stand before zip, whose initializer uses it.
    test::TempFolder photos, camera, zips;
    const std::string zip = zips / "cam.zip";
    test::GvfsSession gvfs;
    std::string local, archive;
};

TEST_F(GvfsVolumes, EachDeviceIsAVolumeOfItsOwnAfterTheOthers)
{
    std::vector<std::string> devices;
    bool sawDevice = false;
    for (const Volume& volume : mountedVolumes()) {
        EXPECT_NE(volume.mountPoint, gvfs.fuseFolder()) << "the FUSE mount all devices share is no drive";
        if (volume.isGvfsDevice())
            devices.push_back(volume.mountPoint + " = " + volume.displayName());
        // Once one device has been seen, each later volume must be a device too.
        EXPECT_FALSE(sawDevice && !volume.isGvfsDevice()) << volume.mountPoint << " comes after a device";
        sawDevice = sawDevice || volume.isGvfsDevice();
    }
    // The archive comes first though it was mounted second, so the list does not follow the order
    // of mounting.
    EXPECT_EQ(devices, (std::vector<std::string>{archive + " = cam.zip", local + " = localtest"}));

    EXPECT_EQ(driveRootOfPath(local + photos.path() + "/DCIM/100CANON"), local);
    EXPECT_EQ(driveRootOfPath(archive + "/DCIM"), archive);
    EXPECT_TRUE(volumeAnswers(local));
    EXPECT_TRUE(volumeAnswers(archive));
}

TEST_F(GvfsVolumes, ADeviceIsKnownByItselfNotByTheMountItShares)
{
    // This local hides the fixture's folder of the same name.
    const VolumeId camera = volumeOf(archive + "/DCIM/100NIKON");
    const VolumeId other = volumeOf(local + photos.path());
    EXPECT_EQ(camera.mountPoint, archive);
    EXPECT_EQ(camera.fileSystem, "fuse.gvfsd-fuse");
    // The serial is the device's folder name, rebuilt here from the mount path: the 5 skips the
    // length of "host=".
    EXPECT_EQ(cardIdentity(camera), "serial:archive:host=" + archive.substr(archive.find("host=") + 5));
    EXPECT_EQ(cardIdentity(other), "serial:localtest:");
    EXPECT_EQ(camera.device, other.device) << "both lie on one FUSE mount";
    EXPECT_TRUE(isMountedThere(camera));

    // Only the archive is unmounted; the other device on the same FUSE mount must stay there.
    ASSERT_TRUE(test::runTool({"gio", "mount", "-u", archive}));
    EXPECT_FALSE(isMountedThere(camera));
    EXPECT_FALSE(volumeAnswers(archive));
    EXPECT_TRUE(isMountedThere(other));
    // A path of the device gone lies on it still, for the question to put it back.
    EXPECT_EQ(driveRootOfPath(archive + "/DCIM/100NIKON"), archive);
}

TEST_F(GvfsVolumes, AnotherSessionsDevicesAreNoDrives)
{
    const test::TempFolder otherRuntime;
    // Copied into a string, since the pointer getenv gives may not survive the setenv below.
    const std::string ours = std::getenv("XDG_RUNTIME_DIR");
    ::setenv("XDG_RUNTIME_DIR", otherRuntime.path().c_str(), 1);
    // The list is taken while the variable points at an empty runtime folder. The variable is put
    // back before the checks, so the fixture's session is torn down under its own environment.
    const std::vector<Volume> volumes = mountedVolumes();
    ::setenv("XDG_RUNTIME_DIR", ours.c_str(), 1);
    for (const Volume& volume : volumes)
        EXPECT_NE(volume.fileSystem, "fuse.gvfsd-fuse") << volume.mountPoint;
}

}  // namespace
}  // namespace vellicot
