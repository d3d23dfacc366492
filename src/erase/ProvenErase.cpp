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

std::string eraseQuestion(bool backupOn)
{
    return std::string("このフォルダの写真のうち、検証済みのコピーが") + (backupOn ? "両方のディスクに" : "") +
           "あるものをカードから消去しますか？\n消去する前に、コピーをディスクから読み直して確かめます。";
}

const std::vector<DialogChoice>& eraseChoices()
{
    static const std::vector<DialogChoice> choices = {{"消去しない(&N)", mrNo}, {"消去する(&E)", mrYes}};
    return choices;
}

std::vector<std::string> eraseResultTexts(const EraseOutcome& outcome)
{
    const std::string erased = std::to_string(outcome.erased) + "個";
    if (outcome.syncError != 0)
        return {"カードへの書き込みを確認できません。消去した" + erased + "がカードから消えたかどうかは確かではありません。",
                "カードへの書き込みを確認できません。"};
    std::string full = erased + "をカードから消去しました。";
    std::string brief = erased + "消去しました。";
    if (!outcome.left.empty()) {
        const std::string left = std::to_string(outcome.left.size()) + "個";
        full += left + "は消去していません（" + outcome.left.front().second + "）。";
        brief += left + "は消去していません。";
    }
    return {full, brief};
}

std::string eraseLeftDetail(const EraseOutcome& outcome)
{
    std::string text;
    for (const auto& [name, why] : outcome.left)
        text += (text.empty() ? "消去していない写真：\n" : "\n") + name + "（" + why + "）";
    return text;
}

}  // namespace vellicot
