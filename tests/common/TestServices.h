#pragma once

#include "Clock.h"
#include "Drives.h"
#include "ScriptedDialogs.h"
#include "SqliteCopyRecord.h"
#include "Services.h"
#include "SystemFileSystem.h"
#include "TempFolder.h"

namespace vellicot::test {

// A clock that always reads the moment of the table tests unless told otherwise.
class FixedClock : public Clock {
public:
    Moment Now() const override { return moment; }
    std::int64_t epochSeconds() const override { return epoch; }
    double steadySeconds() const override { return seconds; }

    Moment moment{1999, 11, 10, 18, 43, 32, 500, 4};  // a Wednesday
    std::int64_t epoch = 942259412;  // the same moment in UTC
    double seconds = 0;
};

// The system's drives and file system, a fixed clock, the scripted boxes and a
// record of copies of its own.
struct TestServices {
    Services services() { return {ScriptedDialogs::instance(), clock, drives, files, record}; }

    FixedClock clock;
    SystemDrives drives;
    SystemFileSystem files;
    TempFolder recordFolder;
    SqliteCopyRecord record{recordFolder / "copies.sqlite"};
};

}  // namespace vellicot::test
