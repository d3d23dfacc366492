#include "CardReader.h"

#include <chrono>

namespace vellicot {
namespace {

// Longer than a chunk takes from the slowest card, short enough for the window to
// stay alive.
constexpr auto heldUpFor = std::chrono::milliseconds(100);
// How long a side looks for the other's answer before it sleeps: longer than a
// small photo's copy from memory and the window's decisions between two photos. No
// longer: on a machine of two cores, a side looking takes a core from the threads
// that complete the copies (200 us made small files a fifth slower there; 60 us
// made verified ones a twentieth slower on many cores).
constexpr auto lookFor = std::chrono::microseconds(100);

// Looks, for a moment at most, until the state is one the condition takes.
template <typename State, typename Condition>
void lookForAMoment(const std::atomic<State>& state, Condition condition)
{
    const auto end = std::chrono::steady_clock::now() + lookFor;
    while (!condition(state.load()) && std::chrono::steady_clock::now() < end)
        std::this_thread::yield();
}

}  // namespace

CardReader::~CardReader()
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        state_ = State::Closing;
    }
    changed_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void CardReader::read(const Work& work)
{
    std::unique_lock<std::mutex> lock(mutex_);
    if (!thread_.joinable())
        thread_ = std::thread([this] { serve(); });
    work_ = &work;
    state_ = State::Reading;
    changed_.notify_all();
    lock.unlock();
    lookForAMoment(state_, [](State state) { return state != State::Reading; });
    lock.lock();
    for (;;) {
        changed_.wait_for(lock, heldUpFor, [this] { return state_ != State::Reading; });
        if (state_ == State::Done)
            break;
        const bool atChunk = state_ == State::AtChunk;
        lock.unlock();
        letEventsThrough_();
        lock.lock();
        if (atChunk) {
            state_ = State::Reading;
            changed_.notify_all();
        }
    }
    state_ = State::Idle;
    work_ = nullptr;
}

void CardReader::serve()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        lock.unlock();
        lookForAMoment(state_, [](State state) { return state == State::Reading || state == State::Closing; });
        lock.lock();
        changed_.wait(lock, [this] { return state_ == State::Reading || state_ == State::Closing; });
        if (state_ == State::Closing)
            return;
        const Work& work = *work_;
        lock.unlock();
        work([this] {
            std::unique_lock<std::mutex> atChunk(mutex_);
            state_ = State::AtChunk;
            changed_.notify_all();
            changed_.wait(atChunk, [this] { return state_ == State::Reading; });
        });
        lock.lock();
        state_ = State::Done;
        changed_.notify_all();
    }
}

}  // namespace vellicot
