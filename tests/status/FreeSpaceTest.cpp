/*
 * Checks with fixed tables how a string of digits is grouped by commas and how a byte count
 * becomes the label for free space. Amounts are cut down to whole kilobytes of 1024 bytes, so 1023
 * shows as 0, and a count of -1 shows as 0 too.
 */
#include "FreeSpace.h"

#include <gtest/gtest.h>

namespace vellicot {
namespace {

TEST(FreeSpace, GroupsThousandsWithCommas)
{
    const std::pair<const char*, const char*> cases[] = {
        {"0", "0"},
        {"999", "999"},
        {"1000", "1,000"},
        {"100000", "100,000"},
        {"1234567", "1,234,567"},
        {"2147483648", "2,147,483,648"},
        {"4294967296", "4,294,967,296"},
        {"-1000", "-1,000"},
        {"-100", "-,100"},
        {"1234567.891", "1,234,567.891"},
        {"", ""},
    };
    for (const auto& [digits, grouped] : cases)
        EXPECT_EQ(GroupThousands(digits), grouped) << digits;
}

TEST(FreeSpace, TheLabelShowsWholeKilobytes)
{
    // The last large rows reach 2^31 and 2^32 kilobytes, so neither the count nor its text may
    // pass through 32 bits.
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "ディスク空き：0 KB."},
        {1023, "ディスク空き：0 KB."},
        {1024, "ディスク空き：1 KB."},
        {999 * 1024, "ディスク空き：999 KB."},
        {1000 * 1024, "ディスク空き：1,000 KB."},
        {1234567 * 1024LL + 1023, "ディスク空き：1,234,567 KB."},
        {2147483648LL * 1024, "ディスク空き：2,147,483,648 KB."},
        {4294967296LL * 1024, "ディスク空き：4,294,967,296 KB."},
        {-1, "ディスク空き：0 KB."},
    };
    for (const auto& [bytes, caption] : cases)
        EXPECT_EQ(freeSpaceCaption(bytes), caption) << bytes;
}

}  // namespace
}  // namespace vellicot
