#include "HeifPicture.h"
#include "PhotoFixtures.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace vellicot {
namespace {

// HEIC files heif-enc made of a photo of 640 x 480, its left half red and its right
// half blue: one with a thumbnail of 64 x 48, one without.
class HeifPictureTest : public testing::Test {
protected:
    HeifPictureTest()
    {
        const std::string ppm = test::halvesPicture(640, 480);
        std::ofstream(folder / "photo.ppm", std::ios::binary) << ppm;
        EXPECT_TRUE(test::runTool({"sh", "-c", "cjpeg -quality 95 '" + (folder / "photo.ppm") + "' > '" +
                                                   (folder / "photo.jpg") + "'"}));
        EXPECT_TRUE(test::runTool({"heif-enc", "-q", "90", folder / "photo.jpg", "-o", plain}));
        EXPECT_TRUE(test::runTool({"heif-enc", "-q", "90", "-t", "64", folder / "photo.jpg", "-o", withThumbnail}));
    }

    static std::string colourAt(const PixelStore& store, int x, int y)
    {
        const std::uint8_t* pixel = store.row(y) + 3 * x;
        return pixel[0] > 200 && pixel[2] < 60 ? "red" : pixel[2] > 200 && pixel[0] < 60 ? "blue" : "other";
    }

    const test::TempFolder folder;
    const std::string plain = folder / "IMG_0001.HEIC";
    const std::string withThumbnail = folder / "IMG_0002.HEIC";
};

// The thumbnail where it covers the box's pixels, else the primary image; either
// decoded whole, as it stands.
TEST_F(HeifPictureTest, TheThumbnailWhenItCoversTheBoxElseThePrimaryImage)
{
    const struct {
        const char* what;
        std::string path;
        int boxWidth, boxHeight;
        int width, height;
    } cases[] = {
        {"a box larger than the thumbnail", withThumbnail, 75, 60, 640, 480},
        {"a box the thumbnail covers", withThumbnail, 40, 30, 64, 48},
        {"no thumbnail", plain, 40, 30, 640, 480},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto store = heifPicture(c.path, c.boxWidth, c.boxHeight);
        ASSERT_TRUE(store);
        EXPECT_EQ(store->width(), c.width);
        EXPECT_EQ(store->height(), c.height);
        EXPECT_EQ(colourAt(*store, c.width / 4, c.height / 2), "red");
        EXPECT_EQ(colourAt(*store, c.width * 3 / 4, c.height / 2), "blue");
    }
}

// A photo stored on its side with a quarter turn counter-clockwise to stand upright
// (as a phone's portrait photo): decoded upright, its left half below.
TEST_F(HeifPictureTest, ARotatedPhotoStandsUpright)
{
    const std::string turned = folder / "IMG_0003.HEIC";
    std::ofstream(turned, std::ios::binary) << test::withHeifRotation(test::readFile(plain), 1);
    const auto store = heifPicture(turned, 75, 60);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->width(), 480);
    EXPECT_EQ(store->height(), 640);
    EXPECT_EQ(colourAt(*store, 240, 600), "red");
    EXPECT_EQ(colourAt(*store, 240, 40), "blue");
}

TEST_F(HeifPictureTest, ADamagedFileGivesNone)
{
    const std::string bytes = test::readFile(plain);
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"cut short", bytes.substr(0, bytes.size() / 2)},
        {"its head alone", bytes.substr(0, 64)},
        {"no HEIF at all", "not a photo"},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        std::ofstream(folder / "damaged.heic", std::ios::binary | std::ios::trunc) << c.bytes;
        EXPECT_FALSE(heifPicture(folder / "damaged.heic", 75, 60)) << c.what;
    }
}

}  // namespace
}  // namespace vellicot
