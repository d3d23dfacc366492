#include "CardReader.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace vellicot {
namespace {

// Longer than a chunk takes from the slowest card, short enough for the window to
// stay alive.
constexpr auto heldUpFor = std::chrono::milliseconds(100);

}  // namespace

void CardReader::read(const std::function<void(const BetweenChunks& betweenChunks)>& work)
{
    enum class State { Reading, AtChunk, Done };
    std::mutex mutex;
    std::condition_variable changed;
    State state = State::Reading;
    std::thread reader([&] {
        work([&] {
            std::unique_lock<std::mutex> lock(mutex);
            state = State::AtChunk;
            changed.notify_all();
            changed.wait(lock, [&] { return state == State::Reading; });
        });
        const std::lock_guard<std::mutex> lock(mutex);
        state = State::Done;
        changed.notify_all();
    });
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        changed.wait_for(lock, heldUpFor, [&] { return state != State::Reading; });
        if (state == State::Done)
            break;
        const bool atChunk = state == State::AtChunk;
        lock.unlock();
        letEventsThrough_();
        lock.lock();
        if (atChunk) {
            state = State::Reading;
            changed.notify_all();
        }
    }
    lock.unlock();
    reader.join();
}

}  // namespace vellicot
