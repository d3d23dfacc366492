#pragma once

#include "LocaleValues.h"

#include <string>
#include <string_view>

namespace vellicot {

// The locale that date and time follow: LC_ALL, else LC_TIME, else LANG.
std::string userLocaleName();

// The items of a locale such as "ja_JP.UTF-8" or "ja_JP@calendar=japanese". In the
// C and POSIX locales every item counts as unreadable.
LocaleItems readLocaleItems(const std::string& localeName);

// A Qt date format rewritten as a date-time pattern of this program.
std::string patternFromQtDateFormat(std::string_view format, char dateSeparator);

}  // namespace vellicot
