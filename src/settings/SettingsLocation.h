#pragma once

#include <string>
#include <string_view>

namespace vellicot {

inline constexpr const char* settingsFileName = "vellicot.ini";

// Whether a folder belongs to the system (/usr, /opt, /etc, /bin, /sbin, /lib...),
// where an installed program lives and no user's settings belong.
bool isSystemFolder(std::string_view folder);

// The settings file lives beside the executable when that folder already holds it
// or can be written (a portable install), unless the folder belongs to the system;
// else in the user's configuration folder.
std::string settingsPathFor(const std::string& executableFolder, const std::string& configFolder);

}  // namespace vellicot
