/*
 * Loops between asking the volume and asking the user until the volume answers yes or the user
 * aborts. A root that is not listed goes straight to the insert-medium message without being
 * asked.
 */
#include "DriveReadiness.h"

#include "Dialogs.h"
#include "Drives.h"
#include "SlowCall.h"
#include "Wording.h"

#include <memory>

namespace vellicot {

bool CheckDriveReady(Dialogs& dialogs, Drives& drives, const std::string& root,
                     const std::function<void()>& meanwhile)
{
    // Lives outside the loop so that a retry after a timeout finds the pending call and waits on
    // it again, rather than starting a second one.
    std::unique_ptr<SlowCall<bool>> asked;
    for (;;) {
        if (drives.listed(root)) {
            if (!asked)
                asked = std::make_unique<SlowCall<bool>>([&drives, root] { return drives.folderAnswers(root); });
            const std::optional<bool> answer =
                asked->waitFor(answerDeadline, meanwhile);
            if (answer && *answer)
                return true;
            if (!answer) {
                // Asked again at a retry, the late answer is the one waited for.
                if (dialogs.messageDlg(filled(translate("DriveReadiness", "%1 が応答しません。\n"
                                                                          "カメラやディスクを確かめて「再試行」ボタンを押して下さい。"),
                                              {root}),
                                       DialogType::Warning, mbAbort | mbRetry) == mrAbort)
                    return false;
                continue;
            }
            // The volume did answer, but with false. That result is spent, so the next retry must
            // start a new call.
            asked.reset();
        }
        const int answer = dialogs.messageDlg(
            translate("DriveReadiness", "メディアがセットされていないか、ドライブの準備ができていません。\n"
                                        "メディアをセットして「再試行」ボタンを押して下さい。"),
            DialogType::Warning, mbAbort | mbRetry);
        if (answer == mrAbort)
            return false;
    }
}

}  // namespace vellicot
