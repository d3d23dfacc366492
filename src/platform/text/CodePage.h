#pragma once

#include <cstddef>
#include <string_view>

namespace vellicot {

// The byte rules of a text encoding: where a character starts and how many bytes
// it has. Multi-byte characters are copied whole and never split.
class CodePage {
public:
    enum class Kind { Utf8, ShiftJis, SingleByte };

    static const CodePage& utf8();
    // Double-byte Shift-JIS: lead bytes 0x81-0x9F and 0xE0-0xFC take the byte after them.
    static const CodePage& shiftJis();
    // Every byte stands alone.
    static const CodePage& singleByte();

    Kind kind() const { return kind_; }

    // The length of the character that starts at pos. A multi-byte character cut
    // short by the end of text reports its full length, which then runs past the
    // end; a byte that starts no valid character counts as one byte.
    size_t characterLength(std::string_view text, size_t pos) const;

    // Whether the last whole character of text is the ASCII byte c.
    bool endsWithCharacter(std::string_view text, char c) const;

    // The longest prefix of text, at most limit bytes, that ends between characters.
    size_t prefixWithin(std::string_view text, size_t limit) const;

private:
    explicit constexpr CodePage(Kind kind) : kind_(kind) {}

    Kind kind_;
};

}  // namespace vellicot
