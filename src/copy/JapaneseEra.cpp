/*
 * Formats a date in ICU's Japanese calendar, in a language the caller chooses. japaneseEraText
 * returns a callable whose copies share one EraFormatter, and with it the formatters cached by
 * pattern. Each call turns the moment into an ICU date at noon GMT and formats that, giving an
 * empty string if ICU reports an error.
 */
#include "JapaneseEra.h"

#include "FolderNaming.h"

#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <map>
#include <memory>

namespace vellicot {
namespace {

class EraFormatter {
public:
    explicit EraFormatter(const std::string& language) : locale_((language + "@calendar=japanese").c_str()) {}

    std::string format(const Moment& moment, std::string_view picture)
    {
        // ICU calls do nothing once status holds a failure, so the single check below covers the
        // calendar steps together.
        UErrorCode status = U_ZERO_ERROR;
        icu::GregorianCalendar gregorian(*icu::TimeZone::getGMT(), status);
        gregorian.setGregorianChange(-1.0e300, status);  // proleptic: no Julian dates
        gregorian.clear();
        gregorian.set(moment.year, moment.month - 1, moment.day, 12, 0, 0);
        const UDate date = gregorian.getTime(status);
        // "gg" becomes ICU's "GGGG"; any other picture goes to ICU as it is, so "yy" gives year 6
        // as "06".
        icu::SimpleDateFormat* formatter = formatterFor(picture == "gg" ? "GGGG" : std::string(picture));
        if (U_FAILURE(status) || !formatter)
            return {};
        icu::UnicodeString text;
        formatter->format(date, text);
        std::string out;
        return text.toUTF8String(out);
    }

private:
    icu::SimpleDateFormat* formatterFor(const std::string& pattern)
    {
        auto& formatter = formatters_[pattern];
        if (!formatter) {
            UErrorCode status = U_ZERO_ERROR;
            auto made = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString::fromUTF8(pattern), locale_, status);
            // Nothing is cached on failure, so the next call with this pattern tries again.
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

}  // namespace

LocaleValues::EraText japaneseEraText(const std::string& language)
{
    auto formatter = std::make_shared<EraFormatter>(language);
    return [formatter](const Moment& moment, std::string_view picture) { return formatter->format(moment, picture); };
}

}  // namespace vellicot
