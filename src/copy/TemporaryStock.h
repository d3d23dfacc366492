#pragma once

#include "FileCopy.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace vellicot {

// Temporaries without names made ahead, on a thread of its own, in the folder the
// copies last went to: making one costs a small photo's copy a quarter of its
// writing. Where the folder's file system makes none, it keeps none, and each copy
// makes its own. Unused, they leave nothing behind.
class TemporaryStock {
public:
    explicit TemporaryStock(FileSystem& files);
    ~TemporaryStock();
    TemporaryStock(const TemporaryStock&) = delete;
    TemporaryStock& operator=(const TemporaryStock&) = delete;

    // One made in that folder, when one is ready; the stock turns to that folder.
    bool take(int folderFd, Temporary* temporary);

private:
    void fill();

    static constexpr size_t kept = 8;
    // It is woken once it is down to this many, not at every copy taken.
    static constexpr size_t refillAt = kept / 2;

    FileSystem& files_;
    std::mutex mutex_;
    std::condition_variable changed_;
    int folderFd_ = -1;
    std::vector<Temporary> made_;
    bool cannotMake_ = false;  // in this folder
    bool filling_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace vellicot
