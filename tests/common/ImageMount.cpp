#include "ImageMount.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <pwd.h>

namespace vellicot::test {
namespace {

// Runs a command; returns its first line of output, or sets *failed.
std::string run(const std::string& command, bool* failed)
{
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen((command + " 2>&1").c_str(), "r"), ::pclose);
    std::string output;
    char line[512];
    while (pipe && ::fgets(line, sizeof line, pipe.get()))
        output += line;
    const int status = pipe ? ::pclose(pipe.release()) : -1;
    *failed = status != 0;
    if (!output.empty() && output.back() == '\n')
        output.pop_back();
    return output;
}

// exFAT keeps no owners, nor does NTFS through ntfs-3g here: files are the user's
// who mounted them, as a desktop mounts a card for its user. Here nobody's, so
// that tests can write as nobody too (root may write anything).
std::string ownedByNobody()
{
    const passwd* nobody = ::getpwnam("nobody");
    return nobody ? ",uid=" + std::to_string(nobody->pw_uid) + ",gid=" + std::to_string(nobody->pw_gid) : "";
}

}  // namespace

ImageMount::ImageMount(std::string mountPoint, const std::string& image, int megabytes, Format format,
                       const std::string& loopDevice, const std::string& serial)
    : mountPoint_(std::move(mountPoint))
{
    std::error_code ignored;
    std::filesystem::create_directories(mountPoint_, ignored);
    bool failed = false;
    const auto step = [&](const std::string& command) {
        const std::string output = run(command, &failed);
        if (failed)
            reason_ = command + ": " + output;
        return output;
    };
    const std::string uuid = serial.empty() ? "" : "-U " + serial + " ";
    const std::string make = format == Format::Exfat ? "mkfs.exfat '"
                             : format == Format::Ntfs ? "mkntfs -F -Q -q '"
                                                      : "mkfs.ext4 -q -F -m 50 " + uuid + "'";
    const std::string setSerial =
        format == Format::Exfat && !serial.empty() ? " && tune.exfat -I 0x" + serial + " '" + image + "'" : "";
    if (!std::filesystem::exists(image))
        step("truncate -s " + std::to_string(megabytes) + "M '" + image + "' && " + make + image + "' >/dev/null 2>&1" +
             setSerial);
    if (failed)
        return;
    if (loopDevice.empty()) {
        loopDevice_ = step("losetup --show -f '" + image + "'");
    } else {
        // The device may still be let go by its last user for a moment.
        step("for i in $(seq 40); do losetup '" + loopDevice + "' '" + image + "' && exit 0; sleep 0.05; done; exit 1");
        loopDevice_ = loopDevice;
    }
    if (failed) {
        loopDevice_.clear();
        return;
    }
    const std::string device = " '" + loopDevice_ + "' '" + mountPoint_ + "'";
    step(format == Format::Exfat  ? "mount.exfat-fuse -o rw" + ownedByNobody() + device
         : format == Format::Ntfs ? "ntfs-3g -o rw" + ownedByNobody() + device
                                  : "mount -t ext4" + device);
    mounted_ = !failed;
}

ImageMount::~ImageMount()
{
    hold(false);
    bool failed = false;
    if (mounted_)
        run("umount '" + mountPoint_ + "' || umount -l '" + mountPoint_ + "'", &failed);
    // A FUSE daemon still holds the device for a moment after the unmount, and the
    // device is let go only then: wait, so that the next disk can take it by name.
    // A device made read-only stays so for its next image: it is made writable first.
    if (!loopDevice_.empty())
        run("blockdev --setrw '" + loopDevice_ + "'; losetup -d '" + loopDevice_ + "' && for i in $(seq 100); do losetup '" + loopDevice_ +
                "' > /dev/null 2>&1 || break; sleep 0.05; done",
            &failed);
}

int ImageMount::daemon() const
{
    // The daemon was started with the mount point as its last argument.
    const std::string tail = std::string(1, '\0') + mountPoint_ + std::string(1, '\0');
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream file(entry.path() / "cmdline", std::ios::binary);
        const std::string line((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        const bool fuse = line.rfind("mount.exfat", 0) == 0 || line.rfind("ntfs-3g", 0) == 0;
        if (fuse && line.size() > tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0)
            return std::stoi(name);
    }
    return 0;
}

void ImageMount::hold(bool held)
{
    if (held_.exchange(held) == held)
        return;
    if (const int pid = daemon(); pid > 0)
        ::kill(pid, held ? SIGSTOP : SIGCONT);
}

void ImageMount::killDaemon()
{
    if (const int pid = daemon(); pid > 0)
        ::kill(pid, SIGKILL);
    held_ = false;
}

bool ImageMount::lockSwitch()
{
    bool failed = false;
    run("umount '" + mountPoint_ + "' && blockdev --setro '" + loopDevice_ + "' && mount.exfat-fuse -o ro '" +
            loopDevice_ + "' '" + mountPoint_ + "'",
        &failed);
    return !failed;
}

}  // namespace vellicot::test
