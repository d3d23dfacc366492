/*
 * Keeps one map from volume root to folder for the whole process; a later remember() replaces the
 * earlier folder.
 */
#include "DriveFolders.h"

#include <map>

namespace vellicot {
namespace {

std::map<std::string, std::string>& folders()
{
    static std::map<std::string, std::string> map;
    return map;
}

}  // namespace

void DriveFolders::remember(const std::string& driveRoot, const std::string& folder)
{
    folders()[driveRoot] = folder;
}

std::string DriveFolders::folderOf(const std::string& driveRoot)
{
    // Looked up with find, as [] would add an empty folder.
    const auto found = folders().find(driveRoot);
    return found == folders().end() ? driveRoot : found->second;
}

}  // namespace vellicot
