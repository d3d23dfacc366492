#pragma once

#include <string>
#include <string_view>

namespace vellicot {

inline constexpr const char* settingsFileName = "vellicot.ini";

// Whether a folder belongs to the system (/usr, /opt, /etc, /bin, /sbin, /lib...),
// where an installed program lives and no user's settings belong.
bool isSystemFolder(std::string_view folder);

// The settings file lives beside the executable when that folder already holds it
// (a portable install is the user's choice: an empty vellicot.ini put there), unless
// the folder belongs to the system; else in the user's configuration folder. A
// program started in a writable build folder keeps its settings, and its record of
// copies, with the user's.
std::string settingsPathFor(const std::string& executableFolder, const std::string& configFolder);

inline constexpr const char* recordFileName = "copies.sqlite";

// The record of copies lives beside a settings file that lives beside the program
// (a portable install), else in the user's data folder (~/.local/share/vellicot).
std::string recordPathFor(const std::string& executableFolder, const std::string& configFolder,
                          const std::string& dataFolder);

}  // namespace vellicot
