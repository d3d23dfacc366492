#pragma once

#include <string>

namespace vellicot {

class Dialogs;
class FileSystem;

// Waits for the disk of a destination folder that is not connected (see
// awayDiskOf): asks the user to connect it and retry, until the folder is there on
// its disk (true) or the user gives up (false). Nothing is ever copied meanwhile
// into the folder its disk was mounted on.
bool WaitForDestinationDisk(Dialogs& dialogs, FileSystem& files, const std::string& folder, const std::string& disk);

// What the status line says meanwhile.
std::string destinationAwayText(const std::string& disk);

}  // namespace vellicot
