/*
 * Keeps one list of text lines for three desktop services, so that a test can check the order of
 * calls across them.
 */
#pragma once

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
    // std::to_string gives six decimals: a half is written as "progress 0.500000".
    void showProgress(double fraction) override { told.push_back("progress " + std::to_string(fraction)); }
    void clear() override { told.push_back("progress cleared"); }
    void inhibit() override { told.push_back("inhibit"); }
    void release() override { told.push_back("release"); }

    // One object plays all three parts, and must outlive the window using it.
    DesktopServices services() { return {*this, *this, *this}; }

    std::vector<std::string> told;
};

}  // namespace vellicot::test
