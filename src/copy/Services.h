#pragma once

#include "Clock.h"
#include "CopyRecord.h"
#include "Dialogs.h"
#include "Drives.h"
#include "FileSystem.h"

namespace vellicot {

// Everything through which the program asks the user, reads the clock, touches
// volumes, calls the file system or keeps its record of copies: built once by
// main() and handed down, so that tests can put their own in place.
struct Services {
    Dialogs& dialogs;
    const Clock& clock;
    Drives& drives;
    FileSystem& files;
    CopyRecord& record;
};

}  // namespace vellicot
