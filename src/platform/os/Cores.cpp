#include "Cores.h"

#include <sched.h>
#include <thread>

namespace vellicot {

int usableCores()
{
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (::sched_getaffinity(0, sizeof cores, &cores) == 0)
        return CPU_COUNT(&cores);
    // More cores than the set holds: the machine's count is as good.
    const unsigned machine = std::thread::hardware_concurrency();
    return machine > 0 ? static_cast<int>(machine) : 1;
}

}  // namespace vellicot
