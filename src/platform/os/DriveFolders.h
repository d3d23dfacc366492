#pragma once

#include <string>

namespace vellicot {

// The folder last shown on each volume in this run, so that choosing a volume
// again returns to where the user was, as a drive keeps its current folder.
class DriveFolders {
public:
    static void remember(const std::string& driveRoot, const std::string& folder);
    // The remembered folder of driveRoot, or driveRoot itself when there is none.
    static std::string folderOf(const std::string& driveRoot);
};

}  // namespace vellicot
