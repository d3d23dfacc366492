/*
 * Reads the user's locale through Qt and hands it on as LocaleItems, the input of
 * buildLocaleValues. userLocaleName picks the name from the environment, and readLocaleItems looks
 * it up in QLocale. Separators and the three numeric time items are deduced from Qt's short
 * formats, while date formats are rewritten by patternFromQtDateFormat. An item that cannot be
 * deduced stays empty, which leaves the choice of default to buildLocaleValues.
 */
#include "SystemLocale.h"

#include "EraCalendars.h"

#include <QLocale>

#include <cstdlib>

namespace vellicot {
namespace {

bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The first character of a format that is neither a field letter, a quote nor a
// blank: the separator between its fields.
std::optional<std::string> firstSeparator(const std::string& format)
{
    for (size_t pos = 0; pos < format.size(); ++pos) {
        const char c = format[pos];
        if (isAsciiLetter(c) || c == '\'' || c == ' ')
            continue;
        size_t length = 1;
        // UTF-8 continuation bytes have the form 10xxxxxx; taking them along returns a whole
        // character. For "yyyy年M月d日" the result is the three bytes of "年", which separatorOr later
        // replaces with its default because they are more than one byte.
        while (pos + length < format.size() && (static_cast<unsigned char>(format[pos + length]) & 0xC0) == 0x80)
            ++length;
        return format.substr(pos, length);
    }
    return std::nullopt;
}

// Starts out as a 24-hour clock without a leading zero, which is what a format with no AM/PM
// marker leaves in timeFormat.
struct TimeItems {
    int timeFormat = 1;
    int hourLeadingZero = 0;
    int markerBeforeHour = 0;
};

// Scans for the first hour letter and the first marker letter outside quotes. "h:mm ap" gives 0,
// 0, 0, "AP hh:mm" gives 0, 1, 1 and "HH:mm" gives 1, 1, 0, in the order of the fields.
TimeItems timeItemsOf(const std::string& format)
{
    TimeItems items;
    size_t hourAt = std::string::npos, markerAt = std::string::npos;
    bool quoted = false;
    for (size_t pos = 0; pos < format.size(); ++pos) {
        const char c = format[pos];
        if (c == '\'')
            quoted = !quoted;
        else if (!quoted && (c == 'h' || c == 'H') && hourAt == std::string::npos) {
            hourAt = pos;
            // The leading zero needs the same letter twice in a row, in the same case.
            items.hourLeadingZero = pos + 1 < format.size() && format[pos + 1] == c ? 1 : 0;
        } else if (!quoted && (c == 'a' || c == 'A') && markerAt == std::string::npos) {
            markerAt = pos;
        }
    }
    if (markerAt != std::string::npos) {
        items.timeFormat = 0;
        // A format without an hour leaves hourAt at npos, the largest value, so its marker counts
        // as standing in front.
        items.markerBeforeHour = markerAt < hourAt ? 1 : 0;
    }
    return items;
}

// Sets Windows language numbers. Languages not listed leave primaryLanguage at 0, from which
// buildLocaleValues keeps its default pair.
void setLanguage(const QLocale& locale, LocaleItems& items)
{
    switch (locale.language()) {
    case QLocale::Japanese:
        items.primaryLanguage = languageJapanese;
        items.subLanguage = 1;
        break;
    case QLocale::Korean:
        items.primaryLanguage = languageKorean;
        items.subLanguage = 1;
        break;
    case QLocale::Chinese:
        items.primaryLanguage = languageChinese;
        switch (locale.territory()) {
        case QLocale::Taiwan:
            items.subLanguage = 1;
            break;
        case QLocale::HongKong:
            items.subLanguage = 3;
            break;
        case QLocale::Singapore:
            items.subLanguage = 4;
            break;
        case QLocale::Macao:
            items.subLanguage = 5;
            break;
        // Any other territory, mainland China included, gets the number for simplified Chinese.
        default:
            items.subLanguage = 2;
            break;
        }
        break;
    default:
        // Other languages matter to nothing that the patterns do; they count as
        // the default language.
        break;
    }
}

}  // namespace

std::string userLocaleName()
{
    for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
        const char* value = std::getenv(variable);
        // A variable set to an empty string counts as unset, so the next one is tried.
        if (value && *value)
            return value;
    }
    return {};
}

// Copies date fields and rewrites quoting so that the remaining letters come out as literal text.
// A slash stays bare only if the date separator is a slash; with '.' as the separator it is
// written in double quotes.
std::string patternFromQtDateFormat(std::string_view format, char dateSeparator)
{
    std::string out;
    for (size_t pos = 0; pos < format.size(); ++pos) {
        const char c = format[pos];
        if (c == '\'') {
            // Quoted text; '' stands for one quote, written here inside double quotes.
            if (pos + 1 < format.size() && format[pos + 1] == '\'') {
                out += "\"'\"";
                ++pos;
                continue;
            }
            std::string text;
            for (++pos; pos < format.size(); ++pos) {
                if (format[pos] == '\'' && pos + 1 < format.size() && format[pos + 1] == '\'') {
                    // Closes the single-quoted text, adds a quote inside double quotes and opens
                    // single quotes again: 'o''clock' becomes 'o'"'"'clock'.
                    text += "'\"'\"'";
                    ++pos;
                } else if (format[pos] == '\'') {
                    // Leaves pos on the closing quote, which the outer loop's increment then steps
                    // over. Text with no closing quote runs to the end of the format and is closed
                    // in the output.
                    break;
                } else {
                    text += format[pos];
                }
            }
            out += "'" + text + "'";
        } else if (c == 'd' || c == 'M' || c == 'y') {
            out += c;
        } else if (isAsciiLetter(c) || c == '"' || c == ':' || (c == '/' && dateSeparator != '/')) {
            // A double quote cannot stand inside double quotes, so it is wrapped in single ones.
            out += c == '"' ? std::string("'\"'") : "\"" + std::string(1, c) + "\"";
        } else {
            out += c;
        }
    }
    return out;
}

LocaleItems readLocaleItems(const std::string& localeName)
{
    LocaleItems items;
    // Drops the encoding and modifier, so "ja_JP.UTF-8" is looked up as "ja_JP" and "C.UTF-8"
    // counts as "C".
    const std::string base = localeName.substr(0, localeName.find_first_of(".@"));
    if (base.empty() || base == "C" || base == "POSIX")
        return items;
    const QLocale locale(QString::fromStdString(base));
    // QLocale falls back to the C locale for a name it does not know; such a name yields no items
    // either.
    if (locale.language() == QLocale::C)
        return items;

    const std::string shortDate = locale.dateFormat(QLocale::ShortFormat).toStdString();
    const std::string shortTime = locale.timeFormat(QLocale::ShortFormat).toStdString();
    items.dateSeparator = firstSeparator(shortDate);
    items.timeSeparator = firstSeparator(shortTime);
    // Uses the same rule and default as separatorOr, so the patterns are quoted for the separator
    // that LocaleValues will hold.
    const char dateSeparator = items.dateSeparator && items.dateSeparator->size() == 1 ? items.dateSeparator->front() : '/';
    items.shortDate = patternFromQtDateFormat(shortDate, dateSeparator);
    items.longDate = patternFromQtDateFormat(locale.dateFormat(QLocale::LongFormat).toStdString(), dateSeparator);
    items.amText = locale.amText().toStdString();
    items.pmText = locale.pmText().toStdString();
    const TimeItems time = timeItemsOf(shortTime);
    items.timeFormat = time.timeFormat;
    items.hourLeadingZero = time.hourLeadingZero;
    items.markerBeforeHour = time.markerBeforeHour;
    for (int month = 1; month <= 12; ++month) {
        items.shortMonthNames[month - 1] = locale.monthName(month, QLocale::ShortFormat).toStdString();
        items.longMonthNames[month - 1] = locale.monthName(month, QLocale::LongFormat).toStdString();
    }
    for (int day = 0; day < 7; ++day) {
        const int qtDay = day == 0 ? 7 : day;  // Qt counts from Monday
        items.shortDayNames[day] = locale.dayName(qtDay, QLocale::ShortFormat).toStdString();
        items.longDayNames[day] = locale.dayName(qtDay, QLocale::LongFormat).toStdString();
    }
    setLanguage(locale, items);

    // Searches the full name, since base has already lost the modifier.
    const bool japaneseCalendar = localeName.find("@calendar=japanese") != std::string::npos;
    items.calendarType = japaneseCalendar ? 3 : 1;
    // Needs the language numbers, so setLanguage has to run first. The era text is chosen by
    // language, whatever the calendar type.
    items.eraText = eraTextFor(items.primaryLanguage, items.subLanguage);
    return items;
}

}  // namespace vellicot
