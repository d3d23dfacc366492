#include "ProvenCopies.h"

#include "EarlierCopies.h"
#include "FileCopy.h"
#include "FileDescriptor.h"

#include <algorithm>
#include <fcntl.h>

namespace vellicot {
namespace {

// The copy proven from its disk now, or why it is not.
CopiesProof proveCopy(FileSystem& files, const RecordedCopy& row, dev_t cardDevice)
{
    if (row.hash.empty())
        return {Unproven::NotHashed, row.copyPath};
    const FileDescriptor copy(files.openAt(AT_FDCWD, row.copyPath, O_RDONLY | O_NOFOLLOW | O_NONBLOCK), files);
    struct stat info {};
    if (!copy.valid() || !files.status(copy.get(), info).ok() || !S_ISREG(info.st_mode))
        return {Unproven::CopyMissing, row.copyPath};
    // The photo itself, or a copy beside it, is no copy of it.
    if (info.st_dev == cardDevice)
        return {Unproven::CopyOnCard, row.copyPath};
    off_t size = 0;
    ContentHash::Value hash;
    if (!hashFromDisk(files, copy.get(), &size, &hash).ok())
        return {Unproven::CopyUnreadable, row.copyPath};
    if (size != row.size || hash.hex() != row.hash)
        return {Unproven::CopyChanged, row.copyPath};
    return {};
}

}  // namespace

CopiesProof proveCopies(FileSystem& files, const VolumeId& card, const struct stat& photo,
                        const std::vector<RecordedCopy>& rows, bool backupOn)
{
    if (card.serial.empty())
        return {Unproven::CardUnknown, {}};
    if (rows.empty())
        return {Unproven::NoCopy, {}};
    std::vector<const RecordedCopy*> same;
    for (const RecordedCopy& row : rows) {
        if (row.size == photo.st_size && sameMoment(row.modifiedNs, nanosecondsOf(photo.st_mtim)))
            same.push_back(&row);
    }
    if (same.empty())
        return {Unproven::PhotoChanged, {}};
    // The latest first: each disk needs one copy that proves itself now.
    std::sort(same.begin(), same.end(), [](const RecordedCopy* a, const RecordedCopy* b) { return a->copiedAt > b->copiedAt; });
    for (const bool backup : {false, true}) {
        if (backup && !backupOn)
            continue;
        CopiesProof first{Unproven::NoCopy, {}};
        bool proven = false;
        for (const RecordedCopy* row : same) {
            if (row->backup != backup)
                continue;
            const CopiesProof proof = proveCopy(files, *row, photo.st_dev);
            proven = proof.proven();
            if (proven)
                break;
            if (first.why == Unproven::NoCopy)
                first = proof;
        }
        if (!proven)
            return first;
    }
    return {};
}

std::string unprovenText(const CopiesProof& proof)
{
    switch (proof.why) {
    case Unproven::None:
        return {};
    case Unproven::CardUnknown:
        return "カードを見分けられません";
    case Unproven::PhotoChanged:
        return "コピーした後で写真が変わっています";
    case Unproven::NoCopy:
        return "コピーがありません";
    case Unproven::NotHashed:
        return "コピーが検証されていません";
    case Unproven::CopyOnCard:
        return "コピーがカードの中にあります：" + proof.copyPath;
    case Unproven::CopyMissing:
        return "コピーが見つかりません：" + proof.copyPath;
    case Unproven::CopyChanged:
        return "コピーが変わっています：" + proof.copyPath;
    case Unproven::CopyUnreadable:
        return "コピーを読み込めません：" + proof.copyPath;
    }
    return {};
}

}  // namespace vellicot
