#pragma once

#include <string>

namespace vellicot {

// Makes sure the volume at root can be read. While it cannot, asks the user to
// insert the medium and retry; returns false only when the user gives up (Abort).
bool CheckDriveReady(const std::string& root);

}  // namespace vellicot
