#pragma once

#include <QIcon>
#include <QString>

namespace vellicot {

// A picture of the program's resources with its twice-as-large drawing (NAME@2x
// beside NAME), so that a screen at 200 % shows it sharp at any time.
QIcon sharpPicture(const QString& resource);

}  // namespace vellicot
