/*
 * Checks how LocaleValues is put together from raw locale items. buildLocaleValues takes each item
 * it can hold and falls back to the default for the others, while buildTimePatterns and
 * adjustDatePatternForEra derive the patterns. The results are in the pattern language that
 * FormatDateTime expands.
 */
#include "FolderNaming.h"
#include "LocaleValues.h"

#include <gtest/gtest.h>

namespace vellicot {
namespace {

TEST(LocaleValues, DefaultsWhenNothingCanBeRead)
{
    const LocaleValues values = LocaleValues::defaults();
    EXPECT_EQ(values.dateSeparator, '/');
    EXPECT_EQ(values.timeSeparator, ':');
    EXPECT_EQ(values.shortDatePattern, "m/d/yy");
    EXPECT_EQ(values.longDatePattern, "mmmm d, yyyy");
    EXPECT_EQ(values.amText, "am");
    EXPECT_EQ(values.pmText, "pm");
    EXPECT_EQ(values.shortTimePattern, "h:mm AMPM");
    EXPECT_EQ(values.longTimePattern, "h:mm:ss AMPM");
    EXPECT_EQ(values.shortMonthNames.front(), "Jan");
    EXPECT_EQ(values.longMonthNames.back(), "December");
    EXPECT_EQ(values.shortDayNames.front(), "Sun");
    EXPECT_EQ(values.longDayNames.back(), "Saturday");
    EXPECT_EQ(values.primaryLanguage, languageEnglish);
    EXPECT_EQ(values.subLanguage, 1);
    EXPECT_EQ(values.codePage.kind(), CodePage::Kind::Utf8);
    // An empty eraText is a valid state: era fields then expand to nothing.
    EXPECT_FALSE(values.eraText);
}

TEST(LocaleValues, ItemsThatCannotBeHeldTakeTheirDefaults)
{
    LocaleItems items;
    // A separator is held in a single char, and this character takes three bytes in UTF-8, so the
    // slash stays. The names are strings and may hold such characters; only an empty one is
    // replaced.
    items.dateSeparator = "年";
    items.timeSeparator = ".";
    items.longMonthNames[0] = "";
    items.longMonthNames[1] = "2月";
    items.shortDayNames[0] = "日";
    const LocaleValues values = buildLocaleValues(items);
    EXPECT_EQ(values.dateSeparator, '/');
    EXPECT_EQ(values.timeSeparator, '.');
    EXPECT_EQ(values.longMonthNames[0], "January");
    EXPECT_EQ(values.longMonthNames[1], "2月");
    EXPECT_EQ(values.shortDayNames[0], "日");
}

TEST(LocaleValues, TimePatternsAreBuiltFromThreeItems)
{
    // A time format of 1 drops the marker, and markerFirst then has no effect, as the last row
    // shows. The leading zero changes the hour alone; minutes and seconds have two digits in each
    // row.
    const struct {
        int timeFormat, leadingZero, markerFirst;
        const char* shortPattern;
        const char* longPattern;
    } cases[] = {
        {0, 0, 0, "h:mm AMPM", "h:mm:ss AMPM"},
        {0, 1, 0, "hh:mm AMPM", "hh:mm:ss AMPM"},
        {0, 0, 1, "AMPM h:mm", "AMPM h:mm:ss"},
        {1, 0, 0, "h:mm", "h:mm:ss"},
        {1, 1, 1, "hh:mm", "hh:mm:ss"},
    };
    for (const auto& c : cases) {
        const auto [shortPattern, longPattern] = buildTimePatterns(c.timeFormat, c.leadingZero, c.markerFirst);
        EXPECT_EQ(shortPattern, c.shortPattern);
        EXPECT_EQ(longPattern, c.longPattern);
    }
}

TEST(LocaleValues, DatePatternsAreAdjustedForEraCalendars)
{
    // With calendar types 3 to 5 each y becomes an e, one for one, and "gg" in either case grows
    // to "ggg". With type 1 the era is removed for Japanese and Korean, but the blank after it
    // stays, so "gg yyyy/MM/dd" begins with a space. English keeps its pattern as it is.
    const struct {
        const char* pattern;
        int calendarType;
        int language;
        const char* adjusted;
    } cases[] = {
        {"yy/MM/dd", 3, languageJapanese, "ee/MM/dd"},
        {"gg yyyy年M月d日", 3, languageJapanese, "ggg eeee年M月d日"},
        {"Gg y.yyy", 4, languageChinese, "ggg e.eee"},
        {"yyyy/MM/dd", 5, languageKorean, "eeee/MM/dd"},
        {"gg yyyy/MM/dd", 1, languageJapanese, " yyyy/MM/dd"},
        {"Ggyy", 1, languageKorean, "yy"},
        {"gg yyyy", 1, languageEnglish, "gg yyyy"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(adjustDatePatternForEra(c.pattern, c.calendarType, c.language, CodePage::utf8()), c.adjusted)
            << c.pattern;
    // Value-initialised: GCC 12 takes the assignment of a string to an empty optional
    // of a default-initialised whole for a read of the string it replaces.
    LocaleItems items{};
    items.calendarType = 3;
    items.shortDate = "yy/MM/dd";
    // Shows that buildLocaleValues applies the adjustment itself, so callers get a pattern with
    // era years already in it.
    EXPECT_EQ(buildLocaleValues(items).shortDatePattern, "ee/MM/dd");
}

}  // namespace
}  // namespace vellicot
