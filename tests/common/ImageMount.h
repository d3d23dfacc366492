#pragma once

#include <atomic>
#include <string>

namespace vellicot::test {

// A small disk in an image file on a loop device, mounted for the life of the
// object. Needs root and a loop device (and FUSE for exFAT); when anything is
// missing, mounted() is false and reason() says why.
class ImageMount {
public:
    enum class Format {
        // exFAT through exfat-fuse, as most cards and USB disks are formatted: its
        // names ignore case and it has no files without a name.
        Exfat,
        // NTFS through ntfs-3g, as large USB disks often come.
        Ntfs,
        // ext4 with half of its blocks reserved for root, so that the space free
        // for a user differs from the space free.
        Ext4HalfReserved,
    };

    // An image file that exists already is mounted as it is. A loop device may be
    // named (/dev/loop3), to play a disk that gets the device of another. A new
    // image may be given its serial: 8 hex digits for exFAT (shown as
    // XXXX-XXXX), a UUID for ext4.
    ImageMount(std::string mountPoint, const std::string& image, int megabytes, Format format,
               const std::string& loopDevice = {}, const std::string& serial = {});
    ~ImageMount();
    ImageMount(const ImageMount&) = delete;
    ImageMount& operator=(const ImageMount&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& reason() const { return reason_; }
    const std::string& path() const { return mountPoint_; }
    const std::string& loopDevice() const { return loopDevice_; }

    // Stops the FUSE daemon that serves the disk (SIGSTOP), as a card reader or a
    // share that stops answering holds every call on its files; false lets it go on.
    // From any thread.
    void hold(bool held);
    // Ends the FUSE daemon (SIGKILL), as a device that dies: every call on the disk
    // fails from then on.
    void killDaemon();
    // An exFAT card with its lock switch set, put in again: its device read-only,
    // mounted read-only. Returns whether it worked.
    bool lockSwitch();

private:
    // The FUSE daemon's process, 0 for a disk the kernel serves.
    int daemon() const;
    std::atomic<bool> held_{false};

    std::string mountPoint_;
    std::string loopDevice_;
    std::string reason_;
    bool mounted_ = false;
};

}  // namespace vellicot::test
