/*
 * Measures and cuts text by the byte rules of one encoding. characterLength() gives the step from
 * one character to the next, and the other two methods repeat it from the start of the text,
 * because in Shift-JIS a byte's role depends on the bytes before it.
 */
#include "CodePage.h"

namespace vellicot {
namespace {

size_t utf8Length(std::string_view text, size_t pos)
{
    const auto lead = static_cast<unsigned char>(text[pos]);
    size_t length = 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4;
    // A wrong byte inside the sequence makes the lead count alone, so a walk resumes at the very
    // next byte: E3 41 gives 1, while E3 81 at the end of the text gives 3.
    for (size_t i = 1; i < length; ++i) {
        if (pos + i >= text.size())
            return length;  // cut short by the end
        if ((static_cast<unsigned char>(text[pos + i]) & 0xC0) != 0x80)
            return 1;
    }
    return length;
}

bool isShiftJisLead(unsigned char byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

}  // namespace

const CodePage& CodePage::utf8()
{
    static constexpr CodePage page(Kind::Utf8);
    return page;
}

const CodePage& CodePage::shiftJis()
{
    static constexpr CodePage page(Kind::ShiftJis);
    return page;
}

const CodePage& CodePage::singleByte()
{
    static constexpr CodePage page(Kind::SingleByte);
    return page;
}

size_t CodePage::characterLength(std::string_view text, size_t pos) const
{
    switch (kind_) {
    case Kind::Utf8:
        return utf8Length(text, pos);
    case Kind::ShiftJis:
        return isShiftJisLead(static_cast<unsigned char>(text[pos])) ? 2 : 1;
    default:
        return 1;
    }
}

bool CodePage::endsWithCharacter(std::string_view text, char c) const
{
    // The last byte may be the second half of a character: the Shift-JIS pair 95 5C ends in the
    // code of a backslash, but last stays at 95 and the answer is false. Empty text gives false
    // too.
    size_t last = text.size();
    for (size_t pos = 0; pos < text.size(); pos += characterLength(text, pos))
        last = pos;
    return last < text.size() && last + 1 == text.size() && text[last] == c;
}

size_t CodePage::prefixWithin(std::string_view text, size_t limit) const
{
    size_t pos = 0;
    while (pos < text.size()) {
        // With two three-byte characters and a limit of 4, pos stops at 3.
        const size_t next = pos + characterLength(text, pos);
        if (next > limit || next > text.size())
            break;
        pos = next;
    }
    return pos;
}

}  // namespace vellicot
