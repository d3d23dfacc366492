#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace vellicot {

// Reads the card on a thread of its own while the window's thread waits, letting
// events through: at each chunk the work passes (the copy pausing as before, while
// the window looks at the user), and whenever the work has been held up a while
// without passing one, so that a camera or phone that stops answering in the middle
// of a read leaves the window painting and hearing the user. The reading thread is
// started at the first read and serves every read after it.
class CardReader {
public:
    using BetweenChunks = std::function<void()>;
    using Work = std::function<void(const BetweenChunks& betweenChunks)>;

    explicit CardReader(std::function<void()> letEventsThrough) : letEventsThrough_(std::move(letEventsThrough)) {}
    ~CardReader();
    CardReader(const CardReader&) = delete;
    CardReader& operator=(const CardReader&) = delete;

    // Runs work on the reading thread and returns once it has returned; what work
    // calls betweenChunks returns once the window has let events through.
    void read(const Work& work);

private:
    enum class State { Idle, Reading, AtChunk, Done, Closing };

    void serve();

    std::function<void()> letEventsThrough_;
    std::mutex mutex_;
    std::condition_variable changed_;
    // Written under the mutex; read without it too, by a side that waits a moment
    // before it sleeps (a small photo's read ends before a sleeping thread wakes).
    std::atomic<State> state_{State::Idle};
    const Work* work_ = nullptr;
    std::thread thread_;
};

}  // namespace vellicot
