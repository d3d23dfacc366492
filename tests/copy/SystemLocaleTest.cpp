#include "FolderNaming.h"
#include "SystemLocale.h"

#include <gtest/gtest.h>

namespace vellicot {
namespace {

constexpr Moment evening{1999, 11, 10, 18, 43, 32, 500, 4};
constexpr Moment reiwa{2019, 5, 1, 9, 0, 0, 0, 4};

TEST(SystemLocale, TheCAndPosixLocalesGiveTheDefaults)
{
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
        EXPECT_EQ(FormatDateTime("mmmm dddd ampm", evening, values), c.names) << c.locale;
    }
    EXPECT_EQ(buildLocaleValues(readLocaleItems("ja_JP.UTF-8")).primaryLanguage, languageJapanese);
}

TEST(SystemLocale, TheJapaneseCalendarGivesEraYearsAndNames)
{
    const LocaleValues values = buildLocaleValues(readLocaleItems("ja_JP@calendar=japanese"));
    EXPECT_EQ(FormatDateTime("ggge" "年", reiwa, values), "令和1年");
    EXPECT_EQ(FormatDateTime("gee", evening, values), "平11");
    EXPECT_EQ(FormatDateTime("ddddd", evening, values), "0011/11/10");
    EXPECT_EQ(FormatDateTime("gee", evening, buildLocaleValues(readLocaleItems("ja_JP"))), "");
}

TEST(SystemLocale, QtDateFormatsBecomePatterns)
{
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
    EXPECT_EQ(patternFromQtDateFormat("d/M/yy", '-'), "d\"/\"M\"/\"yy");
}

}  // namespace
}  // namespace vellicot
