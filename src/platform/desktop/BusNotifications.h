#pragma once

#include "DesktopServices.h"

namespace vellicot {

// Notifications through org.freedesktop.Notifications on the session bus: the
// program's name and icon, its desktop entry, and the text as the summary.
class BusNotifications : public Notifications {
public:
    void notify(const std::string& text) override;
};

}  // namespace vellicot
