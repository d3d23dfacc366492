/*
 * Turns the text of an integer setting into a 32-bit int. It settles prefix and sign first, then
 * adds up the digits in 64 bits, and any unusable text ends in the caller's fallback.
 */
#include "IniInteger.h"

#include <cstdint>
#include <string>

namespace vellicot {
namespace {

int digitValue(char c, int base)
{
    int value = -1;
    if (c >= '0' && c <= '9')
        value = c - '0';
    else if (c >= 'a' && c <= 'f')
        value = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        value = c - 'A' + 10;
    return value < base ? value : -1;
}

}  // namespace

int parseIniInteger(std::string_view text, int fallback)
{
    std::string buffer;
    // "0x" on its own stays decimal and fails at the x. A sign is not looked for before 0x, so
    // "-0x1F" gives fallback while "-$1F" gives -31.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        buffer = "$" + std::string(text.substr(2));
        text = buffer;
    }
    size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        negative = text[pos++] == '-';
    int base = 10;
    if (pos < text.size() && text[pos] == '$') {
        base = 16;
        ++pos;
    }
    if (pos == text.size())
        return fallback;

    // Hexadecimal covers the full 32 bits and wraps, so $FFFFFFFF is -1.
    const std::uint64_t limit = base == 16 ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    std::uint64_t magnitude = 0;
    for (; pos < text.size(); ++pos) {
        const int digit = digitValue(text[pos], base);
        if (digit < 0)
            return fallback;
        magnitude = magnitude * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
        // Checked after each digit, so the 64-bit magnitude cannot overflow however long the text
        // is.
        if (magnitude > limit)
            return fallback;
    }
    // Negating unsigned keeps "-2147483648" defined: 0x80000000 stays the same bits and becomes
    // the lowest int.
    const auto bits = static_cast<std::uint32_t>(negative ? 0u - magnitude : magnitude);
    return static_cast<int>(bits);
}

}  // namespace vellicot
