#pragma once

#include <string>

namespace vellicot {

// A text of the settings file (a folder, the folder-name pattern) as the window
// takes it: its bytes when they are UTF-8, else read as Shift-JIS (code page 932),
// as a Japanese Windows program wrote it.
std::string settingText(const std::string& bytes);

// What goes back into the file for a text that was read as `read` and stands as
// `shown` at shutdown: the bytes read, untouched, while the user left the text as
// it showed; else the text as it stands now, in UTF-8.
std::string settingBytes(const std::string& read, const std::string& shown);

}  // namespace vellicot
