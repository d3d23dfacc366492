#include "CopyPipeline.h"

#include "AsciiText.h"

#include <algorithm>
#include <chrono>

namespace vellicot {

CopyPipeline::CopyPipeline(FileSystem& files) : files_(files), worker_([this] { work(); }) {}

CopyPipeline::~CopyPipeline()
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    worker_.join();
}

bool CopyPipeline::hasRoom() const
{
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
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        inFlight_.push_back(foldedAscii(job.name));
        bytesInFlight_ += job.copy.size;
        waiting_.push_back(std::move(job));
    }
    changed_.notify_all();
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
    changed_.wait_for(lock, std::chrono::milliseconds(50), [this] { return !done_.empty() || inFlight_.empty(); });
}

void CopyPipeline::work()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return !waiting_.empty() || stopping_; });
        if (waiting_.empty())
            return;
        Job job = std::move(waiting_.front());
        waiting_.pop_front();
        const bool drop = failed_;
        lock.unlock();
        Done done{job.source,        {},           drop,      {}, job.name, job.cardName, job.copy.size,
                  job.copy.modified, job.copy.expected, job.copy.readBack, job.folder, job.dayFromFileTime,
                  job.shootingDay};
        if (!drop)
            done.outcome = completeCopy(files_, job.copy, job.name, job.replace);
        const off_t size = job.copy.size;
        const bool taken = done.outcome.failed == CopyOutcome::Step::NameTaken;
        if (taken)
            done.unnamed = std::move(job.copy);
        job = Job();  // a dropped copy leaves nothing behind
        lock.lock();
        failed_ = failed_ || (!done.outcome.ok() && !taken);
        inFlight_.erase(inFlight_.begin());
        bytesInFlight_ -= size;
        done_.push_back(std::move(done));
        changed_.notify_all();
    }
}

}  // namespace vellicot
