/*
 * Supplies the era name or two-digit era year of a date, for the calendar that belongs to a
 * language. eraTextFor picks the calendar once and returns a callable that holds what it needs: a
 * shared ICU-backed object for Japanese, a name and two years for the counted eras. The picture
 * "gg" selects the name, and any other picture the year. Languages without such a calendar get an
 * empty EraText, which callers must test before calling.
 */
#include "EraCalendars.h"

#include "FolderNaming.h"

#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <tuple>

namespace vellicot {
namespace {

std::string twoDigits(int year)
{
    // The second modulo keeps a negative year's digits in range: -5 gives 95, while 4357 gives 57.
    const int last = (year % 100 + 100) % 100;
    return {static_cast<char>('0' + last / 10), static_cast<char>('0' + last % 10)};
}

bool before(const Moment& moment, int year, int month, int day)
{
    return std::make_tuple(moment.year, moment.month, moment.day) < std::make_tuple(year, month, day);
}

// The emperor eras as ICU's Japanese calendar names them, so that a new era comes
// with new ICU data.
class JapaneseEras {
public:
    JapaneseEras() : locale_("ja@calendar=japanese") {}

    std::string text(const Moment& moment, std::string_view picture)
    {
        if (before(moment, 1868, 9, 8))  // Meiji, the first era of the modern calendar
            return {};
        UErrorCode status = U_ZERO_ERROR;
        icu::GregorianCalendar gregorian(*icu::TimeZone::getGMT(), status);
        gregorian.clear();
        // ICU counts months from 0. Noon GMT here and GMT in the formatter keep the date from
        // shifting with the local time zone.
        gregorian.set(moment.year, moment.month - 1, moment.day, 12, 0, 0);
        const UDate date = gregorian.getTime(status);
        icu::SimpleDateFormat* formatter = formatterFor(picture == "gg" ? "GGGG" : "y");
        if (U_FAILURE(status) || !formatter)
            return {};
        icu::UnicodeString text;
        formatter->format(date, text);
        std::string out;
        text.toUTF8String(out);
        // ICU's "y" does not pad, so year 6 arrives as "6" and leaves as "06".
        return picture == "gg" ? out : twoDigits(std::atoi(out.c_str()));
    }

private:
    icu::SimpleDateFormat* formatterFor(const std::string& pattern)
    {
        auto& formatter = formatters_[pattern];
        if (!formatter) {
            UErrorCode status = U_ZERO_ERROR;
            auto made = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString::fromUTF8(pattern), locale_, status);
            // The map entry stays null after a failure, so the next call tries again.
            if (U_FAILURE(status))
                return nullptr;
            made->setTimeZone(*icu::TimeZone::getGMT());
            formatter = std::move(made);
        }
        return formatter.get();
    }

    icu::Locale locale_;
    std::map<std::string, std::unique_ptr<icu::SimpleDateFormat>> formatters_;
};

// An era that counts years from a fixed Gregorian year, as Taiwan's and Korea's do.
LocaleValues::EraText countedEra(std::string name, int yearOne, int firstYear)
{
    return [name = std::move(name), yearOne, firstYear](const Moment& moment, std::string_view picture) {
        if (moment.year < firstYear)
            return std::string();
        // Year one counts as 1, hence the + 1: 2024 in an era from 1912 is 113, written "13".
        return picture == "gg" ? name : twoDigits(moment.year - yearOne + 1);
    };
}

}  // namespace

LocaleValues::EraText eraTextFor(int primaryLanguage, int subLanguage)
{
    if (primaryLanguage == languageJapanese) {
        // JapaneseEras cannot be copied because its map owns the formatters, so copies of the
        // callable share one object.
        auto eras = std::make_shared<JapaneseEras>();
        return [eras](const Moment& moment, std::string_view picture) { return eras->text(moment, picture); };
    }
    if (primaryLanguage == languageChinese && subLanguage == 1)
        return countedEra("中華民國", 1912, 1912);
    // Year one is 2333 BC, which is -2332 when the year before 1 is numbered 0; 2024 is then year
    // 4357, written "57".
    if (primaryLanguage == languageKorean)
        return countedEra("단기", -2332, -2332);
    return {};
}

}  // namespace vellicot
