#pragma once

#include <map>
#include <string>

namespace vellicot {

// The names the desktop gives the devices it mounted (a camera's model, a phone's
// name), by each device's folder. The program asks the desktop's mount tracker
// (BusMountTracker); tests may put another in its place.
class DeviceNames {
public:
    virtual ~DeviceNames() = default;
    // Empty where the desktop does not answer.
    virtual std::map<std::string, std::string> deviceNames() = 0;
};

}  // namespace vellicot
