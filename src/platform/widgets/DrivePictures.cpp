#include "DrivePictures.h"

#include "GvfsDevices.h"
#include "SharpPicture.h"
#include "Volumes.h"

namespace vellicot {

QIcon drivePicture(const Volume& volume)
{
    const auto device = volume.fileSystem == gvfsFileSystem ? gvfsDeviceOf(volume.source) : std::nullopt;
    if (device && device->kind == DeviceKind::Camera)
        return sharpPicture(QStringLiteral(":/widgets/camera.png"));
    if (device && device->kind == DeviceKind::Phone)
        return sharpPicture(QStringLiteral(":/widgets/phone.png"));
    return sharpPicture(QStringLiteral(":/widgets/drive.png"));
}

}  // namespace vellicot
