#pragma once

#include <string_view>

namespace vellicot {

// Upper-cases the ASCII letters a to z only.
constexpr char foldAscii(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// The value of a hexadecimal digit; -1 for any other character.
constexpr int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Whether two texts are the same, ASCII letters compared without regard to case.
inline bool equalsFolded(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (foldAscii(a[i]) != foldAscii(b[i]))
            return false;
    }
    return true;
}

// Whether text holds upper at pos, ASCII letters compared without regard to case.
inline bool startsWithFolded(std::string_view text, size_t pos, std::string_view upper)
{
    if (text.size() - pos < upper.size())
        return false;
    for (size_t i = 0; i < upper.size(); ++i) {
        if (foldAscii(text[pos + i]) != upper[i])
            return false;
    }
    return true;
}

}  // namespace vellicot
