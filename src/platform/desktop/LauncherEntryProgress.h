#pragma once

#include "DesktopServices.h"

namespace vellicot {

// Progress over the program's icon through the launcher-entry signal
// (com.canonical.Unity.LauncherEntry) that Plasma's task manager and the common
// docks show. A signal a percent, so thousands of small files send a hundred.
class LauncherEntryProgress : public TaskbarProgress {
public:
    void showProgress(double fraction) override;
    void clear() override;

private:
    int shownPercent_ = -1;
};

}  // namespace vellicot
