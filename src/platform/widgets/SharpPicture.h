#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

namespace vellicot {

// One of the program's own pictures, a BMP or a PNG as its first bytes say, read by
// the toolkit's own reader of that kind. Read by its contents otherwise, it would
// have the toolkit load each of its image plugins, with their libraries, to ask
// whether they know it: some milliseconds before the window's first paint.
QImage ownPicture(const QString& resource);

// A picture of the program's resources with its twice-as-large drawing (NAME@2x
// beside NAME), so that a screen at 200 % shows it sharp at any time.
QIcon sharpPicture(const QString& resource);

}  // namespace vellicot
