#pragma once

#include "LocaleValues.h"

#include <string>

namespace vellicot {

// Era years and names of the Japanese emperor-era calendar, from ICU, in the
// given language ("ja", "en", ...).
LocaleValues::EraText japaneseEraText(const std::string& language);

}  // namespace vellicot
