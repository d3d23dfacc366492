#pragma once

#include <string>

namespace vellicot {

inline constexpr const char* settingsFileName = "vellicot.ini";

// The settings file lives beside the executable when that folder already holds it
// or can be written (a portable install), else in the user's configuration folder.
std::string settingsPathFor(const std::string& executableFolder, const std::string& configFolder);

}  // namespace vellicot
