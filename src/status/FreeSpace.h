#pragma once

#include <cstdint>
#include <string>

namespace vellicot {

// Inserts commas between groups of three digits, counting from the first "." (or
// the end) leftwards, never before the first character.
std::string GroupThousands(std::string text);

// The free-space label for a byte count: whole kilobytes of 1024 bytes, truncated
// toward zero, so that a failed query (-1) reads 0.
std::string freeSpaceCaption(std::int64_t bytes);

// A size as a user reads it, in the unit of 1000 that gives at least one whole
// digit: "1.5 MB", "820 GB".
std::string readableSize(std::int64_t bytes);

}  // namespace vellicot
