#pragma once

#include "DeviceNames.h"

#include <string>

namespace vellicot {

// What the desktop hears of a copy run. Each call returns at once: a desktop
// without the service, or without a session bus, hears nothing and makes nobody wait.

// A notice in the desktop's notification area, of a run that wrote into folder;
// where the desktop offers it, the notice can open that folder.
class Notifications {
public:
    virtual ~Notifications() = default;
    virtual void notify(const std::string& text, const std::string& folder) = 0;
};

// The progress bar that task managers and docks draw over the program's icon.
class TaskbarProgress {
public:
    virtual ~TaskbarProgress() = default;
    // fraction from 0 to 1.
    virtual void showProgress(double fraction) = 0;
    virtual void clear() = 0;
};

// Keeps the machine from suspending between inhibit() and release().
class SleepInhibitor {
public:
    virtual ~SleepInhibitor() = default;
    virtual void inhibit() = 0;
    virtual void release() = 0;
};

struct DesktopServices {
    Notifications& notifications;
    TaskbarProgress& taskbar;
    SleepInhibitor& sleep;
    DeviceNames& deviceNames;
};

}  // namespace vellicot
