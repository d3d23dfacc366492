/*
 * Pins down how FormatDateTime expands a date pattern into text and how BuildRunFolderPath appends
 * that text to a folder. Most cases are rows of pattern, moment and expected bytes, run under a
 * LocaleValues whose code page decides which bytes form one character. That matters because the
 * second byte of a Shift-JIS character can equal a pattern letter, a quote-like sign or a
 * backslash. The last test feeds random patterns to check what must hold for all of them: the
 * length limit and whole characters.
 */
#include "FolderNaming.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace vellicot {
namespace {

using namespace std::string_literals;

// The fields run from year down to millisecond, then the weekday counted from Sunday as 1, so
// Wednesday is 4 and Friday 6.
constexpr Moment evening{1999, 11, 10, 18, 43, 32, 500, 4};   // a Wednesday
constexpr Moment midnight{1999, 3, 5, 0, 15, 9, 0, 6};       // a Friday
constexpr Moment morning{1999, 3, 5, 8, 5, 9, 0, 6};
constexpr Moment noon{1999, 3, 5, 12, 30, 0, 0, 6};
// Only the milliseconds are set. The empty pattern and "c" still leave the time out, so they count
// hour, minute and second alone.
constexpr Moment dayStart{1999, 3, 5, 0, 0, 0, 700, 6};

// Shift-JIS bytes of the Japanese characters in the rows below.
#define NEN "\x94\x4e"     // 年
// These are macros, not constants, so that they join neighbouring literals. A hex escape ends with
// its literal; written in one piece, it would swallow a following digit or a letter from a to f.
#define TSUKI "\x8c\x8e"   // 月
#define HI "\x93\xfa"      // 日
#define JI "\x8e\x9e"      // 時
#define FUN "\x95\xaa"     // 分
#define KAMERA "\xb6\xd2\xd7"  // ｶﾒﾗ, single-byte katakana

struct Row {
    std::string pattern;
    Moment moment;
    std::string expected;
};

std::string repeated(const std::string& piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

void expectRows(const std::vector<Row>& rows, const LocaleValues& locale)
{
    // The quotes around the pattern keep empty patterns and trailing blanks visible in a failure
    // message.
    for (const Row& row : rows)
        EXPECT_EQ(FormatDateTime(row.pattern, row.moment, locale), row.expected) << '"' << row.pattern << '"';
}

LocaleValues withCodePage(const CodePage& codePage)
{
    LocaleValues locale = LocaleValues::defaults();
    locale.codePage = codePage;
    return locale;
}

TEST(FormatDateTime, PatternLanguageInShiftJis)
{
    // "m" means the month unless it follows an hour directly or after the time separator: "hh:mm"
    // gives 18:43, but "hh x mm" gives 18 x 11. An hour turns to the 12-hour clock when an am/pm
    // marker belongs to it. In "hh:nn hh am/pm" only the second hour does, giving 18:43 06 pm; a
    // quoted marker or an "aaa" in between leaves 18. The 100 weekdays are cut at 256 bytes: 25
    // times 10, plus the 6 of "Wednes". A NUL ends the pattern, hence the s suffix that keeps it
    // in the string.
    expectRows(
        {
            {"yyyymmdd-hhnnss", evening, "19991110-184332"},
            {"yyyymmdd-hhnnss", midnight, "19990305-001509"},
            {"y", evening, "99"},
            {"yyy", evening, "1999"},
            {"yyyyy", evening, "1999"},
            {"yY", evening, "9999"},
            {"mmm", evening, "Nov"},
            {"mmmmm", evening, "November"},
            {"Mm", evening, "1111"},
            {"ddd", evening, "Wed"},
            {"dddd", evening, "Wednesday"},
            {"ddddd", evening, "11/10/99"},
            {"dddddd", evening, "November 10, 1999"},
            {"aa", evening, "aa"},
            {"aaa", evening, "Wed"},
            {"aaaaa", evening, "Wednesdaya"},
            {"hh:mm", evening, "18:43"},
            {"hhmm", evening, "1843"},
            {"mm:hh", evening, "11:18"},
            {"hh x mm", evening, "18 x 11"},
            {"h:n:s", morning, "8:5:9"},
            {"hh:nn:ss", morning, "08:05:09"},
            {"d/m/y", morning, "5/3/99"},
            {"hh am/pm", evening, "06 pm"},
            {"hh AM/PM", evening, "06 PM"},
            {"h a/p", evening, "6 p"},
            {"hh ampm", evening, "06 pm"},
            {"am/pm hh", evening, "pm 06"},
            {"hh 'am/pm'", evening, "18 am/pm"},
            {"a/P", evening, "P"},
            {"a/P", morning, "a"},
            {"hh:nn hh am/pm", evening, "18:43 06 pm"},
            {"hh aaa am/pm", evening, "18 Wed pm"},
            {"h am/pm", midnight, "12 am"},
            {"m/d h", midnight, "3/5 0"},
            {"h am/pm", noon, "12 pm"},
            {"zzz", evening, "zzz"},
            {"hh'h'nn", evening, "18h43"},
            {"'abc", evening, "abc"},
            {"''", evening, ""},
            {"", evening, "11/10/99 6:43:32 pm"},
            {"c", evening, "11/10/99 6:43:32 pm"},
            {"", dayStart, "3/5/99"},
            {"c", dayStart, "3/5/99"},
            {"t", evening, "6:43 pm"},
            {"tt", evening, "6:43:32 pm"},
            {"yyyy" NEN "mm" TSUKI "dd" HI, evening, "1999" NEN "11" TSUKI "10" HI},
            {"yyyy'" NEN "'mm'" TSUKI "'dd'" HI "'", evening, "1999" NEN "11" TSUKI "10" HI},
            {"hh" JI "mm" FUN, evening, "18" JI "11" FUN},
            {KAMERA "yyyy", evening, KAMERA "1999"},
            {"yyyy\\mmdd", evening, "1999\\1110"},
            {"yyyy/mm/dd", evening, "1999/11/10"},
            {"hh:nn", evening, "18:43"},
            {repeated("dddd ", 100), evening, repeated("Wednesday ", 25) + "Wednes"},
            {"yy" NEN "\x94", evening, "99" NEN},
            {"yy\0mm"s, evening, "99"},
            {"'" NEN "'yy", evening, NEN "99"},
            {"\x82\x79yy", evening, "\x82\x79" "99"},
            {"hh\x82\x61m/pm", evening, "18\x82\x61" "11/p11"},
        },
        withCodePage(CodePage::shiftJis()));
}

// The same bytes read differently here: "\x94N" is one character in Shift-JIS, but now \x94 is
// copied and N becomes the minutes, so "\x94Nyy" ends in 43 and 99.
TEST(FormatDateTime, WithoutDoubleByteCharactersEveryOtherByteIsCopied)
{
    expectRows({{"yyyymmdd-hhnnss", evening, "19991110-184332"},
                {"\x94Nyy", evening, "\x94" "4399"},
                {KAMERA "yyyy", evening, KAMERA "1999"}},
               withCodePage(CodePage::singleByte()));
}

TEST(FormatDateTime, Utf8CharactersAreTakenWholeAndNeverCut)
{
    // After 254 bytes the three-byte character would end at 257, so it is left out whole. The "yy"
    // behind it would still fit, but expansion has stopped by then. A character broken off at the
    // pattern's end is dropped, while a stray byte before other text is copied.
    expectRows(
        {
            {"yyyy年mm月dd日", evening, "1999年11月10日"},
            {"hh時mm分", evening, "18時11分"},
            {"'写真'yyyy", evening, "写真1999"},
            {"'写\"真'", evening, "写\"真"},
            {repeated("x", 254) + "写yy", evening, repeated("x", 254)},
            {"yy\xE5\x86", evening, "99"},
            {"\xFFyy", evening, "\xFF" "99"},
            {"\xE5yy", evening, "\xE5" "99"},
        },
        LocaleValues::defaults());
}

TEST(FormatDateTime, PatternsNestOnlyTwoLevelsDeep)
{
    LocaleValues locale = LocaleValues::defaults();
    // The short date names itself, which would never end without a depth limit. Fields inside it
    // that need another pattern give nothing, so only "[|]" remains; plain fields such as "hh"
    // still work there.
    locale.shortDatePattern = "[ddddd|tt]";
    locale.longTimePattern = "<hh>";
    expectRows({{"ddddd", evening, "[|]"}, {"tt", evening, "<18>"}, {"c", evening, "[|] <18>"}}, locale);
}

TEST(FormatDateTime, EraTextsComeFromTheCalendarAndAreShortened)
{
    LocaleValues locale = LocaleValues::defaults();
    // Answers "gg" with the era name and other pictures with a padded year, so the rows can show
    // the shortening: "g" keeps the first character of the name, and "e" drops the zero of "08".
    locale.eraText = [](const Moment&, std::string_view picture) { return picture == "gg" ? "平成"s : "08"s; };
    locale.primaryLanguage = languageJapanese;
    expectRows({{"g", evening, "平"}, {"gg", evening, "平成"}, {"e", evening, "8"}, {"ee", evening, "08"},
                {"eee", evening, "08"}, {"eeee", evening, "08"}},
               locale);
    // For this language "g" keeps the last two characters instead of the first one.
    locale.primaryLanguage = languageChinese;
    locale.subLanguage = 1;
    locale.eraText = [](const Moment&, std::string_view) { return "中華民國"s; };
    expectRows({{"g", evening, "民國"}, {"gg", evening, "中華民國"}}, locale);
    // The defaults have no eraText, so both fields vanish and the blank between them stays.
    expectRows({{"g e", evening, " "}}, LocaleValues::defaults());
}

TEST(BuildRunFolderPath, AddsOneSeparatorAfterTheLastWholeCharacter)
{
    const LocaleValues utf8 = LocaleValues::defaults();
    const LocaleValues shiftJis = withCodePage(CodePage::shiftJis());
    // The separator is added unless the folder already ends in one, judged by characters, not
    // bytes. In "/\x95\x5c" the final backslash byte is half of a character. In "/ab\x81/" the
    // slash is taken as the second byte after \x81, so another one follows. A slash in the pattern
    // makes a further folder level, and an empty expansion leaves just the folder and its
    // separator.
    const struct {
        std::string folder;
        std::string pattern;
        const LocaleValues* locale;
        std::string expected;
    } cases[] = {
        {"/media/disk/Photos", "yyyymmdd-hhnnss", &utf8, "/media/disk/Photos/19991110-184332"},
        {"/", "yyyymmdd-hhnnss", &utf8, "/19991110-184332"},
        {"/写真", "yyyymmdd-hhnnss", &utf8, "/写真/19991110-184332"},
        {"/\x95\x5c", "yyyymmdd-hhnnss", &shiftJis, "/\x95\x5c/19991110-184332"},
        {"/ab\x81/", "yyyymmdd-hhnnss", &shiftJis, "/ab\x81//19991110-184332"},
        {"/Photos", "yyyy/mmdd", &utf8, "/Photos/1999/1110"},
        {"/Photos", "''", &utf8, "/Photos/"},
        {"/", "''", &utf8, "/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BuildRunFolderPath(c.folder, c.pattern, evening, *c.locale), c.expected) << c.folder;
}

// Random patterns of whole characters in every code page expand to at most 256
// bytes of whole characters; any bytes at all expand within the limit; and a
// long pattern is scanned through in one pass.
TEST(FormatDateTime, AnyPatternExpandsWithinTheLimitInWholeCharacters)
{
    // The fixed seed and plain remainders give the same patterns on each run and with each
    // standard library, so a failure can be repeated.
    std::mt19937 random(20261215);
    const std::vector<std::string> common = {"y", "Y", "m", "M", "d", "D", "h", "H", "n", "s", "t", "c", "e", "g",
                                             "a", "A", "/", ":", "'", "\"", " ", "z", "x", "\\", "am/pm", "ampm"};
    const struct {
        const CodePage* codePage;
        std::vector<std::string> characters;
    } pages[] = {
        {&CodePage::utf8(), {"年", "写", "\xC3\xA9", "\xF0\x9F\x93\xB7"}},
        {&CodePage::shiftJis(), {NEN, JI, "\x82\x61", "\x82\x79", "\x95\x5c", "\xb6"}},
        {&CodePage::singleByte(), {"\x94", "\xff", "\x80"}},
    };
    for (const auto& page : pages) {
        const LocaleValues locale = withCodePage(*page.codePage);
        for (int round = 0; round < 3000; ++round) {
            std::string pattern;
            // Up to 119 pieces, three in four from the common list. Each piece is a whole
            // character or marker, so the pattern itself never holds a broken character.
            for (int piece = random() % 120; piece > 0; --piece)
                pattern += random() % 4 ? common[random() % common.size()]
                                        : page.characters[random() % page.characters.size()];
            const std::string out = FormatDateTime(pattern, evening, locale);
            ASSERT_LE(out.size(), maxFormattedBytes) << pattern;
            // The longest prefix of whole characters must be the entire text; a shorter one would
            // mean that the limit cut a character in two.
            ASSERT_EQ(page.codePage->prefixWithin(out, out.size()), out.size()) << pattern;
        }
        for (int round = 0; round < 3000; ++round) {
            std::string bytes(random() % 300, '\0');
            for (char& c : bytes)
                c = static_cast<char>(random() % 256);
            // Only the length is checked, because random bytes need not form whole characters to
            // begin with.
            ASSERT_LE(FormatDateTime(bytes, evening, locale).size(), maxFormattedBytes);
        }
    }
    // Eight bytes repeated 131072 times make 1048576, plus 10000 quotes. Scanning ahead again from
    // each quote or field would make this very slow.
    const std::string huge = repeated("c'\"ddddd", 1 << 17) + repeated("'", 10000);
    EXPECT_EQ(FormatDateTime(huge, evening, LocaleValues::defaults()).size(), maxFormattedBytes);
}

}  // namespace
}  // namespace vellicot
