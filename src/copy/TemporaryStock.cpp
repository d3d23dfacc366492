/*
 * Keeps up to eight unnamed temporaries ready for the copies. take() hands one over and sets the
 * folder wanted, while fill(), on the stock's own thread, makes more with the lock released. Both
 * share folderFd_, made_ and the flags under mutex_.
 */
#include "TemporaryStock.h"

namespace vellicot {

TemporaryStock::TemporaryStock(FileSystem& files) : files_(files), thread_([this] { fill(); }) {}

TemporaryStock::~TemporaryStock()
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

bool TemporaryStock::take(int folderFd, Temporary* temporary)
{
    std::vector<Temporary> elsewhere;  // closed outside the lock
    bool taken = false;
    bool wake = false;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (folderFd != folderFd_) {
            elsewhere.swap(made_);
            folderFd_ = folderFd;
            cannotMake_ = false;
        }
        if (!made_.empty()) {
            *temporary = std::move(made_.back());
            made_.pop_back();
            taken = true;
        }
        // With eight ready, three takes leave 7, 6 and 5 without a wake; the fourth leaves 4 and
        // wakes the thread. If the thread is filling, it looks at the count again by itself.
        wake = !filling_ && !cannotMake_ && made_.size() <= refillAt;
    }
    if (wake)
        changed_.notify_one();
    return taken;
}

void TemporaryStock::fill()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        if (stopping_)
            return;
        if (folderFd_ < 0 || cannotMake_ || made_.size() >= kept) {
            filling_ = false;
            changed_.wait(lock);
            continue;
        }
        filling_ = true;
        const int folderFd = folderFd_;
        lock.unlock();
        Temporary temporary;
        const bool made = Temporary::createUnnamed(files_, folderFd, &temporary).ok();
        lock.lock();
        // take() may have turned to another folder while the lock was free: the temporary, or the
        // failure, belongs to the old one and must not count for the new.
        if (folderFd != folderFd_) {
            lock.unlock();
            temporary = Temporary();
            lock.lock();
            continue;
        }
        if (made)
            made_.push_back(std::move(temporary));
        else
            cannotMake_ = true;
    }
}

}  // namespace vellicot
