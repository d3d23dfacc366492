/*
 * Chooses where the settings and the record of copies live. The record's place is derived from the
 * settings path, so the two cannot disagree about a portable install.
 */
#include "SettingsLocation.h"

#include "Paths.h"

#include <algorithm>
#include <array>
#include <unistd.h>

namespace vellicot {

bool isSystemFolder(std::string_view folder)
{
    constexpr std::array<std::string_view, 11> systemFolders = {
        "/usr", "/opt", "/etc", "/bin", "/sbin", "/lib", "/lib32", "/lib64", "/libx32", "/boot", "/snap",
    };
    return std::any_of(systemFolders.begin(), systemFolders.end(),
                       [folder](std::string_view system) { return isSameOrInside(system, folder); });
}

std::string settingsPathFor(const std::string& executableFolder, const std::string& configFolder)
{
    const std::string beside = joinPath(executableFolder, settingsFileName);
    // Only existence is tested, so an empty file is enough; the answer can change between calls
    // once one appears.
    if (!executableFolder.empty() && !isSystemFolder(executableFolder) && ::access(beside.c_str(), F_OK) == 0)
        return beside;
    return joinPath(configFolder, settingsFileName);
}

std::string recordPathFor(const std::string& executableFolder, const std::string& configFolder,
                          const std::string& dataFolder)
{
    const std::string settings = settingsPathFor(executableFolder, configFolder);
    // Portable is read off the result: the settings path's parent is the program's folder. An
    // empty program folder never counts.
    const bool portable = !executableFolder.empty() && parentFolder(settings) == executableFolder;
    return joinPath(portable ? executableFolder : dataFolder, recordFileName);
}

}  // namespace vellicot
