#include "PhotoFixtures.h"
#include "QtPicture.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace vellicot {
namespace {

std::string colourAt(const PixelStore& store, int x, int y)
{
    const std::uint8_t* pixel = store.row(y) + 3 * x;
    return pixel[0] > 200 && pixel[2] < 60 ? "red" : pixel[2] > 200 && pixel[0] < 60 ? "blue" : "other";
}

// PNG and TIFF files ffmpeg made of a picture of 64 x 48, its left half red, its
// right half blue; a TIFF of it with the orientation of a quarter turn clockwise.
TEST(QtPicture, PngAndTiffShowUprightAndADamagedOrHugeOneGivesNone)
{
    const test::TempFolder folder;
    const std::string ppm = test::halvesPicture(64, 48);
    std::ofstream(folder / "halves.ppm", std::ios::binary) << ppm;
    for (const char* name : {"IMG_0001.PNG", "IMG_0002.tif"})
        ASSERT_TRUE(test::runTool({"ffmpeg", "-loglevel", "error", "-y", "-i", folder / "halves.ppm", folder / name}));
    ASSERT_TRUE(test::runTool({"cp", folder / "IMG_0002.tif", folder / "IMG_0003.TIFF"}));
    ASSERT_TRUE(test::runTool({"exiv2", "-Mset Exif.Image.Orientation Short 6", "modify", folder / "IMG_0003.TIFF"}));
    for (const char* name : {"IMG_0001.PNG", "IMG_0002.tif"}) {
        const auto store = qtPicture(folder / name);
        ASSERT_TRUE(store) << name;
        EXPECT_EQ(store->width(), 64) << name;
        EXPECT_EQ(colourAt(*store, 8, 24), "red") << name;
        EXPECT_EQ(colourAt(*store, 56, 24), "blue") << name;
    }
    // Turned a quarter clockwise: the left half is above.
    const auto turned = qtPicture(folder / "IMG_0003.TIFF");
    ASSERT_TRUE(turned);
    EXPECT_EQ(turned->width(), 48);
    EXPECT_EQ(turned->height(), 64);
    EXPECT_EQ(colourAt(*turned, 24, 8), "red");
    EXPECT_EQ(colourAt(*turned, 24, 56), "blue");

    // A PNG whose header claims 100000 x 100000 pixels, and one cut short.
    std::string huge = test::readFile(folder / "IMG_0001.PNG");
    for (const size_t at : {size_t(16), size_t(20)}) {
        huge[at] = '\0';
        huge[at + 1] = '\x01';
        huge[at + 2] = '\x86';
        huge[at + 3] = '\xA0';
    }
    std::ofstream(folder / "huge.png", std::ios::binary) << huge;
    EXPECT_FALSE(qtPicture(folder / "huge.png"));
    std::ofstream(folder / "cut.png", std::ios::binary) << test::readFile(folder / "IMG_0001.PNG").substr(0, 40);
    EXPECT_FALSE(qtPicture(folder / "cut.png"));
}

}  // namespace
}  // namespace vellicot
