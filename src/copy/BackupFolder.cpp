#include "BackupFolder.h"

#include "FreeSpace.h"
#include "Paths.h"

namespace vellicot {

namespace {

std::string withoutTrailingSeparators(std::string path)
{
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
        return "バックアップ先のフォルダを選んでください。";
    if (backup == destination)
        return "コピー先と同じフォルダは、バックアップ先にできません。";
    if (!destination.empty() && isSameOrInside(destination, backup))
        return "コピー先フォルダの中は、バックアップ先にできません。";
    // A card read from a folder of the system disk has no volume of its own to keep out.
    if (!card.mountPoint.empty() && card.mountPoint != "/" && isSameOrInside(card.mountPoint, backup))
        return "メモリカードの中は、バックアップ先にできません。";
    return {};
}

std::vector<std::string> backupPlaceTexts(const std::string& folder, std::int64_t freeBytes)
{
    const std::string free = freeBytes < 0 ? std::string() : "空き " + readableSize(freeBytes);
    const std::string brief = free.empty() ? "" : "（" + free + "）";
    return {"バックアップ先：" + folder + brief, "バックアップ：" + folder + brief};
}

}  // namespace vellicot
