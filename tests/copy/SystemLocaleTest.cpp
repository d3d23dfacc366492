/*
 * Checks the path from a locale name to finished text: readLocaleItems fetches the items,
 * buildLocaleValues turns them into values, and FormatDateTime expands patterns with them. The era
 * rows also test the eraText function that comes with those values. Date formats in Qt's notation
 * are converted by patternFromQtDateFormat, which is tested by itself.
 */
#include "FolderNaming.h"
#include "SystemLocale.h"

#include <gtest/gtest.h>

namespace vellicot {
namespace {

constexpr Moment evening{1999, 11, 10, 18, 43, 32, 500, 4};
// The first day of the Reiwa era, so its year is 1 and shows whether a zero is put in front.
constexpr Moment reiwa{2019, 5, 1, 9, 0, 0, 0, 4};

TEST(SystemLocale, TheCAndPosixLocalesGiveTheDefaults)
{
    // The empty name belongs here too: it gives the defaults, not the locale of the user running
    // the test.
    for (const char* name : {"", "C", "C.UTF-8", "POSIX"}) {
        const LocaleValues values = buildLocaleValues(readLocaleItems(name));
        EXPECT_EQ(values.shortDatePattern, "m/d/yy") << name;
        EXPECT_EQ(values.longTimePattern, "h:mm:ss AMPM") << name;
        EXPECT_EQ(values.longMonthNames[10], "November") << name;
        EXPECT_EQ(FormatDateTime("", evening, values), "11/10/99 6:43:32 pm") << name;
    }
}

TEST(SystemLocale, ReadsTheLocalesOwnFormatsAndNames)
{
    const struct {
        const char* locale;
        const char* defaultPattern;
        const char* names;
        char dateSeparator;
    } cases[] = {
        {"ja_JP.UTF-8", "1999/11/10 18:43:32", "11月 水曜日 午後", '/'},
        {"en_US.UTF-8", "11/10/99 6:43:32 PM", "November Wednesday PM", '/'},
        {"de_DE.UTF-8", "10.11.99 18:43:32", "November Mittwoch PM", '.'},
    };
    for (const auto& c : cases) {
        const LocaleValues values = buildLocaleValues(readLocaleItems(c.locale));
        EXPECT_EQ(values.dateSeparator, c.dateSeparator) << c.locale;
        EXPECT_EQ(FormatDateTime("", evening, values), c.defaultPattern) << c.locale;
        // The marker text is there even for locales whose own time pattern has none, such as the
        // German one.
        EXPECT_EQ(FormatDateTime("mmmm dddd ampm", evening, values), c.names) << c.locale;
    }
    EXPECT_EQ(buildLocaleValues(readLocaleItems("ja_JP.UTF-8")).primaryLanguage, languageJapanese);
}

// Noon on the given date. The weekday is 1 whatever the date, so use it only with patterns that
// write no weekday.
Moment day(int year, int month, int dayOfMonth)
{
    return {year, month, dayOfMonth, 12, 0, 0, 0, 1};
}

// The language's alternative calendar gives the era, whatever calendar the user
// counts in; its years have two digits at most.
TEST(SystemLocale, EraTextsComeFromTheLanguagesAlternativeCalendar)
{
    // The rows stand on both sides of each change of era: 7 January 1989 is still Showa 64, the
    // next day Heisei 1. Dates before the first era give empty text, and so do languages without
    // such a calendar. Taiwan counts 1999 as 1999 - 1911 = 88; Korea counts it as 1999 + 2333 =
    // 4332, of which 32 is left.
    const struct {
        const char* locale;
        Moment moment;
        const char* pattern;
        const char* expected;
    } rows[] = {
        {"ja_JP.UTF-8", reiwa, "gge年", "令和1年"},
        {"ja_JP.UTF-8", reiwa, "g/ee/eee/eeee", "令/01/01/01"},
        {"ja_JP.UTF-8", day(1989, 1, 7), "gge", "昭和64"},
        {"ja_JP.UTF-8", day(1989, 1, 8), "gge", "平成1"},
        {"ja_JP.UTF-8", day(2019, 4, 30), "gge", "平成31"},
        {"ja_JP.UTF-8", evening, "gee", "平11"},
        {"ja_JP.UTF-8", day(1868, 9, 8), "gge", "明治1"},
        {"ja_JP.UTF-8", day(1868, 9, 7), "[gge]", "[]"},
        {"ja_JP@calendar=japanese", reiwa, "ggge年", "令和1年"},
        {"zh_TW.UTF-8", evening, "gg e", "中華民國 88"},
        {"zh_TW.UTF-8", evening, "g ee", "民國 88"},
        {"zh_TW.UTF-8", day(1911, 12, 31), "[gge]", "[]"},
        {"ko_KR.UTF-8", evening, "gg ee", "단기 32"},
        {"en_US.UTF-8", evening, "[gge]", "[]"},
        {"zh_CN.UTF-8", evening, "[gge]", "[]"},
    };
    for (const auto& row : rows) {
        const LocaleValues values = buildLocaleValues(readLocaleItems(row.locale));
        EXPECT_EQ(FormatDateTime(row.pattern, row.moment, values), row.expected) << row.locale << ' ' << row.pattern;
    }
}

TEST(SystemLocale, TheJapaneseCalendarWritesTheShortDateInEraYears)
{
    const LocaleValues values = buildLocaleValues(readLocaleItems("ja_JP@calendar=japanese"));
    // The first 11 is the era year, 1999 - 1988, and the second is the month.
    EXPECT_EQ(FormatDateTime("ddddd", evening, values), "11/11/10");
    EXPECT_EQ(FormatDateTime("c", evening, values), "11/11/10 18:43:32");
}

TEST(SystemLocale, QtDateFormatsBecomePatterns)
{
    // Qt writes a quote as two quotes, also inside quoted text; the pattern needs it in double
    // quotes, so the quoted run is closed and opened again around it. The letter E is plain text
    // in Qt but an era field in a pattern, so it is quoted too.
    const std::pair<const char*, const char*> cases[] = {
        {"dddd, MMMM d, yyyy", "dddd, MMMM d, yyyy"},
        {"yyyy年M月d日dddd", "yyyy年M月d日dddd"},
        {"d 'de' MMMM 'de' yyyy", "d 'de' MMMM 'de' yyyy"},
        {"d MMM ''yy", "d MMM \"'\"yy"},
        {"'it''s' d", "'it'\"'\"'s' d"},
        {"EEE d", "\"E\"\"E\"\"E\" d"},
        {"d-M-yy", "d-M-yy"},
    };
    for (const auto& [format, pattern] : cases)
        EXPECT_EQ(patternFromQtDateFormat(format, '/'), pattern) << format;
    // A slash that is not the locale's date separator is quoted, so that it stays a slash in the
    // text.
    EXPECT_EQ(patternFromQtDateFormat("d/M/yy", '-'), "d\"/\"M\"/\"yy");
}

}  // namespace
}  // namespace vellicot
