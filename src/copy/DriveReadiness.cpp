/*
 * Asks the drive again after every answer but Abort, so any other way out of the dialog counts as
 * a retry.
 */
#include "DriveReadiness.h"

#include "Dialogs.h"
#include "Drives.h"

namespace vellicot {

bool CheckDriveReady(Dialogs& dialogs, Drives& drives, const std::string& root)
{
    while (!drives.answers(root)) {
        const int answer = dialogs.messageDlg(
            "メディアがセットされていないか、ドライブの準備ができていません。\n"
            "メディアをセットして「再試行」ボタンを押して下さい。",
            DialogType::Warning, mbAbort | mbRetry);
        if (answer == mrAbort)
            return false;
    }
    return true;
}

}  // namespace vellicot
