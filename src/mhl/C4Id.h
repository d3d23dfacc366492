#pragma once

#include <string>
#include <string_view>

namespace vellicot {

// The C4 id of some bytes, as ASC MHL chains name their manifests by it: the
// SHA-512 of the bytes as a base-58 number, padded with "1" to 88 digits, after "c4".
std::string c4IdOf(std::string_view bytes);

}  // namespace vellicot
