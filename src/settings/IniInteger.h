#pragma once

#include <string_view>

namespace vellicot {

// Reads an integer setting: "0x1F" (longer than two characters) and "$1F" are
// hexadecimal, anything else decimal with an optional sign. Text that is no
// number, or a number outside 32 bits, gives fallback.
int parseIniInteger(std::string_view text, int fallback);

}  // namespace vellicot
