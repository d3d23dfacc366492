/*
 * Builds the exception for a failed folder access, choosing its translated message from the errno
 * value and, for ENOENT, from whether the path's parent folder exists.
 */
#include "InOutError.h"

#include "Paths.h"
#include "Wording.h"

#include <cerrno>

namespace vellicot {

InOutError::InOutError(int errorNumber, const std::string& message)
    : std::runtime_error(message), errorNumber_(errorNumber)
{
}

InOutError InOutError::fromErrno(int errorNumber, const std::string& path)
{
    if (errorNumber == ENOENT) {
        // An empty path has no parent to check, so it counts as a missing file.
        if (path.empty() || isExistingFolder(parentFolder(path)))
            return InOutError(errorNumber, translate("InOutError", "ファイルが見つかりません"));
        return InOutError(errorNumber, translate("InOutError", "不正なファイル名です"));
    }
    return InOutError(errorNumber, filled(translate("InOutError", "I/O エラー (%1)"), {std::to_string(errorNumber)}));
}

}  // namespace vellicot
