#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace vellicot {

// How long a device or share has to answer before the window says that it does not.
inline constexpr std::chrono::milliseconds answerDeadline{2000};

// A call to a file system that may not answer for a long time (a camera that
// sleeps, a network share that hangs), made on a thread of its own so that the
// caller's thread can go on letting events through. The thread may outlive the
// object: it keeps what it needs, and its answer waits for whoever still wants it.
template <typename Answer>
class SlowCall {
public:
    explicit SlowCall(std::function<Answer()> call) : state_(std::make_shared<State>())
    {
        std::thread([state = state_, call = std::move(call)] {
            Answer answer = call();
            const std::lock_guard<std::mutex> lock(state->mutex);
            state->answer = std::move(answer);
            state->answered.notify_all();
        }).detach();
    }

    // Waits for the answer for at most the deadline, calling meanwhile (which lets
    // the window's events through) every few milliseconds; none when it has not come.
    // The answer stays for a later wait.
    std::optional<Answer> waitFor(std::chrono::milliseconds deadline, const std::function<void()>& meanwhile)
    {
        std::unique_lock<std::mutex> lock = waitedFor(deadline, meanwhile);
        return state_->answer;
    }

    // The same, the answer taken away: a large one is not copied.
    std::optional<Answer> takeWithin(std::chrono::milliseconds deadline, const std::function<void()>& meanwhile)
    {
        std::unique_lock<std::mutex> lock = waitedFor(deadline, meanwhile);
        return std::exchange(state_->answer, std::nullopt);
    }

    // The answer, taken away, when it has come; none without waiting otherwise.
    std::optional<Answer> takeIfCome()
    {
        const std::lock_guard<std::mutex> lock(state_->mutex);
        return std::exchange(state_->answer, std::nullopt);
    }

private:
    std::unique_lock<std::mutex> waitedFor(std::chrono::milliseconds deadline, const std::function<void()>& meanwhile)
    {
        const auto end = std::chrono::steady_clock::now() + deadline;
        std::unique_lock<std::mutex> lock(state_->mutex);
        while (!state_->answer && std::chrono::steady_clock::now() < end) {
            state_->answered.wait_for(lock, std::chrono::milliseconds(meanwhile ? 10 : 100));
            if (meanwhile && !state_->answer) {
                lock.unlock();
                meanwhile();
                lock.lock();
            }
        }
        return lock;
    }

    struct State {
        std::mutex mutex;
        std::condition_variable answered;
        std::optional<Answer> answer;
    };
    std::shared_ptr<State> state_;
};

}  // namespace vellicot
