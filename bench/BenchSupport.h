#pragma once

#include "BusCardEjector.h"
#include "BusMountTracker.h"
#include "BusNotifications.h"
#include "BusSleepInhibitor.h"
#include "CopyRecord.h"
#include "LauncherEntryProgress.h"
#include "Services.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// What the copy benchmarks share: the system's services, timing, generated card
// sets and the real copy button.
namespace vellicot::bench {

using Clock = std::chrono::steady_clock;

// Before the application object: no display unless one is asked for, and each line
// printed as it comes.
void runHeadless();
Services systemServices();
// The desktop's services as the program has them: a run tells the desktop what it does.
struct SystemDesktop {
    DesktopServices services() { return {notifications, taskbar, sleep, deviceNames, ejector}; }

    BusNotifications notifications;
    LauncherEntryProgress taskbar;
    BusSleepInhibitor sleep;
    BusMountTracker deviceNames;
    BusCardEjector ejector;
};

double secondsSince(Clock::time_point start);
double median(std::vector<double> values);
// Count photos of minSize to maxSize random bytes, named IMG_0000.JPG on.
void makeSet(const std::filesystem::path& folder, int count, size_t minSize, size_t maxSize);
// Count small photos on a card, IMG_0000.JPG on, each with its copy in copies and
// the record's row for it, returned.
std::vector<RecordedCopy> copiedPhotos(const std::filesystem::path& folder, const std::filesystem::path& copies,
                                       int count);
// Runs a shell command; says so when it fails.
void run(const std::string& command);
// Presses the copy button of a window opened on source and destination, and
// returns how long the run took. The run folder is destination/run unless the
// pattern says otherwise. beforePress is called once the window is open, just
// before the press; moreSettings are lines of the [Settings] section, and backup
// a folder each photo is copied to as well (with Backup=1 among them).
double timeCopyRun(const std::filesystem::path& root, const std::filesystem::path& source,
                   const std::filesystem::path& destination, bool verify,
                   const std::function<void()>& beforePress = {}, const std::string& moreSettings = {},
                   const std::string& pattern = "'run'", const std::filesystem::path& backup = {});
// The medians of the two sides and the range of the round ratios, as one line.
struct Rounds {
    std::vector<double> ours, theirs, ratios;
    void add(double our, double their);
    std::string summary() const;
    double ratio() const;
};

// Times our side against the reference over rounds that alternate which goes
// first, so that neither always starts on a disk still busy with what the other
// left; each side is timed by its function, which does its own preparing and
// tidying untimed.
Rounds alternate(int rounds, const std::function<double()>& ours, const std::function<double()>& theirs);

}  // namespace vellicot::bench
