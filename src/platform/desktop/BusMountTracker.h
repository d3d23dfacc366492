#pragma once

#include "DeviceNames.h"

namespace vellicot {

// Asks gvfs's mount tracker on the session bus for the display names of its
// mounts, by their folders in its FUSE mount. It is asked only while such a
// folder is there, so gvfs is never started for it; a tracker that does not answer
// at once leaves the names empty.
class BusMountTracker : public DeviceNames {
public:
    std::map<std::string, std::string> deviceNames() override;
};

}  // namespace vellicot
