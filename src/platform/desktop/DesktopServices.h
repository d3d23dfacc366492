#pragma once

#include "DeviceNames.h"

#include <functional>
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

// How taking a card out went.
struct EjectOutcome {
    enum class Result {
        Ejected,    // it can be taken out: unmounted, its drive powered off where it can be
        NoService,  // the desktop's disk service (or gvfs, for a device) does not answer
        Busy,       // another program holds a file or folder of it open
        Refused,    // the service would not, for the reason in detail
    } result = Result::Ejected;
    std::string detail;
};

// Takes a card out as the desktop does: a card's file system is unmounted through
// the desktop's disk service (udisks2 on the system bus) and its drive powered off
// where it can be; a camera or phone, through gvfs. Asked without waiting: done
// comes back on the caller's thread.
class CardEjector {
public:
    virtual ~CardEjector() = default;
    virtual void eject(const std::string& mountPoint, std::function<void(const EjectOutcome&)> done) = 0;
};

// What the window says of it.
std::string ejectOutcomeText(const EjectOutcome& outcome);

struct DesktopServices {
    Notifications& notifications;
    TaskbarProgress& taskbar;
    SleepInhibitor& sleep;
    DeviceNames& deviceNames;
    CardEjector& ejector;
};

}  // namespace vellicot
