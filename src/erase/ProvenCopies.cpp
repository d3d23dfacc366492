/*
 * Proves, just before an erase, that a card's photo still has its copies, by reading them back
 * instead of relying on the record. proveCopies() first keeps the rows that match the photo's
 * present size and time, then has proveCopy() test them disk by disk until one holds. A failure
 * travels back as a CopiesProof with its reason and, where a copy failed, its path, which
 * unprovenText() turns into the window's wording.
 */
#include "ProvenCopies.h"

#include "EarlierCopies.h"
#include "FileCopy.h"
#include "FileDescriptor.h"
#include "Wording.h"

#include <algorithm>
#include <fcntl.h>

namespace vellicot {
namespace {

// The copy proven from its disk now, or why it is not.
CopiesProof proveCopy(FileSystem& files, const RecordedCopy& row, dev_t cardDevice)
{
    if (row.hash.empty())
        return {Unproven::NotHashed, row.copyPath};
    // O_NONBLOCK keeps the open from hanging on a FIFO, which the regular-file test then turns
    // away; O_NOFOLLOW makes a symbolic link count as missing.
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
        // sameMoment() lets the times differ by whole hours up to 24; the size must match exactly.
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
        // NoCopy here also means that no row has failed yet: proveCopy() does not return it, so
        // the first failure, the latest copy's, is the one reported. With a changed copy from
        // today and a missing one from yesterday, the answer is CopyChanged and today's path; with
        // no row for the disk, NoCopy and no path.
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
        return translate("ProvenCopies", "カードを見分けられません");
    case Unproven::PhotoChanged:
        return translate("ProvenCopies", "コピーした後で写真が変わっています");
    case Unproven::NoCopy:
        return translate("ProvenCopies", "コピーがありません");
    case Unproven::NotHashed:
        return translate("ProvenCopies", "コピーが検証されていません");
    case Unproven::CopyOnCard:
        return filled(translate("ProvenCopies", "コピーがカードの中にあります：%1"), {proof.copyPath});
    case Unproven::CopyMissing:
        return filled(translate("ProvenCopies", "コピーが見つかりません：%1"), {proof.copyPath});
    case Unproven::CopyChanged:
        return filled(translate("ProvenCopies", "コピーが変わっています：%1"), {proof.copyPath});
    case Unproven::CopyUnreadable:
        return filled(translate("ProvenCopies", "コピーを読み込めません：%1"), {proof.copyPath});
    }
    return {};
}

}  // namespace vellicot
