#pragma once

#include "FileCopy.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vellicot {

// Completes written copies on a thread of its own, in the order they were handed
// over: waits for each one's write-back, verifies it and names it, while the
// window's thread reads the next files from the card. After the first copy that
// fails, the ones behind it get no name; one whose name was taken meanwhile comes
// back unnamed. Holds a few files and a bounded number of bytes at most.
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

    explicit CopyPipeline(FileSystem& files);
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
    void work();

    static constexpr size_t maxFiles = 16;
    static constexpr off_t maxBytes = off_t(256) << 20;

    FileSystem& files_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> waiting_;
    std::vector<std::string> inFlight_;  // names handed over and not yet done, folded
    off_t bytesInFlight_ = 0;
    std::vector<Done> done_;
    bool failed_ = false;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace vellicot
