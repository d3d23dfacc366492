#include "DrivePictures.h"
#include "Volumes.h"

#include <QImage>

#include <gtest/gtest.h>

namespace vellicot {
namespace {

// Which picture a drive gets, at both of its sizes.
TEST(DrivePictures, ACameraOrPhoneIsDrawnAsItselfAtBothSizes)
{
    const struct {
        const char* fileSystem;
        const char* source;
        const char* picture;
    } cases[] = {
        {"fuse.gvfsd-fuse", "gphoto2:host=Canon_Inc._Canon_Digital_Camera_0123", "camera"},
        {"fuse.gvfsd-fuse", "mtp:host=Google_Pixel_7_28071FDH2000XY", "phone"},
        {"fuse.gvfsd-fuse", "afc:host=00008030-001A2D0E0C38802E", "phone"},
        {"fuse.gvfsd-fuse", "archive:host=file%253A%252F%252F%252Fcam.zip", "drive"},
        {"vfat", "/dev/sdb1", "drive"},
        // A volume whose source looks like a device's is none when it is no gvfs folder.
        {"vfat", "mtp:host=X", "drive"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.source);
        const QIcon picture = drivePicture(Volume{"/media/user/X", row.fileSystem, row.source, {}, 0});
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
