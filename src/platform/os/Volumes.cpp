/*
 * Turns the kernel's mount table into a list of volumes and answers from it which volume holds a
 * path, whether a medium is still the same, and where the first card is. readVolumes takes the
 * parsed table, drops bind-mounted files, puts gvfs devices in the place of their FUSE mount, adds
 * labels and sorts. mountedVolumes gives that list afresh, or from a shared snapshot while a
 * MountTableSnapshot lives. volumeOf records a volume's identity, which isMountedThere later
 * compares with what is mounted at the same place.
 */
#include "Volumes.h"

#include "AsciiText.h"
#include "GvfsDevices.h"
#include "Paths.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <blkid.h>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <pwd.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <utility>

namespace vellicot {
namespace {

// Types that parseMountInfo leaves out of the list altogether. tmpfs and ramfs are not among them,
// so those mounts stay volumes.
constexpr std::array<std::string_view, 19> pseudoFileSystems = {
    "proc",      "sysfs",      "cgroup",   "cgroup2",   "devpts",     "mqueue", "bpf",
    "tracefs",   "debugfs",    "securityfs", "pstore",  "hugetlbfs",  "fusectl", "configfs",
    "binfmt_misc", "autofs",   "squashfs", "nsfs",      "efivarfs",
};

// Compared whole with the type as the mount table spells it, so a share served through FUSE needs
// its full name, as fuse.sshfs has.
constexpr std::array<std::string_view, 10> networkFileSystems = {
    "nfs", "nfs4", "cifs", "smb3", "smbfs", "fuse.sshfs", "9p", "ceph", "afs", "davfs",
};

template <size_t N>
bool isOneOf(std::string_view value, const std::array<std::string_view, N>& set)
{
    return std::find(set.begin(), set.end(), value) != set.end();
}

}  // namespace

// The mount table writes a space in a path as "\040", which gives 0 * 64 + 4 * 8 + 0 = 32. The
// first digit may not pass 3, so that the value fits in a byte ("\377" is 255). A backslash that
// starts no such group is copied as it stands.
std::string decodeOctalEscapes(std::string_view field)
{
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && field.size() - i >= 4 && field[i + 1] >= '0' && field[i + 1] <= '3' &&
            field[i + 2] >= '0' && field[i + 2] <= '7' && field[i + 3] >= '0' && field[i + 3] <= '7') {
            out.push_back(static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                            (field[i + 3] - '0')));
            i += 3;
        } else {
            out.push_back(field[i]);
        }
    }
    return out;
}

bool isNetworkFileSystem(std::string_view type)
{
    return isOneOf(type, networkFileSystems);
}

namespace {

// udev names /dev/disk/by-label links with \xHH for unsafe bytes.
std::string decodeHexEscapes(std::string_view name)
{
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '\\' && name.size() - i >= 4 && name[i + 1] == 'x' && hexDigitValue(name[i + 2]) >= 0 &&
            hexDigitValue(name[i + 3]) >= 0) {
            // "\x20" gives 2 * 16 + 0 = 32, a space.
            out.push_back(static_cast<char>(hexDigitValue(name[i + 2]) * 16 + hexDigitValue(name[i + 3])));
            i += 3;
        } else {
            out.push_back(name[i]);
        }
    }
    return out;
}

// The user_id option of a FUSE mount's options, -1 without one.
long fuseUserOf(std::string_view options)
{
    constexpr std::string_view key = "user_id=";
    for (size_t start = 0; start < options.size();) {
        // The last option has no comma after it: find then gives npos, which min turns into the
        // end of the text.
        const size_t end = std::min(options.find(',', start), options.size());
        const std::string_view option = options.substr(start, end - start);
        if (option.substr(0, key.size()) == key) {
            long user = 0;
            for (const char c : option.substr(key.size())) {
                // The bound is tested before the multiplication, so a long row of digits ends as
                // -1 instead of overflowing a 64-bit long.
                if (c < '0' || c > '9' || user > 1000000000)
                    return -1;
                user = user * 10 + (c - '0');
            }
            // "user_id=" with no digits after it would otherwise pass for user 0, which is root.
            return option.size() > key.size() ? user : -1;
        }
        start = end + 1;
    }
    return -1;
}

// Follows symlinks and asks the file system. An empty result means that the path does not exist or
// cannot be reached, and the callers use it as that test.
std::string realPath(const std::string& path)
{
    char buffer[PATH_MAX];
    return ::realpath(path.c_str(), buffer) ? std::string(buffer) : std::string();
}

// The name of the link in folder that leads to the device, as udev names its
// /dev/disk/by-label and by-uuid links.
std::string linkNameOf(const std::string& device, const std::string& folder)
{
    // Both the device and the links are resolved before they are compared, since a device's name
    // may itself be a symlink, as those in /dev/mapper usually are.
    const std::string target = realPath(device);
    if (target.empty())
        return {};
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir)
        return {};
    while (const dirent* entry = ::readdir(dir.get())) {
        if (entry->d_name[0] != '.' && realPath(joinPath(folder, entry->d_name)) == target)
            return decodeHexEscapes(entry->d_name);
    }
    return {};
}

// Empty parts are dropped: "//media/CARD/" gives "media" and "CARD", and the root gives no parts
// at all.
std::vector<std::string> componentsOf(const std::string& path)
{
    std::vector<std::string> parts;
    std::istringstream stream(path);
    for (std::string part; std::getline(stream, part, '/');) {
        if (!part.empty())
            parts.push_back(part);
    }
    return parts;
}

// The first count parts as an absolute path, "/" for a count of 0; count must not exceed the
// number of parts.
std::string joined(const std::vector<std::string>& parts, size_t count)
{
    std::string path;
    for (size_t i = 0; i < count; ++i)
        path += "/" + parts[i];
    return path.empty() ? "/" : path;
}

// Where a card would be mounted by the usual conventions, or empty.
std::string removableMountPoint(const std::vector<std::string>& parts)
{
    // "/run/media/user/CARD/DCIM" gives "/run/media/user/CARD".
    if (parts.size() >= 4 && parts[0] == "run" && parts[1] == "media")
        return joined(parts, 4);
    if (parts.size() >= 2 && parts[0] == "media") {
        // The part after /media may be a user's folder or the card itself. Where an account of
        // that name exists, "/media/user/CARD/DCIM" gives "/media/user/CARD"; otherwise
        // "/media/CARD/DCIM" gives "/media/CARD".
        const bool underUser = parts.size() >= 3 && ::getpwnam(parts[1].c_str()) != nullptr;
        return joined(parts, underUser ? 3 : 2);
    }
    if (parts.size() >= 2 && parts[0] == "mnt")
        return joined(parts, 2);
    return {};
}

// The gvfs FUSE mount of this user's session: the one that serves this user,
// inside the session's runtime folder where one is set (a second session of the
// same user has its own).
bool isSessionGvfs(const Volume& volume)
{
    if (volume.fileSystem != gvfsFileSystem || volume.fuseUser != static_cast<long>(::geteuid()))
        return false;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime == nullptr || *runtime == '\0' || isSameOrInside(runtime, volume.mountPoint);
}

// The devices in the gvfs FUSE mount, each a volume of its own.
std::vector<Volume> gvfsDeviceVolumes(const Volume& fuse)
{
    std::vector<Volume> devices;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(fuse.mountPoint.c_str()), ::closedir);
    if (!dir)
        return devices;
    while (const dirent* entry = ::readdir(dir.get())) {
        const auto device = gvfsDeviceOf(entry->d_name);
        if (!device)
            continue;
        // The folder's name becomes the source, from which isGvfsDevice and volumeSerial later
        // recognise the device again.
        Volume volume{joinPath(fuse.mountPoint, entry->d_name), fuse.fileSystem, entry->d_name, device->name,
                      fuse.device};
        volume.fuseUser = fuse.fuseUser;
        devices.push_back(std::move(volume));
    }
    return devices;
}

bool isGvfsMountPoint(const std::string& folder)
{
    // Read from the table itself and not from mountedVolumes, whose list no longer holds the FUSE
    // mount once expandGvfs has run.
    const std::vector<Volume> volumes = parseMountInfo(readMountInfo());
    return std::any_of(volumes.begin(), volumes.end(), [&folder](const Volume& volume) {
        return volume.mountPoint == folder && volume.fileSystem == gvfsFileSystem;
    });
}

// Puts the devices of this user's gvfs mount in its place; another user's gvfs
// mount is left out, as nobody else may enter it.
void expandGvfs(std::vector<Volume>& volumes)
{
    // Gathered apart and added after the removal below: the devices carry gvfs's type too and
    // would be removed with the mounts.
    std::vector<Volume> devices;
    for (const Volume& volume : volumes) {
        if (isSessionGvfs(volume)) {
            std::vector<Volume> found = gvfsDeviceVolumes(volume);
            devices.insert(devices.end(), found.begin(), found.end());
        }
    }
    volumes.erase(std::remove_if(volumes.begin(), volumes.end(),
                                 [](const Volume& v) { return v.fileSystem == gvfsFileSystem; }),
                  volumes.end());
    volumes.insert(volumes.end(), devices.begin(), devices.end());
}

// Snapshots are taken on the window's thread, while no copy runs; the table is
// read from the copy's reading thread too.
std::atomic<int> snapshotHolders{0};
// The window's thread holds a reading while a folder is looked at on another.
std::mutex snapshotMutex;
// Filled by the first mountedVolumes call made while a holder lives; emptied when the last holder
// goes or when volumeListed misses a volume. Touched only under snapshotMutex.
std::optional<std::vector<Volume>> snapshot;
// Counts the real readings of the table, not the answers given from the snapshot.
std::atomic<int> readings{0};

// Whether a mount point is a folder, by what the system knows of it already: asked
// afresh, a FUSE daemon or a network server that has stopped answering would hold
// the reading of the whole mount table.
bool isKnownFolder(const std::string& mountPoint)
{
    struct statx info {};
    if (::statx(AT_FDCWD, mountPoint.c_str(), AT_STATX_DONT_SYNC | AT_NO_AUTOMOUNT, STATX_TYPE, &info) != 0)
        return false;
    // Where the system gives no type, the mount point counts as a folder, so that a volume is not
    // dropped merely because nothing is known of it yet.
    return (info.stx_mask & STATX_TYPE) == 0 || S_ISDIR(info.stx_mode);
}

std::vector<Volume> readVolumes()
{
    ++readings;
    std::vector<Volume> volumes = parseMountInfo(readMountInfo());
    // Single files bind-mounted into place (as containers do) are no drives.
    volumes.erase(std::remove_if(volumes.begin(), volumes.end(),
                                 [](const Volume& v) { return !isKnownFolder(v.mountPoint); }),
                  volumes.end());
    // Comes after the folder test, which the device folders are thus spared, and before the sort
    // that gives them their place.
    expandGvfs(volumes);
    for (Volume& volume : volumes) {
        // Labels set while parsing, such as a network share's source, are kept; only unlabelled
        // block devices are looked up.
        if (volume.label.empty() && volume.source.rfind("/dev/", 0) == 0)
            volume.label = linkNameOf(volume.source, "/dev/disk/by-label");
    }
    // The devices (the only volumes of gvfs's type left) come after the volumes, as
    // the desktop lists them.
    std::sort(volumes.begin(), volumes.end(), [](const Volume& a, const Volume& b) {
        // The flag is compared first and false sorts before true; within each group the mount
        // points decide.
        return std::make_pair(a.fileSystem == gvfsFileSystem, a.mountPoint) <
               std::make_pair(b.fileSystem == gvfsFileSystem, b.mountPoint);
    });
    return volumes;
}

// The volume of the list mounted at mountPoint, or none.
const Volume* findListed(const std::vector<Volume>& volumes, const std::string& mountPoint)
{
    // The pointer leads into the given list and holds only as long as that list lives unchanged.
    const auto found = std::find_if(volumes.begin(), volumes.end(),
                                    [&mountPoint](const Volume& volume) { return volume.mountPoint == mountPoint; });
    return found == volumes.end() ? nullptr : &*found;
}

bool isListed(const std::string& mountPoint)
{
    // The temporary list lives until the end of this expression, so the pointer is only compared
    // with null and never kept.
    return findListed(mountedVolumes(), mountPoint) != nullptr;
}

// The volume at mountPoint; one the list lacks (the root of a container) is known
// by its figures alone.
Volume volumeAt(const std::vector<Volume>& volumes, const std::string& mountPoint)
{
    const Volume* listed = findListed(volumes, mountPoint);
    return listed ? *listed : Volume{mountPoint, {}, {}, {}, 0};
}

std::uint64_t fileSystemIdOf(const std::string& mountPoint)
{
    struct statvfs figures {};
    // 0 stands for unknown, and volumeIdentity makes no identity of it.
    return ::statvfs(mountPoint.c_str(), &figures) == 0 ? figures.f_fsid : 0;
}

// The UUID libblkid reads from the device's superblock; empty when this user may
// not read the device or it has none. Only the mounted type's superblock is read
// where the kernel's name for it is libblkid's: the check runs during copies, on a
// card whose every read counts.
std::string serialOnDevice(const std::string& device, const std::string& fileSystem)
{
    std::unique_ptr<blkid_struct_probe, void (*)(blkid_probe)> probe(
        ::blkid_new_probe_from_filename(device.c_str()), ::blkid_free_probe);
    if (!probe)
        return {};
    ::blkid_probe_enable_superblocks(probe.get(), 1);
    ::blkid_probe_set_superblocks_flags(probe.get(), BLKID_SUBLKS_UUID);
    constexpr std::array<std::string_view, 11> sameNames = {
        "vfat", "exfat", "ntfs", "ext2", "ext3", "ext4", "btrfs", "xfs", "f2fs", "udf", "iso9660",
    };
    // A FUSE daemon's block device holds what cards and USB disks are formatted with.
    std::string type = fileSystem == "ntfs3" ? "ntfs" : fileSystem;
    // libblkid takes the names as a null-terminated array of writable char pointers, so they need
    // storage of their own that lasts through the call.
    std::string exfat = "exfat", ntfs = "ntfs", vfat = "vfat";
    char* one[] = {type.data(), nullptr};
    char* daemons[] = {exfat.data(), ntfs.data(), vfat.data(), nullptr};
    // A type in neither case sets no filter, and libblkid then looks for every superblock it
    // knows.
    if (isOneOf(type, sameNames))
        ::blkid_probe_filter_superblocks_type(probe.get(), BLKID_FLTR_ONLYIN, one);
    else if (type == "fuseblk")
        ::blkid_probe_filter_superblocks_type(probe.get(), BLKID_FLTR_ONLYIN, daemons);
    const char* uuid = nullptr;
    // The safe probe returns 0 only for one clear finding. Nothing found, signs of several file
    // systems and a read error all end as an empty serial.
    if (::blkid_do_safeprobe(probe.get()) != 0 ||
        ::blkid_probe_lookup_value(probe.get(), "UUID", &uuid, nullptr) != 0 || !uuid)
        return {};
    // The text belongs to the probe; it is copied into the returned string before the probe is
    // freed.
    return uuid;
}

bool deviceOf(const std::string& path, dev_t* device)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return false;
    *device = info.st_dev;
    return true;
}

}  // namespace

bool Volume::isGvfsDevice() const
{
    return fileSystem == gvfsFileSystem && gvfsDeviceOf(source).has_value();
}

std::string Volume::name() const
{
    // The label comes first, then the last part of the mount point: an unlabelled
    // "/media/user/CARD" is named "CARD", and the root "/".
    if (!label.empty())
        return label;
    const std::vector<std::string> parts = componentsOf(mountPoint);
    return parts.empty() ? "/" : parts.back();
}

std::string Volume::displayName() const
{
    const std::string shown = name();
    // "CARD" at "/media/user/CARD" is shown as "CARD (/media/user/CARD)". An unlabelled root would
    // repeat itself as "/ (/)", so it is shown bare, as a gvfs device is.
    return shown == mountPoint || isGvfsDevice() ? shown : shown + " (" + mountPoint + ")";
}

// A line "36 25 8:17 / /media/CARD rw shared:1 - vfat /dev/sdb1 rw" gives device 8:17, the fifth
// field as mount point, and after the dash type, source and options. The dash has to be searched
// for, because the number of optional fields before it varies.
std::vector<Volume> parseMountInfo(std::string_view mountInfo)
{
    std::vector<Volume> volumes;
    std::istringstream lines{std::string(mountInfo)};
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::vector<std::string> parts;
        for (std::string field; fields >> field;)
            parts.push_back(field);
        const auto dash = std::find(parts.begin(), parts.end(), "-");
        // Five fields reach the mount point, and the dash needs a type and a source after it. A
        // shorter line is skipped and the rest of the table still read.
        if (parts.size() < 5 || dash == parts.end() || parts.end() - dash < 3)
            continue;
        Volume volume;
        unsigned major = 0, minor = 0;
        if (std::sscanf(parts[2].c_str(), "%u:%u", &major, &minor) == 2)
            volume.device = makedev(major, minor);
        volume.mountPoint = decodeOctalEscapes(parts[4]);
        volume.fileSystem = *(dash + 1);
        volume.source = decodeOctalEscapes(*(dash + 2));
        if (volume.fileSystem.rfind("fuse", 0) == 0 && parts.end() - dash >= 4)
            volume.fuseUser = fuseUserOf(*(dash + 3));
        // Skipped before the removal below, so an entry of these types never pushes out a volume
        // listed at the same mount point.
        if (isOneOf(volume.fileSystem, pseudoFileSystems))
            continue;
        // A share is known by its source, such as "//server/photos"; a memory file system only
        // where its source says more than "none" or its own type.
        if (isNetworkFileSystem(volume.fileSystem))
            volume.label = volume.source;
        else if ((volume.fileSystem == "tmpfs" || volume.fileSystem == "ramfs") && volume.source != "none" &&
                 volume.source != volume.fileSystem)
            volume.label = volume.source;
        // A later mount covers an earlier one at the same place, so the last line for a mount
        // point wins.
        volumes.erase(std::remove_if(volumes.begin(), volumes.end(),
                                     [&](const Volume& v) { return v.mountPoint == volume.mountPoint; }),
                      volumes.end());
        volumes.push_back(std::move(volume));
    }
    return volumes;
}

std::string readMountInfo()
{
    // Where the table cannot be opened the text stays empty, and parseMountInfo makes an empty
    // list of it.
    std::ifstream file("/proc/self/mountinfo");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<Volume> mountedVolumes()
{
    if (snapshotHolders == 0)
        return readVolumes();
    // Held through the reading too, so that two threads asking at once share one reading. The
    // caller gets a copy, which stays whole when the snapshot is dropped.
    const std::lock_guard<std::mutex> lock(snapshotMutex);
    if (!snapshot)
        snapshot = readVolumes();
    return *snapshot;
}

MountTableSnapshot::MountTableSnapshot()
{
    // Only counts the holder; the table is read when mountedVolumes is first asked.
    ++snapshotHolders;
}

MountTableSnapshot::~MountTableSnapshot()
{
    // The count falls under the lock, so the list is not dropped while another thread fills or
    // copies it. With several holders, the last one to go drops it.
    const std::lock_guard<std::mutex> lock(snapshotMutex);
    if (--snapshotHolders == 0)
        snapshot.reset();
}

int mountTableReadings()
{
    return readings;
}

// Finds the drive of a path that may have gone with its medium. An existing path is resolved and
// matched with the mount points. A missing one is tried as a gvfs device, then as a usual card
// mount point, then through its nearest existing parent. Without the second step,
// "/media/CARD/DCIM" would fall to "/" once the card is out.
std::string driveRootOfPath(const std::string& path)
{
    const std::string absolute = absolutePath(currentDirectory(), path);
    const std::vector<Volume> volumes = mountedVolumes();
    const std::vector<std::string> parts = componentsOf(absolute);
    std::string existing = realPath(absolute);
    const std::string device = gvfsDeviceRootByName(parts);
    if (existing.empty()) {
        if (!device.empty())
            return device;
        const std::string removable = removableMountPoint(parts);
        if (!removable.empty())
            return removable;
        // Drops one part from the end at each turn; at a count of 0 joined gives "/", which
        // resolves and ends the loop.
        for (size_t count = parts.size(); existing.empty(); --count)
            existing = realPath(joined(parts, count));
    }
    const std::string root = driveRootOf(existing, volumes);
    // A device's folder is its drive root while gvfs still answers for it after
    // the device has gone.
    if (!device.empty() && root != device && isGvfsMountPoint(device.substr(0, device.rfind('/'))))
        return device;
    return root;
}

// Gives a gvfs device the identity from its folder name, and a block device its UUID. The by-uuid
// link is tried first, as it costs no read of the medium; the superblock is read only where no
// link leads to the device. Other sources have no serial.
std::string volumeSerial(const Volume& volume, const std::string& byUuidFolder)
{
    if (volume.fileSystem == gvfsFileSystem) {
        const auto device = gvfsDeviceOf(volume.source);
        return device ? device->identity : std::string();
    }
    if (volume.source.rfind("/dev/", 0) != 0)
        return {};
    const std::string linked = linkNameOf(volume.source, byUuidFolder);
    return linked.empty() ? serialOnDevice(volume.source, volume.fileSystem) : linked;
}

// The prefixes keep the two kinds apart: serial "1234-ABCD" gives "uuid:1234-ABCD", while no
// serial and the id 31 give "fsid:1f". With neither known the identity is empty.
std::string volumeIdentity(std::string_view serial, std::uint64_t fileSystemId)
{
    if (!serial.empty())
        return "uuid:" + std::string(serial);
    if (fileSystemId == 0)
        return {};
    char text[32];
    std::snprintf(text, sizeof text, "fsid:%llx", static_cast<unsigned long long>(fileSystemId));
    return text;
}

std::string fileSystemIdentity(const Volume& volume, const std::string& byUuidFolder)
{
    return volumeIdentity(volumeSerial(volume, byUuidFolder), fileSystemIdOf(volume.mountPoint));
}

// The first match in the given order wins. The depth must be exact: "/media/user/CARD" counts,
// while "/media/CARD" and a mount deeper inside the card do not.
std::string firstCardOf(const std::vector<Volume>& volumes, const std::string& user)
{
    for (const Volume& volume : volumes) {
        const std::vector<std::string> parts = componentsOf(volume.mountPoint);
        const bool removable = (parts.size() == 3 && parts[0] == "media" && parts[1] == user) ||
                               (parts.size() == 4 && parts[0] == "run" && parts[1] == "media" && parts[2] == user);
        if (removable || volume.isGvfsDevice())
            return volume.mountPoint;
    }
    return {};
}

std::string firstCard()
{
    const passwd* user = ::getpwuid(::geteuid());
    return user ? firstCardOf(mountedVolumes(), user->pw_name) : std::string();
}

bool isGvfsDeviceFolder(const std::string& folder)
{
    const std::vector<Volume> volumes = mountedVolumes();
    return std::any_of(volumes.begin(), volumes.end(), [&folder](const Volume& volume) {
        return volume.mountPoint == folder && volume.isGvfsDevice();
    });
}

// With a serial a card stays the same wherever it is mounted; without one, only its mount point
// can tell it.
std::string cardIdentity(const VolumeId& volume)
{
    return volume.serial.empty() ? "mount:" + volume.mountPoint : "serial:" + volume.serial;
}

// Records what isMountedThere needs to know the volume again. Symlinks are resolved first, so the
// volume is the one where the files really lie. A folder that does not exist, or a root that stat
// fails on, gives an id without a mount point, which isMountedThere answers with false.
VolumeId volumeOf(const std::string& folder)
{
    const std::string existing = realPath(folder);
    if (existing.empty())
        return {};
    const std::vector<Volume> volumes = mountedVolumes();
    VolumeId id{driveRootOf(existing, volumes), 0, {}, {}, {}};
    if (!deviceOf(id.mountPoint, &id.device))
        return {};
    const Volume volume = volumeAt(volumes, id.mountPoint);
    id.serial = volumeSerial(volume);
    id.fileSystem = volume.fileSystem;
    id.identity = volumeIdentity(id.serial, fileSystemIdOf(id.mountPoint));
    return id;
}

bool isMountedThere(const VolumeId& volume)
{
    if (volume.mountPoint.empty())
        return false;
    const std::vector<Volume> volumes = mountedVolumes();
    // The root passes unlisted, since volumeAt can stand in for it.
    if (volume.mountPoint != "/" && !findListed(volumes, volume.mountPoint))
        return false;
    dev_t device = 0;
    // The device number is compared before the identity, which may have to read the medium. It
    // does not suffice alone: another card in the same reader can get the same number and mount
    // point.
    return deviceOf(volume.mountPoint, &device) && device == volume.device &&
           fileSystemIdentity(volumeAt(volumes, volume.mountPoint)) == volume.identity;
}

bool volumeAnswers(const std::string& root)
{
    // The list is asked first: an empty folder left where a card was mounted would still answer,
    // from the file system beneath it.
    return volumeListed(root) && folderAnswers(root);
}

bool volumeListed(const std::string& root)
{
    if (root != "/" && !isListed(root)) {
        const std::lock_guard<std::mutex> lock(snapshotMutex);
        snapshot.reset();  // the user is asked for the medium: a retry reads the table again
        return false;
    }
    return true;
}

// True when the file system gives its figures and the folder opens. Both calls ask the file system
// and may wait as long as a stalled device does.
bool folderAnswers(const std::string& root)
{
    struct statvfs figures {};
    if (::statvfs(root.c_str(), &figures) != 0)
        return false;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(root.c_str()), ::closedir);
    return dir != nullptr;
}

// An empty path stands for the program's current directory, not the process's working folder. -1
// means that the system did not answer, which keeps it apart from a full disk's 0.
std::int64_t DiskFree(const std::string& path)
{
    struct statvfs figures {};
    if (::statvfs(path.empty() ? currentDirectory().c_str() : path.c_str(), &figures) != 0)
        return -1;
    return static_cast<std::int64_t>(figures.f_bavail) * static_cast<std::int64_t>(figures.f_frsize);
}

// The longest mount point that holds the path wins: "/media/user/CARD/DCIM" belongs to
// "/media/user/CARD" and not to "/". The match is by text alone, so symlinks have to be resolved
// beforehand; a path that no volume holds gives "/".
std::string driveRootOf(std::string_view path, const std::vector<Volume>& volumes)
{
    std::string best = "/";
    for (const Volume& volume : volumes) {
        if (volume.mountPoint.size() > best.size() && isSameOrInside(volume.mountPoint, path))
            best = volume.mountPoint;
    }
    return best;
}

}  // namespace vellicot
