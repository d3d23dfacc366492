/*
 * Keeps one process-wide set of locale values, made from the defaults on first use and overwritten
 * in place, so a reference from values() sees later changes.
 */
#include "CurrentLocale.h"

#include "SystemLocale.h"

namespace vellicot {
namespace {

LocaleValues& inForce()
{
    static LocaleValues values = LocaleValues::defaults();
    return values;
}

}  // namespace

const LocaleValues& CurrentLocale::values()
{
    return inForce();
}

void CurrentLocale::reload()
{
    inForce() = buildLocaleValues(readLocaleItems(userLocaleName()));
}

void CurrentLocale::set(LocaleValues values)
{
    inForce() = std::move(values);
}

}  // namespace vellicot
