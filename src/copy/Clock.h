#pragma once

#include "FolderNaming.h"

namespace vellicot {

// Where the program reads the time; tests put a fixed clock in its place.
class Clock {
public:
    virtual ~Clock() = default;
    virtual Moment now() const = 0;

    static const Clock& current();
    // Installs a clock for the whole program; nullptr brings back the system clock.
    static void setCurrent(const Clock* clock);
};

// The current local date and time, to the millisecond.
Moment Now();

}  // namespace vellicot
