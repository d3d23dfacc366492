#pragma once

#include <string>

namespace vellicot {

class Dialogs;
class Drives;

// Makes sure the volume at root can be read. While it cannot, asks the user to
// insert the medium and retry; returns false only when the user gives up (Abort).
bool CheckDriveReady(Dialogs& dialogs, Drives& drives, const std::string& root);

}  // namespace vellicot
