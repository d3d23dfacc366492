/*
 * Runs matchesMask over a table of names and masks and checks the answer for each pair, putting
 * both into the failure message.
 */
#include "FileMask.h"

#include <gtest/gtest.h>

namespace vellicot {
namespace {

struct MaskCase {
    const char* name;
    const char* mask;
    bool matches;
};

TEST(FileMask, MatchesWithoutRegardToCase)
{
    // The mask must cover the whole name: a.jpg.txt fails *.jpg. A star also takes nothing, so
    // .jpg passes, and ? takes one character, so IMG_12 fails IMG_?. The mask *.* accepts README
    // without a dot, and semicolons part alternatives.
    const MaskCase cases[] = {
        {"IMG_0001.JPG", "*.jpg", true},
        {"img_0002.jpg", "*.jpg", true},
        {"photo.Jpg", "*.JPG", true},
        {"IMG_0001.CR2", "*.jpg", false},
        {"IMG_0001.jpeg", "*.jpg", false},
        {"jpg", "*.jpg", false},
        {".jpg", "*.jpg", true},
        {"a.jpg.txt", "*.jpg", false},
        {"a.b.jpg", "*.jpg", true},
        {"README", "*.*", true},
        {"MVI_0001.MOV", "*.*", true},
        {"IMG_1.JPG", "IMG_?.jpg", true},
        {"IMG_12.JPG", "IMG_?.jpg", false},
        {"写真.JPG", "*.jpg", true},
        {"", "*", true},
        {"IMG_0001.CR3", "*.jpg;*.cr3", true},
        {"IMG_0001.jpg", "*.jpg;*.cr3", true},
        {"IMG_0001.MP4", "*.jpg;*.cr3", false},
        {"IMG_0001.cr3.bak", "*.jpg;*.cr3", false},
        {"cr3", "*.jpg;*.cr3", false},
        {"a.txt", "*.jpg;;*.cr3", false},
    };
    for (const MaskCase& c : cases)
        EXPECT_EQ(matchesMask(c.name, c.mask), c.matches) << c.name << " ~ " << c.mask;
}

}  // namespace
}  // namespace vellicot
