#include "Cores.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <thread>

namespace vellicot {
namespace {

// The cores counted are those the process is held to (as by taskset), not the machine's.
TEST(Cores, TheUsableOnesAreThoseTheThreadIsHeldTo)
{
    cpu_set_t all;
    ASSERT_EQ(::sched_getaffinity(0, sizeof all, &all), 0);
    const int held = CPU_COUNT(&all);
    EXPECT_EQ(usableCores(), held);
    int first = 0;
    while (!CPU_ISSET(first, &all))
        ++first;
    std::thread([&] {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(first, &one);
        ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
        EXPECT_EQ(usableCores(), 1);
    }).join();
    EXPECT_EQ(usableCores(), held);
}

}  // namespace
}  // namespace vellicot
