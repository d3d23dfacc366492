/*
 * Runs parseIniInteger over a table of texts with -99 as the default, a value no accepted row
 * yields, so a refused text can be told from a parsed one. Hexadecimal fills 32 bits and wraps, so
 * 0xFFFFFFFF reads as -1, while decimal 2147483648 is refused.
 */
#include "IniInteger.h"

#include <gtest/gtest.h>

namespace vellicot {
namespace {

TEST(IniInteger, ReadsDecimalAndHexadecimalWithinThirtyTwoBits)
{
    const std::pair<const char*, int> cases[] = {
        {"224", 224},
        {"-1", -1},
        {"+7", 7},
        {"0x20", 32},
        {"0X1f", 31},
        {"$1F", 31},
        {"-$10", -16},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"0xFFFFFFFF", -1},
        // Each of these falls back to the default, -99.
        {"abc", -99},
        {"", -99},
        {"0x", -99},
        {"0xG1", -99},
        {"12abc", -99},
        {"2147483648", -99},
        {"-2147483649", -99},
        {"99999999999999999999999", -99},
        {"0x100000000", -99},
        {"-", -99},
        {"$", -99},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(parseIniInteger(text, -99), value) << '"' << text << '"';
}

}  // namespace
}  // namespace vellicot
