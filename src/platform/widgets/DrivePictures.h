#pragma once

#include <QIcon>

namespace vellicot {

struct Volume;

// The picture of a drive, by its kind: a camera or a phone for the devices the
// desktop names so, a memory card, a removable disk, a network share, the system's
// disk.
QIcon drivePicture(const Volume& volume);

}  // namespace vellicot
