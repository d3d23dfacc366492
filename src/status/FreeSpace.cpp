/*
 * Formats byte counts for display: the caption in whole units of 1024 with grouped digits, the
 * readable size in steps of 1000.
 */
#include "FreeSpace.h"
#include "Wording.h"

#include <cstdio>
#include <iterator>

namespace vellicot {

std::string GroupThousands(std::string text)
{
    const size_t dot = text.find('.');
    // Positions count from 1 here, as the insertion point p of the rule.
    long p = static_cast<long>(dot == std::string::npos ? text.size() + 1 : dot + 1) - 3;
    // Right to left, so positions still to come stay valid: "1234567" starts at p = 5, giving
    // "1234,567", then p = 2, giving "1,234,567".
    while (p > 1) {
        text.insert(static_cast<size_t>(p - 1), 1, ',');
        p -= 3;
    }
    return text;
}

std::string freeSpaceCaption(std::int64_t bytes)
{
    return filled(translate("FreeSpace", "ディスク空き：%1 KB."), {GroupThousands(std::to_string(bytes / 1024))});
}

std::string readableSize(std::int64_t bytes)
{
    const std::string units[] = {translate("FreeSpace", "バイト"), "KB", "MB", "GB", "TB"};
    double value = static_cast<double>(bytes);
    size_t unit = 0;
    while (value >= 1000 && unit + 1 < std::size(units)) {
        value /= 1000;
        ++unit;
    }
    char text[32];
    // One decimal below 100, none for plain bytes: 1500 gives "1.5 KB", 123456 "123 KB".
    std::snprintf(text, sizeof text, unit == 0 || value >= 100 ? "%.0f %s" : "%.1f %s", value, units[unit].c_str());
    return text;
}

}  // namespace vellicot
