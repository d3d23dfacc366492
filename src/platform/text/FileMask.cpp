/*
 * Splits the mask at each ";" and tries the parts in turn until one matches the whole name.
 * Comparison goes byte by byte, so a "?" takes one byte, not a whole multi-byte character.
 */
#include "FileMask.h"

#include "AsciiText.h"

namespace vellicot {

namespace {

bool matchesOne(std::string_view name, std::string_view mask)
{
    if (mask == "*.*" || mask == "*")
        return true;
    // Iterative wildcard match with one backtrack point: linear in practice.
    size_t n = 0, m = 0, starMask = std::string_view::npos, starName = 0;
    while (n < name.size()) {
        if (m < mask.size() && mask[m] == '*') {
            starMask = m++;
            starName = n;
        } else if (m < mask.size() && (mask[m] == '?' || foldAscii(mask[m]) == foldAscii(name[n]))) {
            ++m;
            ++n;
        } else if (starMask != std::string_view::npos) {
            // The last star takes one more byte of the name and the mask after it starts over:
            // with "a.b.jpg" and "*.jpg" the first dot fails at "b", and the second one leads to
            // the match.
            m = starMask + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == '*')
        ++m;
    return m == mask.size();
}

}  // namespace

bool matchesMask(std::string_view name, std::string_view mask)
{
    for (;;) {
        const size_t end = mask.find(';');
        if (matchesOne(name, mask.substr(0, end)))
            return true;
        if (end == std::string_view::npos)
            return false;
        mask.remove_prefix(end + 1);
    }
}

}  // namespace vellicot
