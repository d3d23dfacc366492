/*
 * Holds a run back while its destination's disk is away: after each retry the folder is checked
 * afresh, and any answer but retry ends the wait.
 */
#include "DestinationReadiness.h"

#include "AwayDisks.h"
#include "Dialogs.h"
#include "FileSystem.h"
#include "Wording.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace vellicot {

bool WaitForDestinationDisk(Dialogs& dialogs, FileSystem& files, const std::string& folder, const std::string& disk)
{
    for (;;) {
        const int answer = dialogs.messageDlg(destinationAwayText(disk) +
                                                  translate("DestinationReadiness", "。\nディスクを接続して［再試行］を押してください。"),
                                              DialogType::Warning, mbAbort | mbRetry);
        if (answer != mrRetry)
            return false;
        struct stat info {};
        // A directory at the path is not enough: the mount point's own folder can exist without
        // its disk, so the disk is ruled out as away first.
        if (!awayDiskOfFolder(files, folder) && files.statusAt(AT_FDCWD, folder, info, 0).ok() && S_ISDIR(info.st_mode))
            return true;
    }
}

std::string destinationAwayText(const std::string& disk)
{
    return filled(translate("DestinationReadiness", "コピー先のディスク「%1」が接続されていません"), {disk});
}

}  // namespace vellicot
