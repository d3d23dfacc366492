// Every byte string is a pattern. The first byte picks the code page and the
// moment; the rest is the pattern. The result must stay within 256 bytes.
#include "FolderNaming.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace vellicot;
    static const Moment moments[] = {
        {1999, 11, 10, 18, 43, 32, 500, 4},
        {1999, 3, 5, 0, 0, 0, 700, 6},
        {9999, 12, 31, 23, 59, 59, 999, 6},
        {1, 1, 1, 12, 0, 0, 0, 2},
    };
    static const CodePage* pages[] = {&CodePage::utf8(), &CodePage::shiftJis(), &CodePage::singleByte()};
    if (size == 0)
        return 0;
    LocaleValues locale = LocaleValues::defaults();
    locale.codePage = *pages[data[0] % 3];
    const Moment& moment = moments[(data[0] / 3) % 4];
    if (data[0] & 0x80)
        locale.eraText = [](const Moment&, std::string_view picture) {
            return picture == "gg" ? std::string("平成") : std::string("011");
        };
    const std::string_view pattern(reinterpret_cast<const char*>(data + 1), size - 1);
    if (FormatDateTime(pattern, moment, locale).size() > maxFormattedBytes)
        std::abort();
    return 0;
}
