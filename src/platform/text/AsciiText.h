#pragma once

#include <string>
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

// %XX becomes the byte XX; a % not followed by two hex digits stays as it is.
inline std::string percentDecoded(std::string_view text)
{
    std::string bytes;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hexDigitValue(text[i + 1]) >= 0 && hexDigitValue(text[i + 2]) >= 0) {
            bytes += static_cast<char>(hexDigitValue(text[i + 1]) * 16 + hexDigitValue(text[i + 2]));
            i += 2;
        } else {
            bytes += text[i];
        }
    }
    return bytes;
}

// The text with its ASCII letters upper-cased, as a key that ignores their case.
inline std::string foldedAscii(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        c = foldAscii(c);
    return result;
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
