#pragma once

#include <QIcon>

namespace vellicot {

struct Volume;

// The picture of a drive: a camera or a phone for the devices the desktop names
// so, a disk for every other volume.
QIcon drivePicture(const Volume& volume);

}  // namespace vellicot
