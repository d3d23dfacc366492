/*
 * Turns locale items, each possibly absent, into a complete LocaleValues. buildLocaleValues fills
 * gaps with English text, passes the date patterns it was given through adjustDatePatternForEra
 * and has buildTimePatterns compose the time patterns from three numbers. The defaults take the
 * same path with an empty LocaleItems, so they cannot drift from the fallbacks used for a partly
 * readable locale. Nothing is kept between calls.
 */
#include "LocaleValues.h"

#include "AsciiText.h"

namespace vellicot {
namespace {

constexpr std::array<const char*, 12> shortMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<const char*, 12> longMonths = {"January", "February", "March",     "April",
                                                    "May",     "June",     "July",      "August",
                                                    "September", "October", "November", "December"};
constexpr std::array<const char*, 7> shortDays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<const char*, 7> longDays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                 "Thursday", "Friday", "Saturday"};

// A separator is one byte; a longer one cannot be held and takes the default.
char separatorOr(const std::optional<std::string>& item, char fallback)
{
    return item && item->size() == 1 ? item->front() : fallback;
}

// Names take their defaults when unreadable or empty.
template <size_t N>
std::array<std::string, N> namesOr(const std::array<std::optional<std::string>, N>& items,
                                   const std::array<const char*, N>& fallback)
{
    std::array<std::string, N> names;
    // Each name falls back by itself: a locale that lacks only its third short month gets "Mar"
    // there and keeps its other eleven names.
    for (size_t i = 0; i < N; ++i)
        names[i] = items[i] && !items[i]->empty() ? *items[i] : fallback[i];
    return names;
}

}  // namespace

LocaleValues LocaleValues::defaults()
{
    return buildLocaleValues(LocaleItems{});
}

std::pair<std::string, std::string> buildTimePatterns(int timeFormat, int hourLeadingZero, int markerBeforeHour)
{
    const std::string hour = hourLeadingZero != 0 ? "hh" : "h";
    std::string front, back;
    // The marker's place counts only on the 12-hour clock: (0, 1, 1) gives "AMPM hh:mm" and "AMPM
    // hh:mm:ss", while (1, 0, 1) gives plain "h:mm" and "h:mm:ss".
    if (timeFormat == 0) {
        if (markerBeforeHour != 0)
            front = "AMPM ";
        else
            back = " AMPM";
    }
    return {front + hour + ":mm" + back, front + hour + ":mm:ss" + back};
}

std::string adjustDatePatternForEra(std::string_view pattern, int calendarType, int primaryLanguage,
                                    const CodePage& codePage)
{
    std::string out;
    if (calendarType >= 3 && calendarType <= 5) {
        // Longer runs are tried before shorter ones, since "YYYY" also begins with "YY". So
        // "ggyy/m/d" becomes "gggee/m/d", and "yyyy" becomes "eeee" rather than two separate
        // pairs.
        for (size_t pos = 0; pos < pattern.size();) {
            const size_t length = codePage.characterLength(pattern, pos);
            // A multi-byte character is copied whole, so that a trail byte equal to an ASCII
            // letter is not taken for a field.
            if (length > 1) {
                out.append(pattern.substr(pos, length));
                pos += length;
            } else if (startsWithFolded(pattern, pos, "GG")) {
                out += "ggg";
                pos += 2;
            } else if (startsWithFolded(pattern, pos, "YYYY")) {
                out += "eeee";
                pos += 4;
            } else if (startsWithFolded(pattern, pos, "YY")) {
                out += "ee";
                pos += 2;
            } else if (foldAscii(pattern[pos]) == 'Y') {
                out += "e";
                pos += 1;
            } else {
                out += pattern[pos++];
            }
        }
        return out;
    }
    // With other calendar types these three languages lose their era letters: "ggyyyy/m/d" becomes
    // "yyyy/m/d". The remaining languages keep the pattern as it is.
    if (primaryLanguage == languageChinese || primaryLanguage == languageJapanese ||
        primaryLanguage == languageKorean) {
        for (char c : pattern) {
            if (c != 'g' && c != 'G')
                out += c;
        }
        return out;
    }
    return std::string(pattern);
}

LocaleValues buildLocaleValues(const LocaleItems& items)
{
    LocaleValues values;
    values.dateSeparator = separatorOr(items.dateSeparator, '/');
    values.timeSeparator = separatorOr(items.timeSeparator, ':');
    // An unknown language leaves both default numbers in place, so the pair stays matched. This
    // must come before the date patterns are built, because datePattern reads
    // values.primaryLanguage at the time it is called.
    if (items.primaryLanguage != 0) {
        values.primaryLanguage = items.primaryLanguage;
        values.subLanguage = items.subLanguage;
    }
    // An unread calendar type becomes 1, outside the range 3 to 5, so no year field is rewritten.
    const int calendarType = items.calendarType.value_or(1);
    const auto datePattern = [&](const std::optional<std::string>& item, const char* fallback) {
        // Only an absent item takes the fallback, which needs no adjusting; an item that was read
        // as an empty string stays empty.
        return item ? adjustDatePatternForEra(*item, calendarType, values.primaryLanguage, values.codePage)
                    : std::string(fallback);
    };
    values.shortDatePattern = datePattern(items.shortDate, "m/d/yy");
    values.longDatePattern = datePattern(items.longDate, "mmmm d, yyyy");
    values.amText = items.amText.value_or("am");
    values.pmText = items.pmText.value_or("pm");
    std::tie(values.shortTimePattern, values.longTimePattern) = buildTimePatterns(
        items.timeFormat.value_or(0), items.hourLeadingZero.value_or(0), items.markerBeforeHour.value_or(0));
    values.shortMonthNames = namesOr(items.shortMonthNames, shortMonths);
    values.longMonthNames = namesOr(items.longMonthNames, longMonths);
    values.shortDayNames = namesOr(items.shortDayNames, shortDays);
    values.longDayNames = namesOr(items.longDayNames, longDays);
    values.eraText = items.eraText;
    return values;
}

}  // namespace vellicot
