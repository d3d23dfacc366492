#pragma once

#include <string_view>

namespace vellicot {

// Matches a file name against a mask such as "*.jpg" with "*" and "?" wildcards,
// ASCII letters compared without regard to case. "*.*" matches every name, with
// or without a dot, as users of such masks expect. A mask may list several,
// separated by ";" ("*.jpg;*.cr3"): a name matches when it matches one of them.
bool matchesMask(std::string_view name, std::string_view mask);

}  // namespace vellicot
