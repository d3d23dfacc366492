/*
 * Reads the real-time clock for dates and epoch seconds, the monotonic one for durations.
 */
#include "Clock.h"

#include <ctime>

namespace vellicot {

Moment SystemClock::Now() const
{
    timespec clockTime {};
    ::clock_gettime(CLOCK_REALTIME, &clockTime);
    tm local {};
    ::localtime_r(&clockTime.tv_sec, &local);
    // tm counts years from 1900, months and weekdays from 0: a Sunday in January 2023 (123, 0, 0)
    // becomes 2023, 1, 1.
    return Moment{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                  local.tm_sec,         static_cast<int>(clockTime.tv_nsec / 1000000), local.tm_wday + 1};
}

std::int64_t SystemClock::epochSeconds() const
{
    return static_cast<std::int64_t>(std::time(nullptr));
}

double SystemClock::steadySeconds() const
{
    timespec clockTime {};
    ::clock_gettime(CLOCK_MONOTONIC, &clockTime);
    return static_cast<double>(clockTime.tv_sec) + static_cast<double>(clockTime.tv_nsec) / 1e9;
}

}  // namespace vellicot
