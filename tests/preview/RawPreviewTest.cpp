#include "ImageMount.h"
#include "JpegPicture.h"
#include "PhotoFixtures.h"
#include "RawPreview.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

namespace vellicot {
namespace {

void put16(std::string& to, std::uint16_t value)
{
    to += static_cast<char>(value & 0xFF);
    to += static_cast<char>(value >> 8);
}

void put32(std::string& to, std::uint32_t value)
{
    put16(to, static_cast<std::uint16_t>(value & 0xFFFF));
    put16(to, static_cast<std::uint16_t>(value >> 16));
}

// A TIFF-based RAW file as a small writer makes it: one directory, an image of 8 x 8
// grey pixels, uncompressed, no preview.
std::string tiffRaw()
{
    const std::uint16_t entries[][3] = {
        {256, 3, 8}, {257, 3, 8}, {259, 3, 1}, {262, 3, 1}, {273, 4, 0}, {277, 3, 1}, {278, 3, 8}, {279, 4, 64},
    };
    const std::uint32_t count = std::size(entries);
    const std::uint32_t pixels = 8 + 2 + 12 * count + 4;
    std::string tiff("II*\0", 4);
    put32(tiff, 8);
    put16(tiff, static_cast<std::uint16_t>(count));
    for (const auto& [tag, type, value] : entries) {
        put16(tiff, tag);
        put16(tiff, type);
        put32(tiff, 1);
        put32(tiff, tag == 273 ? pixels : value);
    }
    put32(tiff, 0);
    return tiff + std::string(64, '\x80');
}

class RawPreviewTest : public testing::Test {
protected:
    RawPreviewTest() { jpeg = test::jpegPhoto(0, 64, 48); }

    std::string write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(folder / name, std::ios::binary) << bytes;
        return folder / name;
    }

    test::TempFolder folder;
    std::string jpeg;
};

// The preview the exiv2 tool put into a TIFF-based RAW file, and a CR3's PRVW box,
// come back byte for byte and decode; the RAW file's orientation comes with them.
TEST_F(RawPreviewTest, TheEmbeddedJpegComesBackWithTheRawFilesOrientation)
{
    const std::string dng = write("IMG_0001.DNG", tiffRaw());
    write("IMG_0001-thumb.jpg", jpeg);
    ASSERT_TRUE(test::runTool({"exiv2", "-it", dng}));
    ASSERT_TRUE(test::runTool({"exiv2", "-Mset Exif.Image.Orientation Short 6", "modify", dng}));
    const std::string cr3 = write("IMG_0002.CR3", test::cr3WithPreview(jpeg, 64, 48, 200'000));
    for (const auto& [path, orientation] : {std::pair(dng, 6), std::pair(cr3, 1)}) {
        SCOPED_TRACE(path);
        const std::optional<RawPreview> preview = rawPreviewOf(path);
        ASSERT_TRUE(preview);
        EXPECT_TRUE(std::string(preview->jpeg.begin(), preview->jpeg.end()) == jpeg);
        EXPECT_EQ(preview->orientation, orientation);
        const auto picture = JpegPicture::fromBytes(preview->jpeg);
        EXPECT_EQ(picture->width(), 64);
        EXPECT_EQ(picture->height(), 48);
    }
}

// No preview, a damaged file, a file of another kind under a RAW name: none.
TEST_F(RawPreviewTest, AFileWithoutAPreviewGivesNone)
{
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"IMG_0003.DNG", tiffRaw()},
        {"IMG_0004.CR3", test::cr3WithPreview(jpeg, 64, 48, 200'000).substr(0, 300)},
        {"IMG_0005.NEF", "not a RAW file at all"},
        {"IMG_0006.CR3", std::string(1000, '\0')},
        {"IMG_0007.ARW", ""},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(rawPreviewOf(write(c.name, c.bytes))) << c.name;
}

// What the card's device gave: its block layer's count of sectors read.
std::int64_t bytesReadBy(const std::string& loopDevice)
{
    std::ifstream stat("/sys/block/" + loopDevice.substr(loopDevice.rfind('/') + 1) + "/stat");
    std::int64_t reads = 0, merged = 0, sectors = 0;
    stat >> reads >> merged >> sectors;
    return sectors * 512;
}

// On a card of a kernel file system, cold (mounted anew): the preview of a 25 MB
// CR3 with a preview of a megabyte reads the file's boxes and the preview, nothing
// ahead of them, never its media. (exFAT through FUSE reads three times what is
// asked of it, dd's reads too: a kernel's file system shows what the reader reads.)
TEST_F(RawPreviewTest, APreviewReadsTheMetadataAndThePreviewNotTheImage)
{
    const std::string image = folder / "card.img";
    std::string preview = test::jpegPhoto(1 << 20, 1620, 1080);
    {
        test::ImageMount card{folder / "card", image, 128, test::ImageMount::Format::Ext4HalfReserved};
        if (!card.mounted())
            GTEST_SKIP() << "no ext4 card here: " << card.reason();
        std::ofstream(card.path() + "/IMG_0001.CR3", std::ios::binary) << test::cr3WithPreview(preview, 1620, 1080, 25 << 20);
    }
    const test::ImageMount card{folder / "card", image, 128, test::ImageMount::Format::Ext4HalfReserved};
    ASSERT_TRUE(card.mounted()) << card.reason();
    // A card reader's device reads ahead 128 KB; a loop device as much as its backing disk.
    ASSERT_TRUE(test::runTool({"blockdev", "--setra", "256", card.loopDevice()}));
    const std::int64_t before = bytesReadBy(card.loopDevice());
    const std::optional<RawPreview> found = rawPreviewOf(card.path() + "/IMG_0001.CR3");
    const std::int64_t read = bytesReadBy(card.loopDevice()) - before;
    ASSERT_TRUE(found);
    EXPECT_EQ(found->jpeg.size(), preview.size());
    EXPECT_LE(read, static_cast<std::int64_t>(preview.size() + (64 << 10))) << read;
    EXPECT_GE(read, static_cast<std::int64_t>(preview.size()));
}

}  // namespace
}  // namespace vellicot
