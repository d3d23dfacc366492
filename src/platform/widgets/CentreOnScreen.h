#pragma once

class QWidget;

namespace vellicot {

// Places a top-level window so that its frame, title bar included, is centred on
// the primary screen. A window not yet mapped has no frame, so under an X window
// manager the frame's size is asked of the manager first.
void centreOnScreen(QWidget& window);

// Whether the platform lets a program place its windows and tells where they are:
// a Wayland compositor does neither.
bool windowsArePlaced();

}  // namespace vellicot
