/*
 * Puts the state of a backup folder into words for the user: the first objection that applies to a
 * chosen folder, and the line that tells where backups go.
 */
#include "BackupFolder.h"

#include "FreeSpace.h"
#include "Paths.h"
#include "Wording.h"

namespace vellicot {

namespace {

std::string withoutTrailingSeparators(std::string path)
{
    // The root keeps its only separator, so "/" does not become the empty path that counts as no
    // folder chosen; "/a//" becomes "/a" and compares equal to it.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

}  // namespace

std::string backupFolderProblem(const std::string& backupFolder, const std::string& destinationFolder,
                                const VolumeId& card)
{
    const std::string backup = withoutTrailingSeparators(backupFolder);
    const std::string destination = withoutTrailingSeparators(destinationFolder);
    if (backup.empty())
        return translate("BackupFolder", "バックアップ先のフォルダを選んでください。");
    if (backup == destination)
        return translate("BackupFolder", "コピー先と同じフォルダは、バックアップ先にできません。");
    // With no destination there is nothing to be inside of, so only the card is left to check.
    if (!destination.empty() && isSameOrInside(destination, backup))
        return translate("BackupFolder", "コピー先フォルダの中は、バックアップ先にできません。");
    // A card read from a folder of the system disk has no volume of its own to keep out.
    if (!card.mountPoint.empty() && card.mountPoint != "/" && isSameOrInside(card.mountPoint, backup))
        return translate("BackupFolder", "メモリカードの中は、バックアップ先にできません。");
    return {};
}

std::vector<std::string> backupPlaceTexts(const std::string& folder, std::int64_t freeBytes)
{
    // A size of 0 is still shown, as a full disk.
    const std::string free =
        freeBytes < 0 ? std::string() : filled(translate("BackupFolder", "（空き %1）"), {readableSize(freeBytes)});
    return {filled(translate("BackupFolder", "バックアップ先：%1"), {folder}) + free,
            filled(translate("BackupFolder", "バックアップ：%1"), {folder}) + free};
}

}  // namespace vellicot
