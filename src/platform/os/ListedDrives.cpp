/*
 * Decides which mounted volumes are offered to the user as drives, and what kind of drive each one
 * is. For the list, the mount options from fstab and utab are merged by mount point, and each
 * mounted volume is then tested together with its own options. The kind is worked out separately:
 * the kernel's removable flag is read first and handed, with the volume, to a chain of tests where
 * the first match wins. Nothing is kept between calls, so each call reads the system's tables
 * afresh.
 */
#include "ListedDrives.h"

#include "GvfsDevices.h"
#include "Paths.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace vellicot {
namespace {

// The mount points of the system's own folders, which GIO never shows either.
constexpr std::array<std::string_view, 30> systemMountPoints = {
    "/bin",  "/boot", "/dev",      "/etc",      "/home",   "/lib",     "/lib64",    "/media",
    "/mnt",  "/opt",  "/proc",     "/root",     "/run",    "/sbin",    "/srv",      "/sys",
    "/tmp",  "/usr",  "/usr/local", "/var",     "/var/log", "/var/tmp", "/var/run", "/var/mail",
    "/var/crash", "/var/local", "/var/lib", "/net", "/snap", "/efi",
};

// Below these, everything is the system's: devices, kernel views, a session's
// runtime folders, the boot loader's partition, snaps and containers.
constexpr std::array<std::string_view, 8> systemTrees = {
    "/dev", "/proc", "/sys", "/run", "/boot", "/snap", "/var/lib", "/var/snap",
};

// Kinds of file system that hold no user's files wherever they are mounted.
constexpr std::array<std::string_view, 5> systemFileSystems = {
    "devtmpfs", "overlay", "rpc_pipefs", "nfsd", "selinuxfs",
};

template <size_t N>
bool isOneOf(std::string_view value, const std::array<std::string_view, N>& set)
{
    return std::find(set.begin(), set.end(), value) != set.end();
}

bool hasOption(std::string_view options, std::string_view option)
{
    // Compares whole items, so a longer option that merely contains the wanted one does not match.
    // In "ro,x-gvfs-show" the items span 0 to 2 and 3 to 14; start then becomes 15, past the size
    // of 14, and the loop ends.
    for (size_t start = 0; start <= options.size();) {
        const size_t end = std::min(options.find(',', start), options.size());
        if (options.substr(start, end - start) == option)
            return true;
        start = end + 1;
    }
    return false;
}

std::string readText(const char* path)
{
    // A file that cannot be opened gives an empty text, which callers treat as no options or no
    // flag.
    std::ifstream file(path);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

bool isUnder(std::string_view tree, std::string_view path)
{
    // The length test leaves out the tree itself: "/media/usb" is under "/media", but "/media" is
    // not.
    return path.size() > tree.size() && isSameOrInside(tree, path);
}

}  // namespace

std::map<std::string, std::string> userMountOptions(std::string_view fstab, std::string_view utab)
{
    std::map<std::string, std::string> options;
    // Options of a mount point named more than once are joined: "defaults" and then "x-gvfs-show"
    // give "defaults,x-gvfs-show". No comma is added when either side is empty.
    const auto add = [&options](const std::string& mountPoint, const std::string& more) {
        std::string& kept = options[mountPoint];
        kept += (kept.empty() || more.empty() ? "" : ",") + more;
    };
    std::istringstream fstabLines{std::string(fstab)};
    for (std::string line; std::getline(fstabLines, line);) {
        std::istringstream fields(line);
        std::string source, mountPoint, type, opts;
        // Lines with fewer than four fields, blank ones among them, are skipped, as are comments.
        if (fields >> source >> mountPoint >> type >> opts && source[0] != '#')
            add(decodeOctalEscapes(mountPoint), opts);
    }
    // utab: SRC=... TARGET=... ROOT=... OPTS=..., a mount a line.
    std::istringstream utabLines{std::string(utab)};
    for (std::string line; std::getline(utabLines, line);) {
        std::istringstream fields(line);
        std::string target, opts;
        for (std::string field; fields >> field;) {
            if (field.rfind("TARGET=", 0) == 0)
                target = decodeOctalEscapes(field.substr(7));
            else if (field.rfind("OPTS=", 0) == 0)
                opts = field.substr(5);
        }
        if (!target.empty())
            add(target, opts);
    }
    return options;
}

bool isListedDrive(const Volume& volume, std::string_view userOptions, std::string_view home)
{
    const std::string& path = volume.mountPoint;
    if (path == "/" || volume.isGvfsDevice())
        return true;
    // Tested before x-gvfs-show, so hiding wins when a mount carries both options, and showing
    // cannot bring back a system file system.
    if (isOneOf(volume.fileSystem, systemFileSystems) || hasOption(userOptions, "x-gvfs-hide"))
        return false;
    // An explicit wish to show overrides the tests by place below, even for a hidden folder or a
    // system tree.
    if (hasOption(userOptions, "x-gvfs-show"))
        return true;
    if (path.find("/.") != std::string::npos || isOneOf(path, systemMountPoints))
        return false;
    // Must come before the system trees: "/run" is one of them and would reject every medium
    // mounted below "/run/media".
    if (isUnder("/run/media", path))
        return true;
    if (std::any_of(systemTrees.begin(), systemTrees.end(),
                    [&path](std::string_view tree) { return isUnder(tree, path); }))
        return false;
    // Elsewhere a disk or a share, wherever the user mounted it; any other kind (a
    // RAM disk, a FUSE file system of one's own) in the places the desktop shows.
    return isUnder("/media", path) || (!home.empty() && home != "/" && isUnder(home, path)) ||
           volume.source.rfind("/dev/", 0) == 0 || isNetworkFileSystem(volume.fileSystem);
}

std::vector<Volume> listedDrives()
{
    const std::map<std::string, std::string> options =
        userMountOptions(readText("/etc/fstab"), readText("/run/mount/utab"));
    const char* home = std::getenv("HOME");
    std::vector<Volume> listed;
    for (Volume& volume : mountedVolumes()) {
        const auto found = options.find(volume.mountPoint);
        // A mount without an entry is judged with empty options, and an unset HOME becomes an
        // empty string, which switches off the home folder rule.
        if (isListedDrive(volume, found == options.end() ? std::string_view() : std::string_view(found->second),
                          home ? home : ""))
            listed.push_back(std::move(volume));
    }
    return listed;
}

DriveKind driveKindOf(const Volume& volume, bool removableMedium)
{
    if (volume.isGvfsDevice()) {
        const auto device = gvfsDeviceOf(volume.source);
        if (device->kind == DeviceKind::Camera)
            return DriveKind::Camera;
        if (device->kind == DeviceKind::Phone)
            return DriveKind::Phone;
        return DriveKind::RemovableDisk;
    }
    if (isNetworkFileSystem(volume.fileSystem) || volume.fileSystem.rfind("fuse.rclone", 0) == 0)
        return DriveKind::NetworkShare;
    // Tested before the mount point, so a card mounted below "/run/media" is a Card and not a
    // RemovableDisk.
    if (volume.source.rfind("/dev/mmcblk", 0) == 0 || removableMedium)
        return DriveKind::Card;
    if (isUnder("/media", volume.mountPoint) || isUnder("/run/media", volume.mountPoint))
        return DriveKind::RemovableDisk;
    return DriveKind::SystemDisk;
}

DriveKind driveKindNow(const Volume& volume)
{
    // The whole disk's flag: a partition's folder lies inside its disk's.
    bool removable = false;
    if (volume.device != 0 && volume.source.rfind("/dev/", 0) == 0) {
        // The entry is a link into the device tree. For partition 8:1, "/sys/dev/block/8:1/.." is
        // therefore the folder of its disk, which holds the flag; for a whole disk the first path
        // already finds it.
        const std::string block = "/sys/dev/block/" + std::to_string(major(volume.device)) + ":" +
                                  std::to_string(minor(volume.device));
        for (const char* flag : {"/removable", "/../removable"})
            removable = removable || readText((block + flag).c_str()).rfind('1', 0) == 0;
    }
    return driveKindOf(volume, removable);
}

}  // namespace vellicot
