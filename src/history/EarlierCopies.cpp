/*
 * Works out which of a folder's photos have been copied before and still have those copies, and
 * words the hints about them. findEarlierCopies() merges the record's rows with those kept in
 * memory, matches them to the photos by path, size and time, and looks for the copies on their
 * disks. A photo then ends up as fully copied, copied to one disk of two, away on an unmounted
 * disk, or without a result. photoFolderOf() supplies the card identity and relative path that the
 * lookups are keyed by, and sameMoment() serves the erase check too.
 */
#include "EarlierCopies.h"

#include "FileDescriptor.h"
#include "FileSystem.h"
#include "Paths.h"
#include "Volumes.h"
#include "Wording.h"

#include <algorithm>
#include <ctime>
#include <fcntl.h>
#include <map>
#include <unordered_map>

namespace vellicot {
namespace {

constexpr std::int64_t secondNs = 1000000000;
constexpr std::int64_t hourNs = 3600 * secondNs;

// Whether the copy is still this photo's: another photo of the same name may have
// been put in its place since.
bool stillThere(FileSystem& files, const RecordedCopy& copy)
{
    struct stat info {};
    return files.statusAt(AT_FDCWD, copy.copyPath, info, 0).ok() && S_ISREG(info.st_mode) &&
           info.st_size == copy.size && sameCopyTime(copy.modifiedNs, nanosecondsOf(info.st_mtim));
}

// The rows kept in memory that name a copy for another photo than the row before
// them: the last one names each copy.
std::unordered_map<std::string, const RecordedCopy*> lastNamed(const std::vector<RecordedCopy>& rows)
{
    // The pointers lead into rows, which must outlive the map unchanged.
    std::unordered_map<std::string, const RecordedCopy*> last;
    for (const RecordedCopy& row : rows)
        last[row.copyPath] = &row;
    return last;
}

bool samePhoto(const RecordedCopy& a, const RecordedCopy& b)
{
    return a.card == b.card && a.path == b.path;
}

// The copy's folder below its destination folder ("." for that folder itself, as a
// run folder of an empty name is); below another folder (a destination chosen
// before), its folder's own name.
std::string folderBelow(const std::string& destination, const std::string& copyPath)
{
    // With the destination /d/photos, a copy in /d/photos/run gives "run" and one in /d/photos
    // itself gives "."; one in /x/old gives "old". The trailing separator keeps /d/photos2 from
    // passing for a folder inside /d/photos.
    const std::string folder = parentFolder(copyPath);
    const std::string prefix = withTrailingSeparator(destination);
    if (!destination.empty() && withTrailingSeparator(folder) == prefix)
        return ".";
    if (!destination.empty() && folder.compare(0, prefix.size(), prefix) == 0)
        return folder.substr(prefix.size());
    return folder.substr(folder.rfind('/') + 1);
}

}  // namespace

PhotoFolder photoFolderOf(const VolumeId& volume, const std::string& folder)
{
    std::string relative;
    if (isSameOrInside(volume.mountPoint, folder)) {
        relative = folder.substr(std::min(folder.size(), volume.mountPoint.size()));
        // /media/CARD/DCIM/100TEST/ on a card mounted at /media/CARD becomes DCIM/100TEST, the
        // form the record's paths take. For the mount point itself at most slashes are left, and
        // this clears them to the empty string.
        relative.erase(0, relative.find_first_not_of('/'));
        while (!relative.empty() && relative.back() == '/')
            relative.pop_back();
    }
    return {cardIdentity(volume), folder, relative};
}

bool sameMoment(std::int64_t recordedNs, std::int64_t foundNs)
{
    // Whole hours up to 24 pass, for a file system that keeps local time shows the same file
    // shifted when the time zone changes. 3600 s apart is the same moment, 3601 s is not.
    const std::int64_t apart = recordedNs > foundNs ? recordedNs - foundNs : foundNs - recordedNs;
    return apart % hourNs == 0 && apart <= 24 * hourNs;
}

bool sameCopyTime(std::int64_t photoNs, std::int64_t copyNs)
{
    // As sameMoment(), with two seconds of play either way, since a FAT disk stores modification
    // times in two-second steps. 3601 s apart leaves 1 s past the hour and 3599 s leaves 3599, at
    // least 3598: both pass; 3605 s leaves 5 and fails.
    const std::int64_t apart = photoNs > copyNs ? photoNs - copyNs : copyNs - photoNs;
    const std::int64_t pastHour = apart % hourNs;
    const std::int64_t slack = 2 * secondNs;
    return apart <= 24 * hourNs + slack && (pastHour <= slack || pastHour >= hourNs - slack);
}

std::string copiedBeforeHint(const RecordedCopy& copy)
{
    const std::time_t when = static_cast<std::time_t>(copy.copiedAt);
    tm local {};
    ::localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y/%m/%d %H:%M", &local);
    return filled(translate("EarlierCopies", "コピー済み：%1"), {stamp}) + "\n" + copy.copyPath +
           (copy.verified ? "" : translate("EarlierCopies", "\n（読み返して確認していません）")) +
           (copy.dayFromFileTime ? translate("EarlierCopies", "\n（撮影日時が写真にないため、ファイルの日時で撮影日を決めました）")
                                 : "");
}

std::string oneCopyOnlyHint(const OneCopyOnly& one)
{
    return (one.copy.backup ? translate("EarlierCopies", "メインのコピーなし") : translate("EarlierCopies", "バックアップなし")) +
           "\n" + copiedBeforeHint(one.copy);
}

std::vector<std::string> awayTexts(const EarlierCopies& copies)
{
    if (copies.away == 0)
        return {};
    const int count = static_cast<int>(copies.away);
    return {filled(translate("EarlierCopies", "コピー済みの写真 %n個は、いま接続されていないディスク「%1」にあります", nullptr, count),
                   {copies.awayDisk}),
            filled(translate("EarlierCopies", "%n個は未接続のディスク「%1」にコピー済み", nullptr, count), {copies.awayDisk}),
            translate("EarlierCopies", "%n個は未接続のディスクにコピー済み", nullptr, count)};
}

int EarlierCopies::count() const
{
    return static_cast<int>(std::count_if(copies.begin(), copies.end(), [](const auto& copy) { return copy.has_value(); }));
}

EarlierCopies findEarlierCopies(CopyRecord& record, FileSystem& files, const PhotoFolder& folder,
                                const std::vector<std::string>& names, const std::vector<RecordedCopy>& notRecorded,
                                const MountRoots& roots, const ChosenDestinations& chosen)
{
    EarlierCopies found;
    // Sized before the early returns, so that each name has its entry even when nothing is found.
    found.copies.resize(names.size());
    found.oneCopyOnly.resize(names.size());
    found.hashed.resize(names.size());
    const bool backupOn = !chosen.backup.empty();
    std::optional<std::vector<RecordedCopy>> rows = record.copiesFrom(folder.card, folder.relative);
    found.recordUsed = rows.has_value();
    if (!rows)
        rows.emplace();
    // The rows kept in memory came after the record's: where one names a copy for
    // another photo, that copy was replaced.
    const auto named = lastNamed(notRecorded);
    // A later row for the same photo at the same path does not count as a replacement, so a photo
    // copied again keeps its rows.
    const auto replaced = [&named](const RecordedCopy& row) {
        const auto last = named.find(row.copyPath);
        return last != named.end() && !samePhoto(*last->second, row);
    };
    rows->erase(std::remove_if(rows->begin(), rows->end(), replaced), rows->end());
    for (const RecordedCopy& copy : notRecorded) {
        if (copy.card == folder.card && !replaced(copy))
            rows->push_back(copy);
    }
    if (rows->empty())
        return found;
    // Holds pointers into rows, which must not change from here on.
    std::unordered_multimap<std::string, const RecordedCopy*> byPath;
    byPath.reserve(rows->size());
    for (const RecordedCopy& row : *rows)
        byPath.emplace(row.path, &row);
    const FileDescriptor folderFd(files.openAt(AT_FDCWD, folder.path, O_RDONLY | O_DIRECTORY), files);
    if (!folderFd.valid())
        return found;
    const std::string prefix = folder.relative.empty() ? std::string() : folder.relative + '/';
    std::map<std::string, std::optional<std::string>> away;
    for (size_t i = 0; i < names.size(); ++i) {
        const auto [first, last] = byPath.equal_range(prefix + names[i]);
        if (first == last)
            continue;
        struct stat photo {};
        if (!files.statusAt(folderFd.get(), names[i], photo, 0).ok())
            continue;
        // The latest main copy and the latest backup that are still there.
        const RecordedCopy* latest[2] = {nullptr, nullptr};
        // And whether a copy still there on each disk has its bytes' hash, the latest or not.
        bool hashedThere[2] = {false, false};
        // Used when neither disk has a copy still there. Each matching row was then looked for and
        // not found, so this is the first main copy missing from its place.
        const RecordedCopy* gone = nullptr;
        for (auto row = first; row != last; ++row) {
            const RecordedCopy& copy = *row->second;
            if (copy.size != photo.st_size || !sameMoment(copy.modifiedNs, nanosecondsOf(photo.st_mtim)))
                continue;
            if (copy.backup && !backupOn)
                continue;
            const int disk = copy.backup ? 1 : 0;
            const RecordedCopy*& kept = latest[disk];
            const bool newer = !kept || copy.copiedAt > kept->copiedAt;
            // The disk is asked just when the row could become the latest or could supply a hash
            // still lacking. With an unhashed copy from time 200 and a hashed one from time 100,
            // both there, the first is kept and the second sets hashedThere, so the photo counts
            // as hashed by its older copy.
            const bool there = (newer || (!copy.hash.empty() && !hashedThere[disk])) && stillThere(files, copy);
            if (newer && there)
                kept = &copy;
            else if (!gone && !copy.backup)
                gone = &copy;
            hashedThere[disk] = hashedThere[disk] || (there && !copy.hash.empty());
        }
        const RecordedCopy* main = latest[0];
        const RecordedCopy* backup = latest[1];
        // With backups off, backup rows were skipped above and a main copy is enough.
        if (main && (backup || !backupOn)) {
            found.copies[i] = *main;
            found.hashed[i] = hashedThere[0] && (!backupOn || hashedThere[1]);
        } else if (main || backup) {
            const RecordedCopy& has = main ? *main : *backup;
            found.oneCopyOnly[i] = OneCopyOnly{has, folderBelow(main ? chosen.main : chosen.backup, has.copyPath)};
        } else if (gone) {
            // The copies of a run share their folder: its disk is looked for once.
            const std::string folderOfCopy = parentFolder(gone->copyPath);
            auto known = away.find(folderOfCopy);
            if (known == away.end())
                known = away.emplace(folderOfCopy, awayDiskOf(files, gone->copyPath, roots)).first;
            // A missing copy whose disk is not away, deleted for instance, leaves the photo
            // without a result, as one not copied.
            if (known->second) {
                ++found.away;
                if (found.awayDisk.empty())
                    found.awayDisk = *known->second;
            }
        }
    }
    return found;
}

}  // namespace vellicot
