#include "SettingsLocation.h"

#include "Paths.h"

#include <unistd.h>

namespace vellicot {

std::string settingsPathFor(const std::string& executableFolder, const std::string& configFolder)
{
    const std::string beside = joinPath(executableFolder, settingsFileName);
    if (::access(beside.c_str(), F_OK) == 0 || ::access(executableFolder.c_str(), W_OK) == 0)
        return beside;
    return joinPath(configFolder, settingsFileName);
}

}  // namespace vellicot
