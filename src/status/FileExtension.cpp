#include "FileExtension.h"

#include "AsciiText.h"

namespace vellicot {

std::string ExtractFileExt(std::string_view path)
{
    // "/" and ":" never occur inside a multi-byte UTF-8 character, so a byte
    // search takes every character whole.
    const size_t last = path.find_last_of("./:");
    if (last == std::string_view::npos || path[last] != '.')
        return {};
    return std::string(path.substr(last));
}

std::string UpperCase(std::string text)
{
    for (char& c : text)
        c = foldAscii(c);
    return text;
}

}  // namespace vellicot
