/*
 * Erases files from a card one by one, each after its copies have been proven again. Both entry
 * points hand a folder's names to eraseFromFolder(), which looks up the recorded copies, runs
 * proveCopies() on the open file and unlinks it, or notes in the outcome why it stays. syncCard()
 * follows once after the last folder, since an unlink may still be waiting in memory. The
 * remaining functions word the question asked before an erase and the result read from its
 * outcome.
 */
#include "ProvenErase.h"

#include "AsciiText.h"
#include "CardNews.h"
#include "DirectoryListing.h"
#include "EarlierCopies.h"
#include "FileDescriptor.h"
#include "InOutError.h"
#include "PhotoKinds.h"
#include "ProvenCopies.h"
#include "Wording.h"

#include <algorithm>
#include <fcntl.h>
#include <iterator>
#include <map>
#include <set>

namespace vellicot {
namespace {

// A name without its extension, in one letter case: a photo's and its thumbnail's.
std::string stemOf(const std::string& name)
{
    // Without a dot, rfind gives npos and the whole name is the stem. MVI_0001.MOV and
    // mvi_0001.thm share one.
    return foldedAscii(std::string_view(name).substr(0, name.rfind('.')));
}

// Erases the named files of a folder of the card, as eraseProvenFiles does, without
// the sync; each file left is named with before in front of its name.
void eraseFromFolder(FileSystem& files, Drives& drives, CopyRecord& record, const VolumeId& card,
                     const std::string& folder, const std::vector<std::string>& names, bool backupOn,
                     const std::string& before, EraseOutcome& outcome)
{
    const PhotoFolder photos = photoFolderOf(card, folder);
    const std::optional<std::vector<RecordedCopy>> recorded = record.copiesFrom(photos.card, photos.relative);
    // A photo copied more than once, or to two disks, has several rows under one path. When the
    // record cannot be used the map stays empty, and proveCopies() then refuses each file for want
    // of a row.
    std::multimap<std::string, RecordedCopy> byPath;
    for (const RecordedCopy& row : recorded.value_or(std::vector<RecordedCopy>()))
        byPath.emplace(row.path, row);
    // The files that go with a photo leave after it, and only with it: a video's
    // thumbnail stays while its video does.
    std::vector<std::string> ordered;
    std::copy_if(names.begin(), names.end(), std::back_inserter(ordered), [](const std::string& name) { return !isPhotoCompanion(name); });
    std::copy_if(names.begin(), names.end(), std::back_inserter(ordered), isPhotoCompanion);
    std::set<std::string> photosLeft;
    const FileDescriptor folderFd(files.openAt(AT_FDCWD, folder, O_RDONLY | O_DIRECTORY), files);
    for (const std::string& name : ordered) {
        // Notes a file as left. A photo's stem goes into photosLeft so that its companions, which
        // come later in the order, stay as well; a companion's own stem is not added, so one that
        // stays does not hold back the next.
        const auto leave = [&](const std::string& why) {
            outcome.left.emplace_back(before + name, why);
            if (!isPhotoCompanion(name))
                photosLeft.insert(stemOf(name));
        };
        if (!folderFd.valid() || !drives.isMounted(card)) {
            leave(translate("ProvenErase", "カードが見つかりません"));
            continue;
        }
        if (isPhotoCompanion(name) && photosLeft.count(stemOf(name)) > 0) {
            leave(translate("ProvenErase", "その写真がカードに残っています"));
            continue;
        }
        // The file proven is the one that goes: held open from the proof to the unlink.
        const FileDescriptor photo(files.openAt(folderFd.get(), name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK), files);
        struct stat held {};
        if (!photo.valid() || !files.status(photo.get(), held).ok() || !S_ISREG(held.st_mode)) {
            leave(translate("ProvenErase", "カードのファイルを読めません"));
            continue;
        }
        std::vector<RecordedCopy> rows;
        // Rows are keyed by the path below the mount point: IMG_1.JPG in DCIM/100TEST is looked up
        // as DCIM/100TEST/IMG_1.JPG, and in the card's root as IMG_1.JPG.
        const auto [first, last] = byPath.equal_range(photos.relative.empty() ? name : photos.relative + "/" + name);
        for (auto row = first; row != last; ++row)
            rows.push_back(row->second);
        const CopiesProof proof = proveCopies(files, card, held, rows, backupOn);
        if (!proof.proven()) {
            leave(unprovenText(proof));
            continue;
        }
        // Reading the copies back takes time, in which the card may be pulled or the name given to
        // another file. The unlink goes by name, so the name must still lead to the device and
        // inode that were proven; a symbolic link is not followed and so does not match.
        struct stat named {};
        if (!drives.isMounted(card) || !files.statusAt(folderFd.get(), name, named, AT_SYMLINK_NOFOLLOW).ok() ||
            named.st_dev != held.st_dev || named.st_ino != held.st_ino) {
            leave(translate("ProvenErase", "消去の途中でカードのファイルが変わりました"));
            continue;
        }
        const CallResult unlinked = files.unlinkAt(folderFd.get(), name);
        if (!unlinked.ok()) {
            leave(unlinked.error == EROFS ? translate("ProvenErase", "カードが書き込み禁止です")
                                           : translate("ProvenErase", "カードから消去できません"));
            continue;
        }
        ++outcome.erased;
    }
}

// Syncs the card's file system once something was erased from it.
void syncCard(FileSystem& files, const std::string& folder, EraseOutcome& outcome)
{
    if (outcome.erased == 0)
        return;
    // The erase's own descriptor is closed by now, so the folder is opened again; if that fails,
    // the open's error becomes syncError and the erase counts as uncertain.
    const CallResult opened = files.openAt(AT_FDCWD, folder, O_RDONLY | O_DIRECTORY);
    const FileDescriptor folderFd(opened, files);
    const CallResult synced = folderFd.valid() ? files.syncFileSystem(folderFd.get()) : opened;
    outcome.syncError = synced.ok() ? 0 : synced.error;
}

}  // namespace

EraseOutcome eraseProvenFiles(FileSystem& files, Drives& drives, CopyRecord& record, const VolumeId& card,
                              const std::string& folder, const std::vector<std::string>& names, bool backupOn)
{
    EraseOutcome outcome;
    eraseFromFolder(files, drives, record, card, folder, names, backupOn, {}, outcome);
    syncCard(files, folder, outcome);
    return outcome;
}

EraseOutcome eraseProvenPhotos(FileSystem& files, Drives& drives, CopyRecord& record, const VolumeId& card,
                               const std::string& shownFolder, bool backupOn)
{
    EraseOutcome outcome;
    const std::string dcim = dcimFolderOf(shownFolder, card.mountPoint);
    std::vector<std::string> folders;
    for (const CameraFolder& camera : cameraFoldersOf(card, dcim))
        folders.push_back(camera.path);
    if (dcim.empty())
        folders.push_back(shownFolder);
    for (const std::string& folder : folders) {
        const std::string below = photoFolderOf(card, folder).relative;
        std::vector<std::string> names;
        try {
            names = listFiles(folder, photoAndVideoMask());
        } catch (const InOutError&) {
            // An unreadable folder becomes one entry under its own path, and the other folders are
            // still worked through.
            outcome.left.emplace_back(below, translate("ProvenErase", "フォルダを読めません"));
            continue;
        }
        eraseFromFolder(files, drives, record, card, folder, names, backupOn, below.empty() ? below : below + "/",
                        outcome);
    }
    // One folder is enough to reach the card's whole file system, so one sync covers the erasures
    // in them all.
    if (!folders.empty())
        syncCard(files, folders.front(), outcome);
    return outcome;
}

std::string eraseQuestion(std::optional<int> copied)
{
    const std::string asked =
        copied ? translate("ProvenErase", "このカードの写真 %n個には検証済みのコピーがあります。カードから消去しますか？", nullptr,
                           *copied)
               : translate("ProvenErase", "このカードの写真のうち、検証済みのコピーがあるものをカードから消去しますか？");
    return asked + translate("ProvenErase", "\n消去する前に、コピーをディスクから読み直して確かめます。");
}

std::vector<DialogChoice> eraseChoices()
{
    return {{translate("ProvenErase", "消去しない(&N)"), mrNo}, {translate("ProvenErase", "消去する(&E)"), mrYes}};
}

std::vector<std::string> eraseResultTexts(const EraseOutcome& outcome)
{
    const int erased = static_cast<int>(outcome.erased);
    // A failed sync takes precedence over the counts: the texts then say nothing of the files
    // left, whose list eraseLeftDetail() still gives.
    if (outcome.syncError != 0)
        return {translate("ProvenErase", "カードへの書き込みを確認できません。消去した%n個がカードから消えたかどうかは確かではありません。",
                          nullptr, erased),
                translate("ProvenErase", "カードへの書き込みを確認できません。")};
    std::string full = translate("ProvenErase", "%n個をカードから消去しました。", nullptr, erased);
    std::string brief = translate("ProvenErase", "%n個消去しました。", nullptr, erased);
    if (!outcome.left.empty()) {
        const int left = static_cast<int>(outcome.left.size());
        // The reason given is the first file's alone; the brief text leaves it out.
        full += filled(translate("ProvenErase", "%n個は消去していません（%1）。", nullptr, left), {outcome.left.front().second});
        brief += translate("ProvenErase", "%n個は消去していません。", nullptr, left);
    }
    return {full, brief};
}

std::string eraseLeftDetail(const EraseOutcome& outcome)
{
    // The heading is put in while the text is still empty, so it comes once, and with no file left
    // the result is an empty string.
    std::string text;
    for (const auto& [name, why] : outcome.left)
        text += (text.empty() ? translate("ProvenErase", "消去していない写真：\n") : "\n") +
                filled(translate("ProvenErase", "%1（%2）"), {name, why});
    return text;
}

}  // namespace vellicot
