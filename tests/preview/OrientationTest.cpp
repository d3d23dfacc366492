/*
 * Checks the orientation of a JPEG in two ways. In the first, one photo is tagged with each value
 * by exiv2 and turned by jpegtran, and both files, decoded and read out upright through
 * storedPixel, must give the same pixels. In the second, small byte strings built by hand go
 * straight to jpegOrientation, which must answer 1 for whatever is not a whole, valid entry. The
 * first needs cjpeg, exiv2 and jpegtran to be installed.
 */
#include "JpegPicture.h"
#include "Orientation.h"
#include "PhotoFixtures.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace vellicot {
namespace {

// The pixels of a decoded JPEG turned upright by its orientation, a row after another.
std::vector<std::uint8_t> uprightPixels(JpegPicture& picture, int* width, int* height)
{
    const PixelStore& store = picture.decode(false);
    const int orientation = picture.orientation();
    *width = swapsSides(orientation) ? store.height() : store.width();
    *height = swapsSides(orientation) ? store.width() : store.height();
    std::vector<std::uint8_t> pixels;
    // Walks the upright picture and asks for the stored place of each pixel, not the other way
    // round, so the result is in reading order. With orientation 6 a store of 48 x 32 is read out
    // as 32 x 48.
    for (int y = 0; y < *height; ++y) {
        for (int x = 0; x < *width; ++x) {
            const StoredPixel at = storedPixel(orientation, x, y, store.width(), store.height());
            const std::uint8_t* pixel = store.row(at.y) + 3 * at.x;
            pixels.insert(pixels.end(), pixel, pixel + 3);
        }
    }
    return pixels;
}

// A photo of 48 x 32 in 8 x 8 blocks of one colour each (every block differs), in
// full colour resolution: the turns of jpegtran then decode to exactly the turned pixels.
std::string blockPhoto(const test::TempFolder& folder)
{
    std::string ppm = "P6\n48 32\n255\n";
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 48; ++x) {
            const int bx = x / 8, by = y / 8;
            // bx runs from 0 to 5 and by from 0 to 3, so red (0 to 200) and green (0 to 180) alone
            // tell the 24 blocks apart. The third value keeps only its low byte: 300 becomes 44.
            ppm += static_cast<char>(bx * 40);
            ppm += static_cast<char>(by * 60);
            ppm += static_cast<char>((bx * 3 + by * 5) * 10);
        }
    }
    std::ofstream(folder / "blocks.ppm", std::ios::binary) << ppm;
    EXPECT_TRUE(test::runTool({"sh", "-c", "cjpeg -quality 100 -sample 1x1 '" + (folder / "blocks.ppm") + "' > '" +
                                               (folder / "blocks.jpg") + "'"}));
    return folder / "blocks.jpg";
}

// Each of the eight orientations, set by exiv2, against the photo jpegtran turns
// upright as the orientation says: pixel for pixel.
TEST(Orientation, EachOfTheEightStandsUprightAsJpegtranTurnsIt)
{
    const test::TempFolder folder;
    const std::string photo = blockPhoto(folder);
    // Indexed by orientation - 1; the empty first entry makes jpegtran copy the photo as it is.
    const char* turns[] = {"", "-flip horizontal", "-rotate 180", "-flip vertical",
                           "-transpose", "-rotate 90", "-transverse", "-rotate 270"};
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE(orientation);
        const std::string tagged = folder / ("tagged" + std::to_string(orientation) + ".jpg");
        const std::string turned = folder / ("turned" + std::to_string(orientation) + ".jpg");
        ASSERT_TRUE(test::runTool({"cp", photo, tagged}));
        ASSERT_TRUE(test::runTool(
            {"exiv2", "-Mset Exif.Image.Orientation Short " + std::to_string(orientation), "modify", tagged}));
        // Takes the untagged photo, so the result must read as orientation 1. With -perfect
        // jpegtran refuses a turn that would leave partial blocks at an edge; 48 and 32 are
        // multiples of 8.
        ASSERT_TRUE(test::runTool({"sh", "-c", std::string("jpegtran -perfect ") + turns[orientation - 1] + " '" +
                                                   photo + "' > '" + turned + "'"}));
        const auto ours = JpegPicture::load(tagged);
        const auto theirs = JpegPicture::load(turned);
        EXPECT_EQ(ours->orientation(), orientation);
        EXPECT_EQ(theirs->orientation(), 1);
        int width = 0, height = 0, theirWidth = 0, theirHeight = 0;
        const std::vector<std::uint8_t> upright = uprightPixels(*ours, &width, &height);
        const std::vector<std::uint8_t> expected = uprightPixels(*theirs, &theirWidth, &theirHeight);
        EXPECT_EQ(width, theirWidth);
        EXPECT_EQ(height, theirHeight);
        EXPECT_TRUE(upright == expected);
    }
}

// What the Exif segment must hold for its orientation to count; anything else is 1.
TEST(Orientation, OnlyAWholeExifSegmentGivesOne)
{
    // SOI, an APP1 segment of the body given, then SOS.
    const auto jpeg = [](const std::string& body) {
        std::string bytes = "\xFF\xD8\xFF\xE1";
        // High byte first, and the length counts its own two bytes: the body of 32 bytes used
        // below gives 34, 0x00 0x22.
        bytes += static_cast<char>((body.size() + 2) >> 8);
        bytes += static_cast<char>((body.size() + 2) & 0xFF);
        return bytes + body + "\xFF\xDA";
    };
    // A TIFF structure whose IFD0 holds one entry: tag, type, count 1, value.
    const auto tiff = [](bool little, std::uint16_t tag, std::uint16_t type, std::uint16_t value) {
        const auto u16 = [little](std::uint16_t v) {
            return little ? std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}
                          : std::string{static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)};
        };
        const auto u32 = [&](std::uint32_t v) {
            return little ? u16(static_cast<std::uint16_t>(v)) + u16(static_cast<std::uint16_t>(v >> 16))
                          : u16(static_cast<std::uint16_t>(v >> 16)) + u16(static_cast<std::uint16_t>(v));
        };
        // The length 4 keeps the zero byte inside the literal. The directory starts at 8, right
        // after the header. A short fills the first two bytes of the four-byte value field in
        // either byte order, so the padding follows it.
        return std::string(little ? "II*\0" : "MM\0*", 4) + u32(8) + u16(1) + u16(tag) + u16(type) + u32(1) +
               u16(value) + u16(0) + u32(0);
    };
    const std::string exif("Exif\0\0", 6);
    // 0x0112 is the orientation tag and type 3 a short. As a little-endian long the value would
    // still read 6, so the type alone rules that case out. The cut to 14 bytes leaves only the tag
    // and type of the entry; the cut to 20 leaves a segment length of 34 that the file no longer
    // holds.
    const struct {
        const char* what;
        std::string bytes;
        int orientation;
    } cases[] = {
        {"Intel order", jpeg(exif + tiff(true, 0x0112, 3, 6)), 6},
        {"Motorola order", jpeg(exif + tiff(false, 0x0112, 3, 8)), 8},
        {"another tag", jpeg(exif + tiff(true, 0x0110, 3, 6)), 1},
        {"not a short", jpeg(exif + tiff(true, 0x0112, 4, 6)), 1},
        {"out of range", jpeg(exif + tiff(true, 0x0112, 3, 9)), 1},
        {"zero", jpeg(exif + tiff(true, 0x0112, 3, 0)), 1},
        {"no Exif header", jpeg(tiff(true, 0x0112, 3, 6)), 1},
        {"cut in its directory", jpeg(exif + tiff(true, 0x0112, 3, 6).substr(0, 14)), 1},
        {"a segment longer than the file", jpeg(exif + tiff(true, 0x0112, 3, 6)).substr(0, 20), 1},
        {"no JPEG", "GIF89a", 1},
        {"empty", "", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(jpegOrientation(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size()),
                  c.orientation)
            << c.what;
    }
}

}  // namespace
}  // namespace vellicot
