#pragma once

#include "Clock.h"
#include "Drives.h"
#include "ScriptedDialogs.h"
#include "Services.h"
#include "SystemFileSystem.h"

namespace vellicot::test {

// A clock that always reads the moment of the table tests unless told otherwise.
class FixedClock : public Clock {
public:
    Moment Now() const override { return moment; }
    double steadySeconds() const override { return seconds; }

    Moment moment{1999, 11, 10, 18, 43, 32, 500, 4};  // a Wednesday
    double seconds = 0;
};

// The system's drives and file system, a fixed clock and the scripted boxes.
struct TestServices {
    Services services() { return {ScriptedDialogs::instance(), clock, drives, files}; }

    FixedClock clock;
    SystemDrives drives;
    SystemFileSystem files;
};

}  // namespace vellicot::test
