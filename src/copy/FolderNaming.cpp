/*
 * Turns a date-time pattern and a moment into text, and joins that text to a destination folder.
 * FormatDateTime gives an Expander one Output; expand() reads the pattern from left to right,
 * folds the case of each letter, counts a run of the same letter and writes the matching number,
 * name or literal. The locale supplies names, separators, era texts and the code page, and also
 * whole patterns, which expand() handles by calling itself one level deeper. All levels write to
 * the same Output, so the byte limit covers them together.
 */
#include "FolderNaming.h"

#include "AsciiText.h"

#include <vector>

namespace vellicot {
namespace {

bool isLetter(char folded)
{
    return folded >= 'A' && folded <= 'Z';
}

// The output area: pieces are appended as far as the limit reaches, cut between
// characters; once a piece has been cut, nothing more is written.
class Output {
public:
    explicit Output(const CodePage& codePage) : codePage_(codePage) {}

    bool full() const { return full_; }
    std::string take() const { return std::string(text_, size_); }

    void append(std::string_view piece)
    {
        if (full_)
            return;
        const size_t room = maxFormattedBytes - size_;
        if (piece.size() > room) {
            piece = piece.substr(0, codePage_.prefixWithin(piece, room));
            // Set even when the cut leaves a byte or so unused; otherwise a later, shorter piece
            // could slip into the gap after text that was dropped. A piece that fits exactly does
            // not set it.
            full_ = true;
        }
        piece.copy(text_ + size_, piece.size());
        size_ += piece.size();
    }

    // Digits are filled in from the end of the buffer. The minDigits test makes zero come out as
    // "0" and pads 5 to "05"; twelve places hold the ten digits of a 32-bit value.
    void appendNumber(int value, int minDigits)
    {
        char digits[12];
        char* end = digits + sizeof digits;
        char* start = end;
        for (unsigned rest = static_cast<unsigned>(value); rest != 0 || end - start < minDigits; rest /= 10)
            *--start = static_cast<char>('0' + rest % 10);
        append(std::string_view(start, static_cast<size_t>(end - start)));
    }

private:
    const CodePage& codePage_;
    char text_[maxFormattedBytes];
    size_t size_ = 0;
    bool full_ = false;
};

// The moment and locale stay fixed for all levels; what changes while a pattern is read (position,
// last letter, twelve-hour flag) is local to expand(), so a nested pattern cannot disturb the
// outer one.
class Expander {
public:
    Expander(const Moment& moment, const LocaleValues& locale, Output& out)
        : moment_(moment), locale_(locale), codePage_(locale.codePage), out_(out)
    {
    }

    void expand(std::string_view pattern, int level);

private:
    bool markerFollows(std::string_view pattern, size_t from) const;
    void writeHour(int count, bool twelveHour);
    void writeQuoted(std::string_view pattern, size_t& pos, char quote);
    void writeMarkerOrDayName(std::string_view pattern, size_t& pos, bool& twelveHour);
    void writeEra(char letter, int count);
    void expandDeeper(std::string_view pattern, int level)
    {
        // A deeper pattern has its own state and only writes, so once the output
        // is full it can be passed over.
        if (!out_.full())
            expand(pattern, level + 1);
    }

    const Moment& moment_;
    const LocaleValues& locale_;
    const CodePage& codePage_;
    Output& out_;
};

void Expander::expand(std::string_view pattern, int level)
{
    // The caller's pattern is level 1 and a locale pattern inside it level 2. Anything deeper is
    // ignored, which stops a locale pattern that refers to itself from recursing without end.
    if (level > 2)
        return;
    char lastLetter = 0;
    bool twelveHour = false;
    size_t pos = 0;
    while (pos < pattern.size()) {
        const char starter = pattern[pos];
        const size_t length = codePage_.characterLength(pattern, pos);
        if (length > 1) {
            // A character cut short by the pattern's end stops the expansion; what was written
            // before it stays.
            if (pos + length > pattern.size())
                return;
            out_.append(pattern.substr(pos, length));
            // Forgets a preceding h, so an m after a multibyte character is a month again.
            // Single-byte signs such as ":" leave lastLetter alone.
            lastLetter = 0;
            pos += length;
            continue;
        }
        char folded = foldAscii(starter);
        if (isLetter(folded)) {
            // An m whose last letter before it was h means minutes: in "hh:mm" the second part is
            // the minute. lastLetter then becomes N, so a further separate m is the month.
            if (folded == 'M' && lastLetter == 'H')
                folded = 'N';
            lastLetter = folded;
        }
        ++pos;

        int count = 1;
        if (folded == 'C' || folded == 'D' || folded == 'E' || folded == 'G' || folded == 'H' || folded == 'M' ||
            folded == 'N' || folded == 'S' || folded == 'T' || folded == 'Y') {
            // Compares with the unfolded letter, so a run ends where the case changes: "yyYY" is
            // two pictures of two letters, not one of four.
            while (pos < pattern.size() && pattern[pos] == starter) {
                ++count;
                ++pos;
            }
        }

        switch (folded) {
        case 'Y':
            if (count <= 2)
                out_.appendNumber(moment_.year % 100, 2);
            else
                out_.appendNumber(moment_.year, 4);
            break;
        case 'M':
            if (count <= 2)
                out_.appendNumber(moment_.month, count);
            else
                out_.append((count == 3 ? locale_.shortMonthNames : locale_.longMonthNames)[moment_.month - 1]);
            break;
        case 'N':
            out_.appendNumber(moment_.minute, count == 1 ? 1 : 2);
            break;
        case 'D':
            if (count <= 2)
                out_.appendNumber(moment_.day, count);
            else if (count == 3)
                out_.append(locale_.shortDayNames[moment_.dayOfWeek - 1]);
            else if (count == 4)
                out_.append(locale_.longDayNames[moment_.dayOfWeek - 1]);
            else
                expandDeeper(count == 5 ? locale_.shortDatePattern : locale_.longDatePattern, level);
            break;
        case 'H':
            // The hour is written before its marker is reached, so the pattern ahead has to be
            // searched. Once set, the flag holds for the later hours of this pattern too.
            if (!twelveHour && markerFollows(pattern, pos))
                twelveHour = true;
            writeHour(count, twelveHour);
            break;
        case 'S':
            out_.appendNumber(moment_.second, count == 1 ? 1 : 2);
            break;
        case 'T':
            expandDeeper(count == 1 ? locale_.shortTimePattern : locale_.longTimePattern, level);
            break;
        case 'C':
            expandDeeper(locale_.shortDatePattern, level);
            // Exactly midnight leaves the time out, so "c" then gives the date alone, without a
            // trailing space.
            if (moment_.hour != 0 || moment_.minute != 0 || moment_.second != 0) {
                out_.append(" ");
                expandDeeper(locale_.longTimePattern, level);
            }
            break;
        case 'E':
        case 'G':
            writeEra(folded, count);
            break;
        case 'A':
            writeMarkerOrDayName(pattern, pos, twelveHour);
            break;
        case '/':
            out_.append(std::string_view(&locale_.dateSeparator, 1));
            break;
        case ':':
            out_.append(std::string_view(&locale_.timeSeparator, 1));
            break;
        case '\'':
        case '"':
            writeQuoted(pattern, pos, starter);
            break;
        default:
            // pos has already moved on, so the byte is at pos - 1; it is written in its original
            // case, not folded.
            out_.append(std::string_view(&pattern[pos - 1], 1));
            break;
        }
    }
}

// After an hour: is the next unquoted "a" the start of an am/pm marker? The look
// stops at the next h, which has a look of its own.
bool Expander::markerFollows(std::string_view pattern, size_t from) const
{
    bool quoted = false;
    for (size_t pos = from; pos < pattern.size();) {
        const size_t length = codePage_.characterLength(pattern, pos);
        if (length > 1) {
            pos += length;
            continue;
        }
        const char folded = foldAscii(pattern[pos]);
        if (pattern[pos] == '\'' || pattern[pos] == '"')
            quoted = !quoted;
        else if (folded == 'H')
            return false;
        else if (folded == 'A' && !quoted)
            return startsWithFolded(pattern, pos, "AM/PM") || startsWithFolded(pattern, pos, "A/P") ||
                   startsWithFolded(pattern, pos, "AMPM");
        ++pos;
    }
    return false;
}

void Expander::writeHour(int count, bool twelveHour)
{
    int hour = moment_.hour;
    if (twelveHour) {
        // Midnight becomes 12, noon stays 12 and 15 becomes 3.
        if (hour == 0)
            hour = 12;
        else if (hour > 12)
            hour -= 12;
    }
    out_.appendNumber(hour, count == 1 ? 1 : 2);
}

// pos enters just after the opening quote and leaves after the closing one. Nothing inside is
// expanded, the other kind of quote is plain text, and an unclosed quote runs to the pattern's
// end.
void Expander::writeQuoted(std::string_view pattern, size_t& pos, char quote)
{
    const size_t start = pos;
    while (pos < pattern.size() && pattern[pos] != quote) {
        const size_t length = codePage_.characterLength(pattern, pos);
        if (pos + length > pattern.size()) {
            // A character cut short by the end is not written.
            out_.append(pattern.substr(start, pos - start));
            pos = pattern.size();
            return;
        }
        pos += length;
    }
    out_.append(pattern.substr(start, pos - start));
    if (pos < pattern.size())
        ++pos;  // the closing quote
}

// pos stands just after the "a" that started this.
void Expander::writeMarkerOrDayName(std::string_view pattern, size_t& pos, bool& twelveHour)
{
    const size_t at = pos - 1;
    const bool morning = moment_.hour < 12;
    // The longer "AAAA" must be tried before "AAA", which would match it too. Each match moves pos
    // past the whole marker, counted from its first letter.
    if (startsWithFolded(pattern, at, "AM/PM")) {
        // The text is taken from the pattern itself, which keeps its case: "Am/pM" gives "Am"
        // before noon and "pM" from noon on.
        out_.append(pattern.substr(morning ? at : at + 3, 2));
        pos = at + 5;
        twelveHour = true;
    } else if (startsWithFolded(pattern, at, "A/P")) {
        out_.append(pattern.substr(morning ? at : at + 2, 1));
        pos = at + 3;
        twelveHour = true;
    } else if (startsWithFolded(pattern, at, "AMPM")) {
        out_.append(morning ? locale_.amText : locale_.pmText);
        pos = at + 4;
        twelveHour = true;
    } else if (startsWithFolded(pattern, at, "AAAA")) {
        out_.append(locale_.longDayNames[moment_.dayOfWeek - 1]);
        pos = at + 4;
    } else if (startsWithFolded(pattern, at, "AAA")) {
        out_.append(locale_.shortDayNames[moment_.dayOfWeek - 1]);
        pos = at + 3;
    } else {
        out_.append(pattern.substr(at, 1));
    }
}

void Expander::writeEra(char letter, int count)
{
    if (out_.full() || !locale_.eraText)
        return;
    if (letter == 'E') {
        // Era years have two digits at most, however many letters ask for them.
        std::string year = locale_.eraText(moment_, "yy");
        // A single e drops the padding, so "06" becomes "6"; the size test keeps at least one
        // digit.
        if (count == 1 && year.size() > 1 && year.front() == '0')
            year.erase(0, 1);
        out_.append(year);
        return;
    }
    std::string name = locale_.eraText(moment_, "gg");
    if (count == 1) {
        // Shortened: the first character in Japanese, the last two of four in
        // Traditional Chinese.
        std::vector<size_t> starts;
        // Collects the byte offset at which each character begins, so the cuts below fall between
        // characters. With four three-byte characters the offsets are 0, 3, 6 and 9, and the last
        // two begin at 6.
        for (size_t pos = 0; pos < name.size(); pos += codePage_.characterLength(name, pos))
            starts.push_back(pos);
        if (locale_.primaryLanguage == languageJapanese && !starts.empty())
            name = name.substr(0, starts.size() > 1 ? starts[1] : name.size());
        else if (locale_.primaryLanguage == languageChinese && locale_.subLanguage == 1 && starts.size() == 4)
            name = name.substr(starts[2]);
    }
    out_.append(name);
}

}  // namespace

std::string FormatDateTime(std::string_view pattern, const Moment& moment, const LocaleValues& locale)
{
    // A NUL byte ends the pattern, even when more bytes follow in the view.
    pattern = pattern.substr(0, pattern.find('\0'));
    if (pattern.empty())
        pattern = "c";
    Output out(locale.codePage);
    Expander(moment, locale, out).expand(pattern, 1);
    return out.take();
}

std::string BuildRunFolderPath(std::string_view destinationFolder, std::string_view pattern, const Moment& moment,
                               const LocaleValues& locale)
{
    std::string path(destinationFolder);
    if (!locale.codePage.endsWithCharacter(path, '/'))
        path += '/';
    // Both "/d" and "/d/" lead to "/d/" plus the text. The byte limit applies to the expanded text
    // alone, not to the folder before it.
    return path + FormatDateTime(pattern, moment, locale);
}

}  // namespace vellicot
