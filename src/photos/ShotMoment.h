#pragma once

#include "FileBytes.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace vellicot {

// When a photo or video was taken, on the camera's clock (local time).
struct ShotMoment {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;

    // 1 Sunday .. 7 Saturday.
    int dayOfWeek() const;
};

// The days of a month (1 to 12) of a year of the Gregorian calendar.
int daysInMonth(int year, int month);

// A moment from EXIF's text "YYYY:MM:DD HH:MM:SS" (dashes or slashes between the
// date's parts too); none for zeros, blanks, a date that does not exist, or one
// before 1970 or after 2099, which no camera's clock gives.
std::optional<ShotMoment> momentFromText(std::string_view text);

// A moment in seconds since the epoch, in the local time of the time zone in use.
std::optional<ShotMoment> localMomentOf(std::int64_t epochSeconds);

// When the photo or video in the file was taken, from its own metadata: EXIF's
// original, digitised and image times for photos, the movie header's creation time
// for videos (QuickTime, MP4). None when it holds no usable one. Reads the file's
// head as its copy reads it, and beyond only where the metadata lies beyond.
std::optional<ShotMoment> shotMomentOf(std::string_view name, FileBytes& bytes);

}  // namespace vellicot
