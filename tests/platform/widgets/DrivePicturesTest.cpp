#include "DrivePictures.h"
#include "Volumes.h"

#include <QImage>

#include <gtest/gtest.h>

namespace vellicot {
namespace {

// Which picture a drive gets, at both of its sizes.
TEST(DrivePictures, EachKindOfDriveIsDrawnAsItselfAtBothSizes)
{
    const struct {
        const char* mountPoint;
        const char* fileSystem;
        const char* source;
        const char* picture;
    } cases[] = {
        {"/run/user/0/gvfs/x", "fuse.gvfsd-fuse", "gphoto2:host=Canon_Inc._Canon_Digital_Camera_0123", "camera"},
        {"/run/user/0/gvfs/x", "fuse.gvfsd-fuse", "mtp:host=Google_Pixel_7_28071FDH2000XY", "phone"},
        {"/run/user/0/gvfs/x", "fuse.gvfsd-fuse", "afc:host=00008030-001A2D0E0C38802E", "phone"},
        {"/run/user/0/gvfs/x", "fuse.gvfsd-fuse", "archive:host=file%253A%252F%252F%252Fcam.zip", "removable"},
        {"/media/user/X", "exfat", "/dev/mmcblk0p1", "card"},
        {"/media/user/X", "ext4", "/dev/sdc1", "removable"},
        {"/mnt/nas", "nfs4", "nas:/photos", "network"},
        {"/", "ext4", "/dev/nvme0n1p2", "drive"},
        // A volume whose source looks like a device's is none when it is no gvfs folder.
        {"/srv/x", "vfat", "mtp:host=X", "drive"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.source);
        const QIcon picture = drivePicture(Volume{row.mountPoint, row.fileSystem, row.source, {}, 0});
        // Drawn at 16 pixels, and at twice that for a screen at 200 %.
        for (const int scale : {1, 2}) {
            const QString file = QStringLiteral(":/widgets/%1%2.png").arg(row.picture, scale == 2 ? "@2x" : "");
            const QImage expected = QImage(file).convertToFormat(QImage::Format_ARGB32);
            ASSERT_EQ(expected.size(), QSize(16, 16) * scale);
            EXPECT_TRUE(picture.pixmap(QSize(16, 16), scale).toImage().convertToFormat(QImage::Format_ARGB32) ==
                        expected);
        }
    }
}

}  // namespace
}  // namespace vellicot
