#pragma once

#include <string>
#include <string_view>

namespace vellicot {

// The folder a card opens at, handed its root or its DCIM folder: the last
// sub-folder of DCIM in name order that holds a file the mask lists (cameras number
// them upward, so the last holds the newest photos), else DCIM, else the folder itself.
std::string cardPhotoFolder(const std::string& folder, std::string_view mask);

// The folder a camera or phone on a cable opens at: a device keeps a DCIM folder
// in each of its storages (a camera's card slots, a phone's internal storage), so
// DCIM is looked for in the folder and, where it has none, one level down. Of the
// storages' newest folders with photos the one last in name order is opened,
// the first storage's on a tie; else the first DCIM, else the folder itself.
std::string devicePhotoFolder(const std::string& folder, std::string_view mask);

}  // namespace vellicot
