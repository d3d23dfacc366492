#pragma once

#include <string>
#include <string_view>

namespace vellicot {

// The folder a card opens at: the last sub-folder of its DCIM folder in name order
// that holds a file the mask lists (cameras number them upward, so the last holds
// the newest photos), else DCIM, else the folder itself.
std::string cardPhotoFolder(const std::string& folder, std::string_view mask);

}  // namespace vellicot
