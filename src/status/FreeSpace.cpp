#include "FreeSpace.h"

namespace vellicot {

std::string GroupThousands(std::string text)
{
    const size_t dot = text.find('.');
    // Positions count from 1 here, as the insertion point p of the rule.
    long p = static_cast<long>(dot == std::string::npos ? text.size() + 1 : dot + 1) - 3;
    while (p > 1) {
        text.insert(static_cast<size_t>(p - 1), 1, ',');
        p -= 3;
    }
    return text;
}

std::string freeSpaceCaption(std::int64_t bytes)
{
    return "ディスク空き：" + GroupThousands(std::to_string(bytes / 1024)) + " KB.";
}

}  // namespace vellicot
