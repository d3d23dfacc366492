#pragma once

#include "BusMountTracker.h"
#include "DesktopServices.h"

#include <string>
#include <vector>

namespace vellicot::test {

// Desktop services that write down what the window told them, in order.
struct RecordingDesktop : Notifications, TaskbarProgress, SleepInhibitor {
    void notify(const std::string& text, const std::string& folder) override
    {
        told.push_back("notify " + text + " in " + folder);
    }
    void showProgress(double fraction) override { told.push_back("progress " + std::to_string(fraction)); }
    void clear() override { told.push_back("progress cleared"); }
    void inhibit() override { told.push_back("inhibit"); }
    void release() override { told.push_back("release"); }

    // The desktop's own names of its devices, from its mount tracker where a test
    // runs one.
    DesktopServices services() { return {*this, *this, *this, tracker}; }

    std::vector<std::string> told;
    BusMountTracker tracker;
};

}  // namespace vellicot::test
