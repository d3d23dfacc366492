#pragma once

#include <functional>
#include <pthread.h>

namespace vellicot {

// A thread that starts on another core than its maker's. The kernel often puts a
// new thread on the core of the thread that made it, most of all in a process just
// started, whose core still looks idle: there it waits while its maker runs, for
// milliseconds, and work meant to go on beside the maker's comes after it. Once
// started, it may run on any core the process may use; where the process has one
// core, it starts there. Joined when destroyed.
class SideThread {
public:
    explicit SideThread(std::function<void()> work);
    ~SideThread();
    SideThread(const SideThread&) = delete;
    SideThread& operator=(const SideThread&) = delete;

private:
    pthread_t thread_{};
};

}  // namespace vellicot
