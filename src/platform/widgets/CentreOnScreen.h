#pragma once

#include <QList>
#include <QRect>

class QWidget;

namespace vellicot {

// Places a top-level window so that its frame, title bar included, is centred on
// the primary screen. A window not yet mapped has no frame, so under an X window
// manager the frame's size is asked of the manager first.
void centreOnScreen(QWidget& window);

// Whether a window at that place shows, on one of the screens' free areas, at least
// a title bar's height of itself, across as much of its width: a place saved with a
// monitor since unplugged may show none of it.
bool placeIsSeen(const QRect& window, const QList<QRect>& screens, int titleBarHeight);

// The free areas of the screens there are now.
QList<QRect> screenAreas();

// Whether the platform lets a program place its windows and tells where they are:
// a Wayland compositor does neither.
bool windowsArePlaced();

}  // namespace vellicot
