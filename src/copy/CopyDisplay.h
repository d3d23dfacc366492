#pragma once

#include "CopyRecord.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vellicot {

// Where a copy run shows what it does, and how it hears the user meanwhile.
class CopyDisplay {
public:
    virtual ~CopyDisplay() = default;

    // The status line: the forms of its text, longest first, for the room there is,
    // and what only its hint says (a list of names too long for any line).
    virtual void showStatus(const std::vector<std::string>& forms, const std::string& detail = {}) = 0;
    virtual void showProgress(int position, int maximum) = 0;
    // The running look: the copy button reads "stop", quitting is disabled, the
    // cursor waits; or back to the idle look.
    virtual void showRunning(bool running) = 0;
    // The free space of the destination, painted at once, before a file is copied.
    virtual void showFreeSpace(std::int64_t bytes) = 0;
    // The folder the run wrote into, once the run is over: the destination's
    // folders are read again so that it shows.
    virtual void showRunFolder(const std::string& path) = 0;
    // Lets every pending event of the window through; returns whether the user
    // asked the run to stop meanwhile.
    virtual bool letEventsThrough() = 0;
    // Whether the window is closing: boxes then answer at once as if closed.
    virtual bool closing() const = 0;
    // The copies of earlier runs that the record could not take: a run adds them
    // with its own.
    virtual std::vector<RecordedCopy> copiesNotRecorded() const = 0;
    // Once a run is synced: the copies the record could not take (the run's and
    // the earlier ones), none when it took them all.
    virtual void keepNotRecorded(std::vector<RecordedCopy> copies) = 0;
};

}  // namespace vellicot
