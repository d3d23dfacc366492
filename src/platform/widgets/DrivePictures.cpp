/*
 * Turns the kind that driveKindNow() finds for a volume into an icon from the program's resources.
 */
#include "DrivePictures.h"

#include "ListedDrives.h"
#include "SharpPicture.h"
#include "Volumes.h"

namespace vellicot {

QIcon drivePicture(const Volume& volume)
{
    // There is no default label, so a compiler that checks switches over enumerations can point
    // out a kind added without a picture.
    switch (driveKindNow(volume)) {
    case DriveKind::Camera:
        return sharpPicture(QStringLiteral(":/widgets/camera.png"));
    case DriveKind::Phone:
        return sharpPicture(QStringLiteral(":/widgets/phone.png"));
    case DriveKind::Card:
        return sharpPicture(QStringLiteral(":/widgets/card.png"));
    case DriveKind::RemovableDisk:
        return sharpPicture(QStringLiteral(":/widgets/removable.png"));
    case DriveKind::NetworkShare:
        return sharpPicture(QStringLiteral(":/widgets/network.png"));
    case DriveKind::SystemDisk:
        // Leaves the switch for the plain disk picture, which also serves a value that matches no
        // case.
        break;
    }
    return sharpPicture(QStringLiteral(":/widgets/drive.png"));
}

}  // namespace vellicot
