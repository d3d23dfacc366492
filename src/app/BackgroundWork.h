#pragma once

#include <QObject>

#include <chrono>
#include <functional>
#include <future>
#include <list>
#include <memory>
#include <utility>

namespace vellicot {

// Runs look-ups on threads of their own, so that the window never waits for the
// record, nor for a disk or card slow to answer. The answer to the latest request
// comes back on the window's thread; older ones are dropped.
template <typename Answer>
class BackgroundWork {
public:
    using Deliver = std::function<void(const Answer& answer, int tag)>;

    explicit BackgroundWork(Deliver deliver) : deliver_(std::move(deliver)) {}
    // Waits for the look-ups still going.
    ~BackgroundWork()
    {
        for (std::future<void>& work : running_)
            work.wait();
    }
    BackgroundWork(const BackgroundWork&) = delete;
    BackgroundWork& operator=(const BackgroundWork&) = delete;

    // Starts work; tag comes back with its answer.
    void request(std::function<Answer()> work, int tag)
    {
        reap();
        const int number = ++asked_;
        running_.push_back(std::async(std::launch::async, [this, number, tag, work = std::move(work)] {
            auto answer = std::make_shared<Answer>(work());
            QMetaObject::invokeMethod(
                &receiver_, [this, number, tag, answer] { deliver(number, tag, *answer); }, Qt::QueuedConnection);
        }));
    }
    // Drops the answer still to come.
    void cancel() { answered_ = asked_; }
    bool pending() const { return answered_ != asked_; }

private:
    void deliver(int number, int tag, const Answer& answer)
    {
        reap();
        if (number != asked_ || !pending())
            return;
        answered_ = number;
        deliver_(answer, tag);
    }
    // Forgets the look-ups that have ended.
    void reap()
    {
        running_.remove_if([](const std::future<void>& work) {
            return work.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        });
    }

    Deliver deliver_;
    // Answers come back through it, on the thread that made it.
    QObject receiver_;
    int asked_ = 0;
    int answered_ = 0;
    std::list<std::future<void>> running_;
};

}  // namespace vellicot
