#pragma once

#include <string>

namespace vellicot::test {

// A small tmpfs mounted at a folder for the life of the object, to play a memory
// card, a full disk or a read-only medium. Mounting needs root; when the system
// refuses, mounted() is false and reason() says why, for the test to skip.
class TmpfsMount {
public:
    // source names the RAM disk, which shows as its label.
    TmpfsMount(std::string mountPoint, std::string options, std::string source = "tmpfs");
    ~TmpfsMount();
    TmpfsMount(const TmpfsMount&) = delete;
    TmpfsMount& operator=(const TmpfsMount&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& reason() const { return reason_; }
    const std::string& path() const { return mountPoint_; }

    bool remountReadOnly();
    // Puts the medium in again, empty; returns whether it worked.
    bool mount();
    // Takes the medium out; returns whether it worked.
    bool unmount();

private:
    std::string mountPoint_;
    std::string options_;
    std::string source_;
    std::string reason_;
    bool mounted_ = false;
};

}  // namespace vellicot::test

// Skips the current test when the mount could not be made.
#define VELLICOT_SKIP_UNLESS_MOUNTED(mount)                                                     \
    do {                                                                                        \
        if (!(mount).mounted())                                                                 \
            GTEST_SKIP() << "cannot mount a tmpfs here: " << (mount).reason();                  \
    } while (false)
