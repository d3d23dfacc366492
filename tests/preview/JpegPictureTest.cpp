/*
 * Feeds JPEG data made on the spot to JpegPicture and checks what comes out. Bytes go in through
 * load or fromBytes, decode fills a PixelStore, and its rows are compared with the output of
 * djpeg, with a clean decode of the same photo or with fixed values. Errors arrive as exceptions
 * from loading or from the first decode, after which a second decode must be silent. The row to
 * fail at is shared by the wrapped library call and one test, so it is set just before a decode
 * and cleared after it.
 */
#include "JpegFixtures.h"
#include "JpegPicture.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <unistd.h>

#include <jerror.h>
#include <jpeglib.h>

// The library repairs damage inside the scan lines with a warning, so no file
// makes it fail there; the test binary wraps the call (linked with
// --wrap=jpeg_read_scanlines) to fail at a chosen row as the arithmetic decoder
// does when its input runs dry.
namespace {
// -1 lets every row through. The value outlasts a test, so whoever sets it must put it back before
// the next decode that should succeed.
int failAtRow = -1;
}

// The linker's --wrap sends calls of jpeg_read_scanlines to the __wrap_ name and resolves the
// __real_ name to the library's own function. Both need C linkage, as a mangled name would not
// match.
extern "C" JDIMENSION __real_jpeg_read_scanlines(j_decompress_ptr info, JSAMPARRAY rows, JDIMENSION count);
extern "C" JDIMENSION __wrap_jpeg_read_scanlines(j_decompress_ptr info, JSAMPARRAY rows, JDIMENSION count)
{
    // output_scanline is the number of the next row to be given, so with 24 here rows 0 to 23 have
    // already been handed out. A call has to start at exactly this row to fail.
    if (failAtRow >= 0 && info->output_scanline == static_cast<JDIMENSION>(failAtRow))
        ERREXIT(info, JERR_CANT_SUSPEND);
    return __real_jpeg_read_scanlines(info, rows, count);
}

namespace vellicot {
namespace {

using test::JpegKind;

// Copies stride() bytes of each row, from the top down, so whole rows are compared and any padding
// would count as well.
std::vector<unsigned char> storeBytes(const PixelStore& store)
{
    std::vector<unsigned char> bytes;
    for (int y = 0; y < store.height(); ++y)
        bytes.insert(bytes.end(), store.row(y), store.row(y) + store.stride());
    return bytes;
}

TEST(JpegPicture, AColourPhotoDecodesAsDjpegDecodesIt)
{
    const test::TempFolder temp;
    for (const bool progressive : {false, true}) {
        const std::string path = temp / (progressive ? "progressive.jpg" : "baseline.jpg");
        test::writeBytes(path, test::makeJpeg(97, 61, JpegKind::Colour, progressive));
        const auto picture = JpegPicture::load(path);
        EXPECT_EQ(picture->width(), 97);
        EXPECT_EQ(picture->height(), 61);
        EXPECT_FALSE(picture->grayscale());
        EXPECT_EQ(picture->progressive(), progressive);
        EXPECT_FALSE(picture->decoded());
        const PixelStore& store = picture->decode(false);
        ASSERT_EQ(store.bytesPerPixel(), 3);
        const std::vector<unsigned char> reference = test::djpegPixels(path);
        // The skip leaves the whole test, so without djpeg the progressive round is not run; the
        // checks above have been made for the baseline file by then.
        if (reference.empty())
            GTEST_SKIP() << "djpeg is not installed";
        EXPECT_TRUE(storeBytes(store) == reference) << (progressive ? "progressive" : "baseline");
    }
}

TEST(JpegPicture, AGreyscalePhotoTakes236EvenGreyLevels)
{
    const test::TempFolder temp;
    const std::string path = temp / "grey.jpg";
    test::writeBytes(path, test::makeJpeg(64, 48, JpegKind::Greyscale));
    const auto picture = JpegPicture::load(path);
    EXPECT_TRUE(picture->grayscale());
    const PixelStore& store = picture->decode(false);
    ASSERT_EQ(store.bytesPerPixel(), 1);
    ASSERT_EQ(store.palette.size(), 236u);
    for (size_t i = 0; i < store.palette.size(); ++i) {
        const std::uint32_t entry = store.palette[i];
        EXPECT_EQ(entry & 0xFF, (entry >> 8) & 0xFF);
        EXPECT_EQ(entry & 0xFF, (entry >> 16) & 0xFF);
        // Level i is i * 255 / 235 rounded to the nearest, 235 / 2 being 117: entry 0 is 0, entry
        // 118 is (30090 + 117) / 235 = 128 and entry 235 is (59925 + 117) / 235 = 255.
        EXPECT_EQ(entry & 0xFF, (i * 255 + 235 / 2) / 235);
    }
    const std::vector<unsigned char> reference = test::djpegPixels(path, "-colors 236");
    if (reference.empty())
        GTEST_SKIP() << "djpeg is not installed";
    std::vector<unsigned char> levels;
    for (unsigned char index : storeBytes(store))
        levels.push_back(static_cast<unsigned char>(store.palette[index] & 0xFF));
    EXPECT_TRUE(levels == reference);
}

TEST(JpegPicture, CmykShowsAsRgb)
{
    // On a screen of 8 bits or fewer too: the palette of the library would be one
    // of inks, so CMYK stays RGB there.
    for (bool paletteScreen : {false, true}) {
        const auto picture = JpegPicture::fromBytes(test::makeJpeg(16, 16, JpegKind::Cmyk));
        const PixelStore& store = picture->decode(paletteScreen);
        ASSERT_EQ(store.bytesPerPixel(), 3) << paletteScreen;
        const std::uint8_t* pixel = store.row(8) + 3 * 8;
        EXPECT_NEAR(pixel[0], 255, 3) << paletteScreen;
        EXPECT_NEAR(pixel[1], 0, 3) << paletteScreen;
        EXPECT_NEAR(pixel[2], 255, 3) << paletteScreen;
    }
}

// Every kind of picture, on a palette screen and not: the rows stay in the store
// (its end is a guard page, and under AddressSanitizer its rounding tail is poisoned).
TEST(JpegPicture, EveryKindDecodesWithinItsStoreOnEveryScreen)
{
    for (const JpegKind kind : {JpegKind::Colour, JpegKind::Greyscale, JpegKind::Cmyk}) {
        for (bool progressive : {false, true}) {
            for (bool paletteScreen : {false, true}) {
                // Neither 37 nor 23 is a multiple of 8, so a decoder that wrote whole blocks would
                // run past the rows and the end of the store.
                const auto picture = JpegPicture::fromBytes(test::makeJpeg(37, 23, kind, progressive));
                const PixelStore& store = picture->decode(paletteScreen);
                EXPECT_EQ(store.width(), 37);
                EXPECT_EQ(store.height(), 23);
                if (store.bytesPerPixel() == 1) {
                    for (int y = 0; y < store.height(); ++y) {
                        for (int x = 0; x < store.width(); ++x)
                            ASSERT_LT(store.row(y)[x], store.palette.size());
                    }
                }
            }
        }
    }
}

// One file and the error numbers it must give. decodeError counts only where loadError is 0, since
// a picture that failed to load is not decoded.
struct BadCase {
    const char* what;
    std::vector<unsigned char> bytes;
    int loadError;    // 0: loads
    int decodeError;  // 0: decodes
};

std::vector<unsigned char> truncated(std::vector<unsigned char> bytes, size_t keep)
{
    bytes.resize(keep);
    return bytes;
}

std::vector<unsigned char> withFrame(int precision, int width, int height)
{
    auto bytes = test::makeJpeg(32, 32, JpegKind::Colour);
    test::patchFrame(bytes, precision, width, height);
    return bytes;
}

// The first two numbers of statm are the total and the resident size in pages, hence the page size
// as factor. If the file cannot be read the result is 0.
long residentBytes()
{
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * ::sysconf(_SC_PAGESIZE);
}

TEST(JpegPicture, AFreedPictureGivesItsPixelsBack)
{
    const std::vector<unsigned char> bytes = test::makeJpeg(4000, 3000, JpegKind::Colour, false, 50);
    const long before = residentBytes();
    {
        const auto picture = JpegPicture::fromBytes(bytes);
        picture->decode(false);
        // Both limits are in units of 2^20 bytes. The pixels, 4000 x 3000 x 3, come to about 34 of
        // them: more than 30 while the picture lives, less than 8 once the block has ended.
        EXPECT_GT(residentBytes() - before, 30L << 20);  // 36 MB of pixels
    }
    EXPECT_LT(residentBytes() - before, 8L << 20);
}

TEST(JpegPicture, BrokenFilesAreReportedWithTheOldNumbers)
{
    const auto photo = test::makeJpeg(200, 150, JpegKind::Colour);
    const BadCase cases[] = {
        {"a bitmap named .jpg", {'B', 'M', 0x36, 0, 0, 0, 0, 0, 0, 0, 0x36, 0, 0, 0}, 52, 0},
        {"start of image and nothing more", {0xFF, 0xD8}, 50, 0},
        {"no bytes at all", {}, 0, 41},
        {"cut in the middle of the pixels", truncated(photo, photo.size() / 2), 0, 0},
        {"a 1 x 1 picture", test::makeJpeg(1, 1, JpegKind::Colour), 0, 0},
        {"12-bit samples", withFrame(12, 32, 32), 13, 0},
    };
    for (const BadCase& c : cases) {
        std::unique_ptr<JpegPicture> picture;
        try {
            picture = JpegPicture::fromBytes(c.bytes);
            EXPECT_EQ(c.loadError, 0) << c.what;
        } catch (const JpegError& error) {
            EXPECT_EQ(error.code(), c.loadError) << c.what;
            EXPECT_EQ(std::string(error.what()), "JPEG エラー #" + std::to_string(c.loadError)) << c.what;
            continue;
        }
        try {
            picture->decode(false);
            EXPECT_EQ(c.decodeError, 0) << c.what;
        } catch (const JpegError& error) {
            EXPECT_EQ(error.code(), c.decodeError) << c.what;
        }
        // Holds after a failed decode as well: the picture counts as decoded, and asking again
        // must not throw.
        EXPECT_TRUE(picture->decoded()) << c.what;
        EXPECT_NO_THROW(picture->decode(false)) << c.what << ": reported once";
    }
}

// A second frame header after the pixels is fatal once every row is decoded: the
// error is reported and the rows stay as decoded, none painted grey.
TEST(JpegPicture, AFatalErrorAfterTheRowsKeepsThemAndIsReported)
{
    const std::vector<unsigned char> clean = test::makeJpeg(32, 32, JpegKind::Colour);
    std::vector<unsigned char> broken = clean;
    // Walks the segments from just after the two-byte start marker to the baseline frame header,
    // FF C0. The length field is high byte first and counts itself but not the marker, hence the
    // extra 2: a segment at 2 with length 16 puts the next one at 20.
    size_t frame = 2;
    while (frame + 3 < broken.size() && !(broken[frame] == 0xFF && broken[frame + 1] == 0xC0))
        frame += 2 + (static_cast<size_t>(broken[frame + 2]) << 8 | broken[frame + 3]);
    ASSERT_LT(frame + 3, broken.size());
    const size_t length = 2 + (static_cast<size_t>(broken[frame + 2]) << 8 | broken[frame + 3]);
    const std::vector<unsigned char> header(broken.begin() + static_cast<long>(frame),
                                            broken.begin() + static_cast<long>(frame + length));
    broken.insert(broken.end() - 2, header.begin(), header.end());  // before the end-of-image marker

    const auto expected = JpegPicture::fromBytes(clean);
    const auto picture = JpegPicture::fromBytes(broken);
    try {
        picture->decode(false);
        ADD_FAILURE() << "a second frame header was taken";
    } catch (const JpegError& error) {
        EXPECT_GT(error.code(), 0);
        EXPECT_EQ(std::string(error.what()), "JPEG エラー #" + std::to_string(error.code()));
    }
    EXPECT_EQ(storeBytes(picture->store()), storeBytes(expected->decode(false)));
    EXPECT_NO_THROW(picture->decode(false)) << "reported once";
}

// A fatal error part-way keeps the rows decoded before it and paints the rest
// grey, in the palette too; the error is reported once.
TEST(JpegPicture, AFatalErrorPartWayKeepsTheRowsAbove)
{
    const std::vector<unsigned char> bytes = test::makeJpeg(40, 64, JpegKind::Colour);
    for (const bool paletteScreen : {false, true}) {
        const auto expected = JpegPicture::fromBytes(bytes);
        // clean refers into expected, which has to outlive the comparisons. It must be decoded
        // before failAtRow is set, or it would fail at the same row.
        const PixelStore& clean = expected->decode(paletteScreen);
        const auto picture = JpegPicture::fromBytes(bytes);
        failAtRow = 24;
        try {
            picture->decode(paletteScreen);
            ADD_FAILURE() << "no error at row 24";
        } catch (const JpegError& error) {
            EXPECT_EQ(std::string(error.what()), "JPEG エラー #22") << paletteScreen;
        }
        failAtRow = -1;
        EXPECT_NO_THROW(picture->decode(paletteScreen)) << "reported once";
        const PixelStore& store = picture->store();
        ASSERT_EQ(store.height(), 64);
        for (int y = 0; y < store.height(); ++y) {
            const std::uint8_t* row = store.row(y);
            if (y < 24) {
                ASSERT_TRUE(std::equal(row, row + store.stride(), clean.row(y))) << paletteScreen << " row " << y;
                continue;
            }
            for (size_t at = 0; at < store.stride(); ++at) {
                // Every byte of the row is checked. Without a palette one byte is spread over
                // three, 0x80 * 0x010101 = 0x808080; with one, at() throws for an index past its
                // end.
                const std::uint32_t shown = paletteScreen ? store.palette.at(row[at]) : row[at] * 0x010101u;
                ASSERT_EQ(shown, 0x808080u) << paletteScreen << " row " << y;
            }
        }
        if (paletteScreen) {
            // The grey is one entry added at the end, so the indices in the rows above keep their
            // colours.
            EXPECT_EQ(std::vector<std::uint32_t>(store.palette.begin(), store.palette.end() - 1), clean.palette);
        }
    }
}

TEST(JpegPicture, APictureTooLargeForMemoryIsAnErrorNotACrash)
{
    // 65500 is the largest side the library accepts, so the header passes and the failure comes
    // from the memory: 65500 x 65500 x 3 is 12,870,750,000 bytes, more than 32 bits can count.
    const auto picture = JpegPicture::fromBytes(withFrame(8, 65500, 65500));
    EXPECT_EQ(picture->width(), 65500);
    try {
        picture->decode(false);
        FAIL() << "decoded a 12 GB picture";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "メモリが不足しています");
    }
    EXPECT_EQ(picture->store().width(), 0);
}

TEST(JpegPicture, AFileThatCannotBeOpenedIsNamed)
{
    const test::TempFolder temp;
    const std::string path = temp / "IMG_0001.JPG";
    auto expectRefused = [&path](const char* why) {
        try {
            JpegPicture::load(path);
            ADD_FAILURE() << why;
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), "ファイル " + path + " は開けません") << why;
        }
    };
    expectRefused("missing");
    test::writeBytes(path, test::makeJpeg(8, 8, JpegKind::Colour));
    {
        // The writer adds nothing, so the file stays a whole JPEG; only its being open for writing
        // makes load refuse it. The end of the block closes it, and the same path then loads.
        std::ofstream writer(path, std::ios::app);
        expectRefused("open for writing elsewhere");
    }
    EXPECT_NO_THROW(JpegPicture::load(path));
}

TEST(JpegPicture, LibraryNumbersBecomeTheOldOnes)
{
    // The left side uses names because the numbers behind them depend on the library's release.
    // The last pair expects a code to come back unchanged.
    const std::pair<int, int> cases[] = {
        {JERR_NO_SOI, 52},       {JERR_NO_IMAGE, 50},      {JERR_INPUT_EMPTY, 41}, {JERR_BAD_PRECISION, 13},
        {JERR_BAD_HUFF_TABLE, 28}, {JERR_ARITH_NOTIMPL, 1}, {JERR_XMS_WRITE, 71},
        {JERR_BAD_DCT_COEF, JERR_BAD_DCT_COEF},
    };
    for (const auto& [library, old] : cases)
        EXPECT_EQ(release6aMessageCode(library), old) << library;
}

}  // namespace
}  // namespace vellicot
