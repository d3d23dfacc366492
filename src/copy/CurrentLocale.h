#pragma once

#include "LocaleValues.h"

namespace vellicot {

// The locale values in force: loaded from the user's locale at start-up and again
// whenever the desktop announces a change.
class CurrentLocale {
public:
    static const LocaleValues& values();
    static void reload();
    static void set(LocaleValues values);
};

}  // namespace vellicot
