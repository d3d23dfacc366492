#include "DriveReadiness.h"

#include "Dialogs.h"
#include "Volumes.h"

namespace vellicot {

bool CheckDriveReady(const std::string& root)
{
    while (!volumeAnswers(root)) {
        const int answer = Dialogs::current().messageDlg(
            "メディアがセットされていないか、ドライブの準備ができていません。\n"
            "メディアをセットして「再試行」ボタンを押して下さい。",
            DialogType::Warning, mbAbort | mbRetry);
        if (answer == mrAbort)
            return false;
    }
    return true;
}

}  // namespace vellicot
