#include "Clock.h"

#include <ctime>

namespace vellicot {
namespace {

class SystemClock : public Clock {
public:
    Moment now() const override
    {
        timespec clockTime {};
        ::clock_gettime(CLOCK_REALTIME, &clockTime);
        tm local {};
        ::localtime_r(&clockTime.tv_sec, &local);
        return Moment{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                      local.tm_sec,         static_cast<int>(clockTime.tv_nsec / 1000000), local.tm_wday + 1};
    }
};

const Clock* installed = nullptr;

}  // namespace

const Clock& Clock::current()
{
    static const SystemClock system;
    return installed ? *installed : system;
}

void Clock::setCurrent(const Clock* clock)
{
    installed = clock;
}

Moment Now()
{
    return Clock::current().now();
}

}  // namespace vellicot
