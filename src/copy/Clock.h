#pragma once

#include "FolderNaming.h"

namespace vellicot {

// Where the program reads the time; tests put a fixed clock in its place.
class Clock {
public:
    virtual ~Clock() = default;
    // The current local date and time, to the millisecond.
    virtual Moment now() const = 0;
};

class SystemClock : public Clock {
public:
    Moment now() const override;
};

}  // namespace vellicot
