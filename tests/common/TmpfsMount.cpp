/*
 * Mounts a tmpfs on construction and detaches it on destruction; in between a test can take it out
 * and put it back. The mounted_ flag ties the calls together: remounting and unmounting touch the
 * system only while it is set.
 */
#include "TmpfsMount.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/mount.h>

namespace vellicot::test {

TmpfsMount::TmpfsMount(std::string mountPoint, std::string options, std::string source)
    : mountPoint_(std::move(mountPoint)), options_(std::move(options)), source_(std::move(source))
{
    std::error_code ignored;
    std::filesystem::create_directories(mountPoint_, ignored);
    mount();
}

bool TmpfsMount::mount()
{
    unsigned long flags = 0;
    std::string data = options_;
    // Only a leading "ro" becomes a flag: "ro,size=1m" mounts read-only with "size=1m" as data.
    if (data == "ro" || data.rfind("ro,", 0) == 0) {
        flags |= MS_RDONLY;
        data = data.size() > 3 ? data.substr(3) : std::string();
    }
    if (::mount(source_.c_str(), mountPoint_.c_str(), "tmpfs", flags, data.c_str()) == 0)
        mounted_ = true;
    else
        reason_ = std::strerror(errno);
    return mounted_;
}

TmpfsMount::~TmpfsMount()
{
    unmount();
}

bool TmpfsMount::remountReadOnly()
{
    return mounted_ && ::mount("tmpfs", mountPoint_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

bool TmpfsMount::unmount()
{
    // MNT_DETACH takes the mount out of the tree even while files on it are open.
    if (mounted_ && ::umount2(mountPoint_.c_str(), MNT_DETACH) == 0)
        mounted_ = false;
    return !mounted_;
}

}  // namespace vellicot::test
