/*
 * Moves each written copy through the queues unstarted_, waiting_ and proven_ and out into done_,
 * with one mutex guarding the queues, totals and flags. The step functions are entered with that
 * mutex held, give it up around the disk work and hold it again on return. The queues are first
 * in, first out, and a step has a single thread, so copies finish in the order they were handed
 * over. Shutdown runs down the same chain: stopping_ ends the starter, started_ lets the prover
 * end, and provenAll_ the namer.
 */
#include "CopyPipeline.h"

#include "AsciiText.h"

#include <algorithm>

namespace vellicot {

CopyPipeline::CopyPipeline(FileSystem& files, Shape shape) : files_(files)
{
    const bool oneThread = shape == Shape::OneThread;
    starter_ = std::thread([this, oneThread] { startWriteBacks(oneThread); });
    if (!oneThread) {
        prover_ = std::thread([this] { proveInOrder(); });
        namer_ = std::thread([this] { nameInOrder(); });
    }
}

CopyPipeline::~CopyPipeline()
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    toStart_.notify_all();
    starter_.join();
    if (prover_.joinable()) {
        prover_.join();
        namer_.join();
    }
}

bool CopyPipeline::hasRoom() const
{
    // The limits are tested before a copy is handed over, not in hand, so one large copy may carry
    // the total past maxBytes: with 255 MiB in flight there is still room.
    const std::lock_guard<std::mutex> lock(mutex_);
    return inFlight_.size() < maxFiles && bytesInFlight_ < maxBytes;
}

bool CopyPipeline::empty() const
{
    const std::lock_guard<std::mutex> lock(mutex_);
    return inFlight_.empty();
}

void CopyPipeline::hand(Job job)
{
    bool wake = false;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        inFlight_.push_back(foldedAscii(job.name));
        bytesInFlight_ += job.copy.size;
        unstarted_.push_back(std::move(job));
        wake = !starterLooking_ || unstarted_.size() >= wakeAt || inFlight_.size() >= maxFiles ||
               bytesInFlight_ >= maxBytes;
    }
    if (wake)
        toStart_.notify_one();
}

bool CopyPipeline::holds(const std::string& name) const
{
    const std::lock_guard<std::mutex> lock(mutex_);
    return std::find(inFlight_.begin(), inFlight_.end(), foldedAscii(name)) != inFlight_.end();
}

std::vector<CopyPipeline::Done> CopyPipeline::takeDone()
{
    const std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Done> done;
    done.swap(done_);
    return done;
}

void CopyPipeline::waitAMoment()
{
    std::unique_lock<std::mutex> lock(mutex_);
    // Returns at once when a result is waiting or nothing is in flight, else after 50 ms at the
    // latest, so the window's thread can go on letting events through.
    changed_.wait_for(lock, std::chrono::milliseconds(50), [this] { return !done_.empty() || inFlight_.empty(); });
}

bool CopyPipeline::startOne(std::unique_lock<std::mutex>& lock)
{
    if (unstarted_.empty())
        return false;
    Job job = std::move(unstarted_.front());
    unstarted_.pop_front();
    lock.unlock();
    // A failure here comes again at the wait for it, which starts it as well.
    files_.startWriteBack(job.copy.temporary.fd());
    lock.lock();
    waiting_.push_back(std::move(job));
    toProve_.notify_one();
    return true;
}

bool CopyPipeline::proveOne(std::unique_lock<std::mutex>& lock, std::deque<Job>& ahead)
{
    while (ahead.size() < settledAhead && !waiting_.empty()) {
        ahead.push_back(std::move(waiting_.front()));
        waiting_.pop_front();
    }
    if (ahead.empty())
        return false;
    // A failure seen after this look does not slip through: nameOne reads failed_ again before it
    // gives the name.
    const bool drop = failed_;
    lock.unlock();
    if (!drop) {
        for (Job& next : ahead)
            settleCopy(files_, next.copy);
    }
    Proven proven{std::move(ahead.front()), {}};
    ahead.pop_front();
    if (!drop)
        proven.outcome = proveCopy(files_, proven.job.copy);
    lock.lock();
    proven_.push_back(std::move(proven));
    toName_.notify_one();
    return true;
}

bool CopyPipeline::nameOne(std::unique_lock<std::mutex>& lock)
{
    if (proven_.empty())
        return false;
    Proven proven = std::move(proven_.front());
    proven_.pop_front();
    const bool drop = failed_;
    lock.unlock();
    Job& job = proven.job;
    Done done{job.source,        {},           drop,      {}, job.name, job.cardName, job.copy.size,
              job.copy.modified, job.copy.expected, job.copy.readBack, job.folder, job.dayFromFileTime,
              job.shootingDay};
    if (!drop)
        done.outcome = proven.outcome.ok() ? job.copy.temporary.name(job.name, job.replace) : proven.outcome;
    // Kept now because the copy may be moved into done or reset before the total is brought down.
    const off_t size = job.copy.size;
    const bool taken = done.outcome.failed == CopyOutcome::Step::NameTaken;
    if (taken)
        done.unnamed = std::move(job.copy);
    proven = Proven();  // a dropped copy leaves nothing behind
    lock.lock();
    // A taken name is no failure of the disk, so the copies behind it still get their names.
    failed_ = failed_ || (!done.outcome.ok() && !taken);
    // The first entry is this copy's: hand adds to both queues under one lock, and the order is
    // kept up to here.
    inFlight_.erase(inFlight_.begin());
    bytesInFlight_ -= size;
    done_.push_back(std::move(done));
    changed_.notify_all();
    return true;
}

void CopyPipeline::startWriteBacks(bool alsoComplete)
{
    std::deque<Job> ahead;  // when completing too
    std::unique_lock<std::mutex> lock(mutex_);
    int idleLooks = 0;
    for (;;) {
        // Every copy handed over gets its write-back started before one is waited for.
        if (startOne(lock) || (alsoComplete && proveOne(lock, ahead) && nameOne(lock))) {
            idleLooks = 0;
            continue;
        }
        // Looked at only when no step found work, so what was handed over is completed before the
        // thread ends.
        if (stopping_)
            break;
        // After 20 looks in a row without work, some 20 ms, the starter sleeps until hand wakes
        // it.
        starterLooking_ = idleLooks < looksBeforeSleep;
        if (starterLooking_) {
            toStart_.wait_for(lock, lookEvery);
            ++idleLooks;
        } else {
            toStart_.wait(lock, [this] { return !unstarted_.empty() || stopping_; });
        }
    }
    started_ = true;
    toProve_.notify_one();
}

void CopyPipeline::proveInOrder()
{
    std::deque<Job> ahead;  // taken in order, the first to be proven next
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        toProve_.wait(lock, [&] { return !waiting_.empty() || !ahead.empty() || started_; });
        if (!proveOne(lock, ahead))
            break;
    }
    provenAll_ = true;
    toName_.notify_one();
}

void CopyPipeline::nameInOrder()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        toName_.wait(lock, [this] { return !proven_.empty() || provenAll_; });
        if (!nameOne(lock))
            return;
    }
}

}  // namespace vellicot
