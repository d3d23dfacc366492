/*
 * Turns the time stamps of photos and videos into one checked calendar moment. shotMomentOf picks
 * the reader by the file's extension: videos go to the movie header, photos to EXIF, companions
 * and other names get none. Text in EXIF's form is parsed by momentFromText and epoch seconds by
 * localMomentOf, and both end in checked, which holds the accepted ranges.
 */
#include "ShotMoment.h"

#include "ExifMoment.h"
#include "MovieMoment.h"
#include "PhotoKinds.h"

#include <ctime>

namespace vellicot {
namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The number of `digits` digits at `at`, or -1.
int numberAt(std::string_view text, std::size_t at, std::size_t digits)
{
    if (at + digits > text.size())
        return -1;
    int value = 0;
    for (std::size_t i = at; i < at + digits; ++i) {
        if (!isDigit(text[i]))
            return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

std::optional<ShotMoment> checked(const ShotMoment& moment)
{
    // The month is tested before daysInMonth uses it as an index, so the order of these tests
    // matters. The -1 of numberAt falls outside each range here, which lets momentFromText pass
    // its results on untested.
    if (moment.year < 1970 || moment.year > 2099 || moment.month < 1 || moment.month > 12 || moment.day < 1 ||
        moment.day > daysInMonth(moment.year, moment.month) || moment.hour < 0 || moment.hour > 23 ||
        moment.minute < 0 || moment.minute > 59 || moment.second < 0 || moment.second > 60)
        return std::nullopt;
    ShotMoment valid = moment;
    if (valid.second == 60)
        valid.second = 59;  // a leap second stays in its minute
    return valid;
}

}  // namespace

int daysInMonth(int year, int month)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

int ShotMoment::dayOfWeek() const
{
    // Days since 1970-01-01, a Thursday (the civil-from-days rule, shifted to March).
    const int y = month <= 2 ? year - 1 : year;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yearOfEra = y - era * 400;
    const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 2000-03-01, for example, is day 0 of era 5: 5 * 146097 - 719468 = 11017 days, remainder 6,
    // and (6 + 7 + 4) % 7 + 1 = 4, a Wednesday. The added 7 keeps dates before 1970 from giving a
    // negative remainder.
    const long days = long(era) * 146097 + dayOfEra - 719468;
    return static_cast<int>(((days % 7) + 7 + 4) % 7) + 1;
}

std::optional<ShotMoment> momentFromText(std::string_view text)
{
    // The fixed positions 0 to 18 are read below; text after them, such as a fraction of a second,
    // is ignored.
    if (text.size() < 19)
        return std::nullopt;
    const auto dateSeparator = [](char c) { return c == ':' || c == '-' || c == '/'; };
    if (!dateSeparator(text[4]) || text[7] != text[4] || (text[10] != ' ' && text[10] != 'T') || text[13] != ':' ||
        text[16] != ':')
        return std::nullopt;
    ShotMoment moment;
    moment.year = numberAt(text, 0, 4);
    moment.month = numberAt(text, 5, 2);
    moment.day = numberAt(text, 8, 2);
    moment.hour = numberAt(text, 11, 2);
    moment.minute = numberAt(text, 14, 2);
    moment.second = numberAt(text, 17, 2);
    return checked(moment);
}

std::optional<ShotMoment> localMomentOf(std::int64_t epochSeconds)
{
    // Beyond 2099 a moment is none anyway; this keeps time_t's range too.
    if (epochSeconds < 0 || epochSeconds > std::int64_t(4102444800))
        return std::nullopt;
    const auto when = static_cast<std::time_t>(epochSeconds);
    tm local {};
    if (!::localtime_r(&when, &local))
        return std::nullopt;
    // Near the limits the time zone decides: second 0 in a zone behind UTC is still 1969, which
    // checked refuses.
    return checked({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec});
}

std::optional<ShotMoment> shotMomentOf(std::string_view name, FileBytes& bytes)
{
    if (isVideo(name))
        return movieMomentOf(bytes);
    if (isPhotoCompanion(name) || !isPhotoOrVideo(name))
        return std::nullopt;
    return exifMomentOf(bytes);
}

}  // namespace vellicot
