#pragma once

#include "LocaleValues.h"

#include <string>
#include <string_view>

namespace vellicot {

// A local date and time.
struct Moment {
    int year, month, day, hour, minute, second, millisecond, dayOfWeek;  // dayOfWeek: 1 Sunday .. 7 Saturday
};

inline constexpr size_t maxFormattedBytes = 256;

// Expands a date-time pattern for a moment: every byte string is a pattern, and
// the result is at most 256 bytes, never ending in part of a character.
std::string FormatDateTime(std::string_view pattern, const Moment& moment, const LocaleValues& locale);

// The destination folder, a separator unless it already ends in one, then the
// pattern expanded for the moment.
std::string BuildRunFolderPath(std::string_view destinationFolder, std::string_view pattern, const Moment& moment,
                               const LocaleValues& locale);

}  // namespace vellicot
