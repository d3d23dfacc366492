#pragma once

#include "FolderNaming.h"

#include <cstdint>

namespace vellicot {

// Where the program reads the time; tests put a fixed clock in its place.
class Clock {
public:
    virtual ~Clock() = default;
    // The current local date and time, to the millisecond.
    virtual Moment Now() const = 0;
    // Seconds since the epoch, for when something happened.
    virtual std::int64_t epochSeconds() const = 0;
    // Seconds on a clock that never jumps, for how long something took.
    virtual double steadySeconds() const = 0;
};

class SystemClock : public Clock {
public:
    Moment Now() const override;
    std::int64_t epochSeconds() const override;
    double steadySeconds() const override;
};

}  // namespace vellicot
