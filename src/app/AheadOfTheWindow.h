#pragma once

#include "SideThread.h"

namespace vellicot {

// Finds the window's fonts on a thread of its own (the font configuration read, the
// faces looked up and opened, some milliseconds), as soon as the application exists
// and while the window's controls that need no text measured are made. Waits for
// it when destroyed.
class AheadOfTheWindow {
public:
    AheadOfTheWindow();

private:
    SideThread fonts_;
};

}  // namespace vellicot
