#pragma once

#include <string>
#include <string_view>

namespace vellicot {

// The extension of a path: from its last "." to the end, when that "." comes
// after the last "/" and ":"; else empty.
std::string ExtractFileExt(std::string_view path);

// Upper-cases the ASCII letters a to z only; every other byte stays.
std::string UpperCase(std::string text);

}  // namespace vellicot
