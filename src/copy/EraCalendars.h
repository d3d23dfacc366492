#pragma once

#include "LocaleValues.h"

namespace vellicot {

// The era texts of a language's alternative calendar, whatever calendar the user
// counts in: for Japanese the emperor eras (from Meiji on, from ICU), for
// Traditional Chinese (Taiwan) the Republic era, for Korean the Tangun era; none
// for other languages. "gg" asks for the era's name, "yy" for its year in two
// digits; a date before the calendar's first era has neither.
LocaleValues::EraText eraTextFor(int primaryLanguage, int subLanguage);

}  // namespace vellicot
