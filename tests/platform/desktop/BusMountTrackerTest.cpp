/*
 * Compares the tracker's map from mount folder to shown name with two live gvfs mounts, then
 * expects it empty on a bus without gvfs.
 */
#include "BusMountTracker.h"
#include "GvfsSession.h"
#include "TempFolder.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>

#include <gtest/gtest.h>

namespace vellicot {
namespace {

TEST(BusMountTracker, NamesEachDeviceFolderAsTheDesktopDoes)
{
    const test::TempFolder photos, camera, zips;
    camera.write("DCIM/100NIKON/DSC_0001.JPG", "photo");
    // The non-ASCII archive name must come back unchanged as the device name.
    test::zipFolder(camera.path(), zips / "旅行.zip");
    test::GvfsSession gvfs;
    const std::string local = gvfs.mount("localtest://" + photos.path());
    const std::string archive = gvfs.mount(test::GvfsSession::archiveLocation(zips / "旅行.zip"));

    // Created after both mounts, so it has to find existing ones, not just hear of new ones.
    BusMountTracker tracker;
    EXPECT_EQ(tracker.deviceNames(), (std::map<std::string, std::string>{{local, "localtest"}, {archive, "旅行.zip"}}));
}

// gvfsd can be started by the bus on a call: the tracker is asked, never started.
TEST(BusMountTracker, WithoutGvfsNothingIsNamedAndNoneIsStarted)
{
    BusMountTracker tracker;
    EXPECT_TRUE(tracker.deviceNames().empty());
    // Checked after the lookup, which could itself have started the daemon.
    EXPECT_FALSE(QDBusConnection::sessionBus().interface()->isServiceRegistered(QStringLiteral("org.gtk.vfs.Daemon")));
}

}  // namespace
}  // namespace vellicot
