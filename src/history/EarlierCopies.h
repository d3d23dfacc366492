#pragma once

#include "AwayDisks.h"
#include "CopyRecord.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vellicot {

class FileSystem;
struct VolumeId;

// A folder of a card as the record knows it.
struct PhotoFolder {
    std::string card;      // the card's identity
    std::string path;      // the folder's full path
    std::string relative;  // its path below the card's mount point, empty for the root
};

// The folder as it lies on the volume the tree opened it on.
PhotoFolder photoFolderOf(const VolumeId& volume, const std::string& folder);

// Whether a photo's modification time is the recorded one: the same, or off by a
// whole number of hours up to a day, since FAT keeps local time and the time zone
// or summer time may have changed since.
bool sameMoment(std::int64_t recordedNs, std::int64_t foundNs);

// Whether a copy has its photo's modification time, which copies take: to the
// destination's precision (FAT keeps 2 s), or off by whole hours up to a day on a
// disk that keeps local time.
bool sameCopyTime(std::int64_t photoNs, std::int64_t copyNs);

// Where the photos are to be: the main destination folder, and the backup folder
// while backups are on (empty when off).
struct ChosenDestinations {
    std::string main;
    std::string backup;
};

// A photo that has one of its two copies: the one it has, and the folder (below
// the other destination folder) that the missing one goes into, of the same name
// as the folder of the one it has, so that both disks hold the same tree.
struct OneCopyOnly {
    RecordedCopy copy;
    std::string folder;
};

struct EarlierCopies {
    // False when the record could not be used: every file then counts as new.
    bool recordUsed = true;
    // For each listed name, its latest copy that still counts, or none. With backups
    // on, a photo counts as copied only with a copy on each disk.
    std::vector<std::optional<RecordedCopy>> copies;
    // For each listed name, with backups on, the copy it has when it lacks the other.
    std::vector<std::optional<OneCopyOnly>> oneCopyOnly;
    // For each listed name counted as copied, whether it has on each disk a copy
    // still there whose bytes' hash is recorded: only such a copy can be proven
    // before an erase.
    std::vector<bool> hashed;
    // The files whose copies lie on a disk that is not mounted now (they count as
    // new), and that disk's name (the first, when there are several).
    int away = 0;
    std::string awayDisk;

    int count() const;
};

// The hint over a file copied before: when (local time) and where it was copied,
// and whether the copy was read back.
std::string copiedBeforeHint(const RecordedCopy& copy);
// The hint over a file that has one copy of two: the missing one named first.
std::string oneCopyOnlyHint(const OneCopyOnly& one);

// How the status line says that copies lie on a disk not connected now, longest
// first; none when no copy does.
std::vector<std::string> awayTexts(const EarlierCopies& copies);

// The earlier copies of the named files of a card's folder: a file of the same path,
// size and moment (see sameMoment) whose copy is still on its disk with the
// recorded size and time (see sameCopyTime), and named by no later row for another
// photo. A deleted or replaced copy, or one on a disk not mounted now, does not count;
// the latter are counted as away (see awayDiskOf, with roots). Copies the record
// could not take count as if it held them. A copy made as a backup counts only
// while backups are on, and then only beside a main one.
EarlierCopies findEarlierCopies(CopyRecord& record, FileSystem& files, const PhotoFolder& folder,
                                const std::vector<std::string>& names,
                                const std::vector<RecordedCopy>& notRecorded = {},
                                const MountRoots& roots = MountRoots(), const ChosenDestinations& chosen = {});

}  // namespace vellicot
