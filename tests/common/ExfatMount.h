#pragma once

#include <string>

namespace vellicot::test {

// A small exFAT disk, as most cards and USB disks are formatted: an image file on
// a loop device, mounted through FUSE (exfat-fuse) for the life of the object. Its
// names ignore case and it has no files without a name. Needs root, a loop device
// and FUSE; when any is missing, mounted() is false and reason() says why.
class ExfatMount {
public:
    ExfatMount(std::string mountPoint, const std::string& image, int megabytes);
    ~ExfatMount();
    ExfatMount(const ExfatMount&) = delete;
    ExfatMount& operator=(const ExfatMount&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& reason() const { return reason_; }
    const std::string& path() const { return mountPoint_; }

private:
    std::string mountPoint_;
    std::string loopDevice_;
    std::string reason_;
    bool mounted_ = false;
};

}  // namespace vellicot::test
