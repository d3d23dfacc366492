/*
 * Checks on which core a SideThread begins and which cores it may use afterwards. A maker thread
 * is pinned to one or two cores, starts side threads in turn, and compares the core and the
 * affinity mask each one reports with its own.
 */
#include "SideThread.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <thread>
#include <vector>

namespace vellicot {
namespace {

// Asks the kernel instead of counting cores from 0, since the process may be held to some of them.
// The numbers come out ascending.
std::vector<int> allowedCores()
{
    cpu_set_t all;
    CPU_ZERO(&all);
    EXPECT_EQ(::sched_getaffinity(0, sizeof all, &all), 0);
    std::vector<int> cores;
    for (int core = 0; core < CPU_SETSIZE; ++core) {
        if (CPU_ISSET(core, &all))
            cores.push_back(core);
    }
    return cores;
}

cpu_set_t setOf(const std::vector<int>& cores)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    for (const int core : cores)
        CPU_SET(core, &set);
    return set;
}

// Where a maker held to these cores starts its side threads, and the cores each may
// use once started. A plain thread whose maker waits for it starts on the maker's.
TEST(SideThread, StartsOnAnotherCoreThanItsMakersThenMayUseItsMakersCores)
{
    const std::vector<int> all = allowedCores();
    const struct {
        const char* maker;
        // With a single core allowed, both entries are the same core. The set then counts one, and
        // the check below takes its one-core branch.
        std::vector<int> cores;
    } cases[] = {
        {"held to two cores", {all.front(), all.size() > 1 ? all[1] : all.front()}},
        {"held to one core", {all.front()}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.maker);
        // Affinity belongs to a thread, so the pinning is done on one that ends with the row and
        // leaves the test's own thread as it was.
        std::thread([&] {
            const cpu_set_t held = setOf(row.cores);
            ASSERT_EQ(::sched_setaffinity(0, sizeof held, &held), 0);
            for (int round = 0; round < 20; ++round) {
                const int here = ::sched_getcpu();
                int there = -1;
                cpu_set_t mayUse;
                CPU_ZERO(&mayUse);
                {
                    // The results are read after this block, which relies on the SideThread's end
                    // of life waiting for its body.
                    const SideThread started([&] {
                        there = ::sched_getcpu();
                        (void)::sched_getaffinity(0, sizeof mayUse, &mayUse);
                    });
                }
                if (CPU_COUNT(&held) > 1)
                    EXPECT_NE(there, here);
                else
                    EXPECT_EQ(there, row.cores.front());
                // The mask must equal the maker's whole set, so a core avoided at the start is
                // open to the thread again.
                EXPECT_TRUE(CPU_EQUAL(&mayUse, &held));
            }
        }).join();
    }
}

}  // namespace
}  // namespace vellicot
