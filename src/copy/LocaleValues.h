#pragma once

#include "CodePage.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vellicot {

struct Moment;

// The locale values that date-time patterns draw on.
struct LocaleValues {
    // Era-calendar text for a moment and a picture: "yy" or "yyyy" for the era
    // year, "gg" for the era name; empty where no era calendar applies.
    using EraText = std::function<std::string(const Moment&, std::string_view picture)>;

    char dateSeparator = '/';
    char timeSeparator = ':';
    std::string shortDatePattern = "m/d/yy";
    std::string longDatePattern = "mmmm d, yyyy";
    std::string amText = "am";
    std::string pmText = "pm";
    std::string shortTimePattern = "h:mm AMPM";
    std::string longTimePattern = "h:mm:ss AMPM";
    std::array<std::string, 12> shortMonthNames;
    std::array<std::string, 12> longMonthNames;
    std::array<std::string, 7> shortDayNames;  // Sunday first
    std::array<std::string, 7> longDayNames;   // Sunday first
    int primaryLanguage = 9;  // English
    int subLanguage = 1;      // United States
    CodePage codePage = CodePage::utf8();
    EraText eraText;

    static LocaleValues defaults();
};

// Windows language numbers that the patterns care about.
inline constexpr int languageChinese = 4;
inline constexpr int languageEnglish = 9;
inline constexpr int languageJapanese = 17;
inline constexpr int languageKorean = 18;

// What the system's locale gives, item by item; an empty optional is an item that
// could not be read.
struct LocaleItems {
    std::optional<std::string> dateSeparator;
    std::optional<std::string> timeSeparator;
    std::optional<std::string> shortDate;
    std::optional<std::string> longDate;
    std::optional<std::string> amText;
    std::optional<std::string> pmText;
    std::optional<int> timeFormat;          // 0: 12-hour clock
    std::optional<int> hourLeadingZero;     // non-zero: "hh"
    std::optional<int> markerBeforeHour;    // non-zero: "AMPM " in front
    std::optional<int> calendarType;        // 3, 4, 5: era calendars
    std::array<std::optional<std::string>, 12> shortMonthNames;
    std::array<std::optional<std::string>, 12> longMonthNames;
    std::array<std::optional<std::string>, 7> shortDayNames;
    std::array<std::optional<std::string>, 7> longDayNames;
    int primaryLanguage = 0;  // 0: unknown, the default language applies
    int subLanguage = 0;
    LocaleValues::EraText eraText;
};

// Applies the defaults, builds the time patterns and adjusts the date patterns.
LocaleValues buildLocaleValues(const LocaleItems& items);

// The short and long time patterns built from the three numeric items.
std::pair<std::string, std::string> buildTimePatterns(int timeFormat, int hourLeadingZero, int markerBeforeHour);

// Rewrites a date pattern for the calendar type and language, as the patterns of
// era calendars need.
std::string adjustDatePatternForEra(std::string_view pattern, int calendarType, int primaryLanguage,
                                    const CodePage& codePage);

}  // namespace vellicot
