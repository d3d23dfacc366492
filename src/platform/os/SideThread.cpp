/*
 * Starts a thread away from its maker's core through the affinity in its creation attributes; the
 * thread then takes back the maker's whole set of cores before it works. The work and that set
 * travel in a Start on the heap, owned by the constructor until the thread exists and by run
 * afterwards. The destructor blocks until the work returns.
 */
#include "SideThread.h"

#include <memory>
#include <sched.h>
#include <system_error>

namespace vellicot {
namespace {

struct Start {
    std::function<void()> work;
    // The cores its maker may use, given back once it runs; none when it was not
    // held away from its maker's.
    cpu_set_t cores;
    bool heldAway = false;
};

void* run(void* argument)
{
    const std::unique_ptr<Start> start(static_cast<Start*>(argument));
    if (start->heldAway)
        (void)::sched_setaffinity(0, sizeof start->cores, &start->cores);
    start->work();
    return nullptr;
}

}  // namespace

SideThread::SideThread(std::function<void()> work)
{
    auto start = std::make_unique<Start>();
    start->work = std::move(work);
    pthread_attr_t attributes;
    ::pthread_attr_init(&attributes);
    const int here = ::sched_getcpu();
    if (here >= 0 && ::sched_getaffinity(0, sizeof start->cores, &start->cores) == 0 &&
        CPU_ISSET(here, &start->cores) && CPU_COUNT(&start->cores) > 1) {
        // With cores 0 and 1 allowed and the maker on 0, the thread is created for core 1 alone.
        cpu_set_t elsewhere = start->cores;
        CPU_CLR(here, &elsewhere);
        start->heldAway = ::pthread_attr_setaffinity_np(&attributes, sizeof elsewhere, &elsewhere) == 0;
    }
    const int error = ::pthread_create(&thread_, &attributes, run, start.get());
    ::pthread_attr_destroy(&attributes);
    if (error != 0)
        throw std::system_error(error, std::generic_category(), "pthread_create");
    // Given up only after the error check: a failed creation still frees the Start here.
    start.release();
}

SideThread::~SideThread()
{
    ::pthread_join(thread_, nullptr);
}

}  // namespace vellicot
