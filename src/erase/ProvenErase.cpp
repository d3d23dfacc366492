#include "ProvenErase.h"

#include "EarlierCopies.h"
#include "FileDescriptor.h"
#include "ProvenCopies.h"

#include <fcntl.h>
#include <map>

namespace vellicot {

EraseOutcome eraseProvenFiles(FileSystem& files, Drives& drives, CopyRecord& record, const VolumeId& card,
                              const std::string& folder, const std::vector<std::string>& names, bool backupOn)
{
    EraseOutcome outcome;
    const PhotoFolder photos = photoFolderOf(card, folder);
    const std::optional<std::vector<RecordedCopy>> recorded = record.copiesFrom(photos.card, photos.relative);
    std::multimap<std::string, RecordedCopy> byPath;
    for (const RecordedCopy& row : recorded.value_or(std::vector<RecordedCopy>()))
        byPath.emplace(row.path, row);
    const FileDescriptor folderFd(files.openAt(AT_FDCWD, folder, O_RDONLY | O_DIRECTORY), files);
    for (const std::string& name : names) {
        const auto leave = [&](const std::string& why) { outcome.left.emplace_back(name, why); };
        if (!folderFd.valid() || !drives.isMounted(card)) {
            leave("カードが見つかりません");
            continue;
        }
        // The file proven is the one that goes: held open from the proof to the unlink.
        const FileDescriptor photo(files.openAt(folderFd.get(), name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK), files);
        struct stat held {};
        if (!photo.valid() || !files.status(photo.get(), held).ok() || !S_ISREG(held.st_mode)) {
            leave("カードのファイルを読めません");
            continue;
        }
        std::vector<RecordedCopy> rows;
        const auto [first, last] = byPath.equal_range(photos.relative.empty() ? name : photos.relative + "/" + name);
        for (auto row = first; row != last; ++row)
            rows.push_back(row->second);
        const CopiesProof proof = proveCopies(files, card, held, rows, backupOn);
        if (!proof.proven()) {
            leave(unprovenText(proof));
            continue;
        }
        struct stat named {};
        if (!drives.isMounted(card) || !files.statusAt(folderFd.get(), name, named, AT_SYMLINK_NOFOLLOW).ok() ||
            named.st_dev != held.st_dev || named.st_ino != held.st_ino) {
            leave("消去の途中でカードのファイルが変わりました");
            continue;
        }
        const CallResult unlinked = files.unlinkAt(folderFd.get(), name);
        if (!unlinked.ok()) {
            leave(unlinked.error == EROFS ? "カードが書き込み禁止です" : "カードから消去できません");
            continue;
        }
        ++outcome.erased;
    }
    if (outcome.erased > 0) {
        const CallResult synced = files.syncFileSystem(folderFd.get());
        outcome.syncError = synced.ok() ? 0 : synced.error;
    }
    return outcome;
}

}  // namespace vellicot
