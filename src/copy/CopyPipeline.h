#pragma once

#include "FileCopy.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vellicot {

// Completes written copies off the window's thread, in the order they were handed
// over, while the window's thread reads the next files from the card. Three
// steps pass each copy on: one starts its write-back as it comes; one settles a
// few copies ahead (their write-backs waited for, their read-backs begun) and
// proves them in order (read back and compared when verified); one names them in
// order. Each step has a thread of its own, or one thread takes all three in
// turn, every copy handed over started before one is waited for. After the first
// copy that fails, the ones behind it get no name; one whose name was taken
// meanwhile comes back unnamed. Holds a few files and a bounded number of bytes at
// most.
class CopyPipeline {
public:
    struct Job {
        WrittenCopy copy;
        std::string name;  // the copy's, in its folder
        std::string cardName;  // the photo's, on the card
        std::string source;
        bool replace = false;  // the user agreed to replace a file of that name
        // The folder it goes into, and whether its day there came from its file time.
        std::string folder;
        bool dayFromFileTime = false;
        std::string shootingDay;
    };
    struct Done {
        std::string source;
        CopyOutcome outcome;
        bool dropped = false;  // behind a failed copy: not completed, not named
        // A copy whose name another run took meanwhile (NameTaken), unnamed, with
        // the name it was to get.
        WrittenCopy unnamed;
        std::string name;
        std::string cardName;
        // What the copy was made of: the photo's size and time, the hash of its
        // bytes when they were hashed, and whether the copy was read back.
        off_t size = 0;
        timespec modified{};
        std::optional<ContentHash::Value> hash;
        bool readBack = false;
        std::string folder;
        bool dayFromFileTime = false;
        std::string shootingDay;
    };

    // A thread for each step, or one for all three: where a few cores would have
    // three threads wake each other for every small photo.
    enum class Shape { ThreadEach, OneThread };

    explicit CopyPipeline(FileSystem& files, Shape shape = Shape::ThreadEach);
    // Completes what it holds, then stops.
    ~CopyPipeline();
    CopyPipeline(const CopyPipeline&) = delete;
    CopyPipeline& operator=(const CopyPipeline&) = delete;

    bool hasRoom() const;
    bool empty() const;
    void hand(Job job);
    // Whether a copy of that name is still to be named, ASCII letters compared
    // without regard to case, as a disk that ignores case compares them.
    bool holds(const std::string& name) const;
    // The copies completed since the last call, in order.
    std::vector<Done> takeDone();
    // Waits a moment at most for another copy to complete.
    void waitAMoment();

private:
    // A copy proven, or not, and waiting for its name.
    struct Proven {
        Job job;
        CopyOutcome outcome;
    };

    // Each does one copy's step, when one is there, and says whether it did.
    bool startOne(std::unique_lock<std::mutex>& lock);
    bool proveOne(std::unique_lock<std::mutex>& lock, std::deque<Job>& ahead);
    bool nameOne(std::unique_lock<std::mutex>& lock);
    void startWriteBacks(bool alsoComplete);
    void proveInOrder();
    void nameInOrder();

    static constexpr size_t maxFiles = 16;
    static constexpr off_t maxBytes = off_t(256) << 20;
    // How many copies are settled ahead of the one being proven.
    static constexpr size_t settledAhead = 4;
    // The starter is woken only once this many copies wait for it, or when it
    // sleeps: a wake for every small photo costs the window's thread more than the
    // photo's own writing. Between copies it looks again every moment, for a while.
    static constexpr size_t wakeAt = 4;
    static constexpr auto lookEvery = std::chrono::milliseconds(1);
    static constexpr int looksBeforeSleep = 20;

    FileSystem& files_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;  // a copy done
    std::condition_variable toStart_;
    std::condition_variable toProve_;
    std::condition_variable toName_;
    std::deque<Job> unstarted_;  // their write-back not started yet
    bool starterLooking_ = false;  // the starter looks again soon by itself
    std::deque<Job> waiting_;  // to be proven
    std::deque<Proven> proven_;  // to be named
    std::vector<std::string> inFlight_;  // names handed over and not yet done, folded
    off_t bytesInFlight_ = 0;
    std::vector<Done> done_;
    bool failed_ = false;
    bool stopping_ = false;
    bool started_ = false;  // every copy's write-back, and the starter gone
    bool provenAll_ = false;  // and every copy proven
    std::thread starter_;
    std::thread prover_;
    std::thread namer_;
};

}  // namespace vellicot
