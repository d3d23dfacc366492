/*
 * Builds the user's Japanese error text from an errno, probing the disk only for ENOENT.
 */
#include "InOutError.h"

#include "Paths.h"

#include <cerrno>

namespace vellicot {

InOutError::InOutError(int errorNumber, const std::string& message)
    : std::runtime_error(message), errorNumber_(errorNumber)
{
}

InOutError InOutError::fromErrno(int errorNumber, const std::string& path)
{
    if (errorNumber == ENOENT) {
        // An empty path has no parent worth probing, so it counts as not found.
        if (path.empty() || isExistingFolder(parentFolder(path)))
            return InOutError(errorNumber, "ファイルが見つかりません");
        return InOutError(errorNumber, "不正なファイル名です");
    }
    return InOutError(errorNumber, "I/O エラー (" + std::to_string(errorNumber) + ")");
}

}  // namespace vellicot
