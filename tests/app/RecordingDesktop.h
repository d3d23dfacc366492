#pragma once

#include "BusMountTracker.h"
#include "DesktopServices.h"

#include <QTimer>

#include <string>
#include <vector>

namespace vellicot::test {

// Desktop services that write down what the window told them, in order; the
// names of devices come from the desktop's real mount tracker, where a test runs
// one, and are counted.
struct RecordingDesktop : Notifications, TaskbarProgress, SleepInhibitor, DeviceNames, CardEjector {
    void notify(const std::string& text, const std::string& folder) override
    {
        told.push_back("notify " + text + " in " + folder);
    }
    void showProgress(double fraction) override { told.push_back("progress " + std::to_string(fraction)); }
    void clear() override { told.push_back("progress cleared"); }
    void inhibit() override { told.push_back("inhibit"); }
    void release() override { told.push_back("release"); }
    std::map<std::string, std::string> deviceNames() override
    {
        ++deviceNamesAsked;
        return tracker.deviceNames();
    }

    // Answers as the disk service would, a moment later.
    void eject(const std::string& mountPoint, std::function<void(const EjectOutcome&)> done) override
    {
        told.push_back("eject " + mountPoint);
        QTimer::singleShot(0, [done, answer = ejectAnswer] { done(answer); });
    }

    DesktopServices services() { return {*this, *this, *this, *this, *this}; }

    std::vector<std::string> told;
    int deviceNamesAsked = 0;
    EjectOutcome ejectAnswer;
    BusMountTracker tracker;
};

}  // namespace vellicot::test
