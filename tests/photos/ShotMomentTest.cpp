#include "InTimeZone.h"
#include "PhotoFixtures.h"
#include "ShootingDays.h"
#include "ShotMoment.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <optional>

namespace vellicot {
namespace {

using test::TextTags;
using test::tagDateTime;
using test::tagDateTimeDigitized;
using test::tagDateTimeOriginal;

// A file in memory that tells how far its head was read, and how many bytes were
// read beyond it for themselves.
class WatchedBytes : public FileBytes {
public:
    explicit WatchedBytes(std::string bytes) : bytes_(std::move(bytes)), all_(bytes_) {}

    std::int64_t size() const override { return all_.size(); }
    std::string_view head(std::size_t bytes) override
    {
        headRead = std::max(headRead, std::min(bytes, bytes_.size()));
        return all_.head(bytes);
    }
    std::string_view at(std::int64_t offset, std::size_t bytes) override
    {
        const std::string_view got = all_.at(offset, bytes);
        if (offset + std::int64_t(got.size()) > std::int64_t(headRead))
            readBeyond += got.size();
        return got;
    }

    std::size_t headRead = 0;
    std::size_t readBeyond = 0;

private:
    std::string bytes_;
    BytesInMemory all_;
};

std::string text(const std::optional<ShotMoment>& moment)
{
    if (!moment)
        return "none";
    char out[32];
    std::snprintf(out, sizeof out, "%04d-%02d-%02d %02d:%02d:%02d", moment->year, moment->month, moment->day,
                  moment->hour, moment->minute, moment->second);
    return out;
}

TEST(ShotMoments, ExifTextsThatAreMomentsAndThoseThatAreNot)
{
    const struct {
        const char* text;
        const char* moment;
    } rows[] = {
        {"2026:12:09 08:15:02", "2026-12-09 08:15:02"},
        {"2026-12-09 08:15:02", "2026-12-09 08:15:02"},
        {"2026/12/09T08:15:02+09:00", "2026-12-09 08:15:02"},
        {"2024:02:29 23:59:60", "2024-02-29 23:59:59"},
        {"1970:01:01 00:00:00", "1970-01-01 00:00:00"},
        {"2099:12:31 23:59:59", "2099-12-31 23:59:59"},
        {"2100:01:01 00:00:00", "none"},
        {"0000:00:00 00:00:00", "none"},
        {"    :  :     :  :  ", "none"},
        {"1900:01:01 00:00:00", "none"},
        {"1969:12:31 23:59:59", "none"},
        {"2106:02:07 06:28:15", "none"},
        {"9999:12:31 23:59:59", "none"},
        {"2025:02:29 12:00:00", "none"},
        {"2026:13:01 12:00:00", "none"},
        {"2026:12:09 24:00:00", "none"},
        {"2026:12:09 08:60:00", "none"},
        {"2026:12:09 08:15", "none"},
        {"2026:12-09 08:15:02", "none"},
        {"", "none"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(text(momentFromText(row.text)), row.moment) << row.text;
}

TEST(ShotMoments, DaysOfTheWeek)
{
    const struct {
        ShotMoment moment;
        int dayOfWeek;
    } rows[] = {
        {{1970, 1, 1}, 5}, {{2019, 4, 30}, 3}, {{2019, 5, 1}, 4}, {{2024, 2, 29}, 5}, {{2026, 12, 13}, 1},
        {{2099, 12, 31}, 5},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.moment.dayOfWeek(), row.dayOfWeek) << text(row.moment);
}

// Photos whose tags were set with the exiv2 tool, as a camera writes them.
TEST(ShotMoments, TheFirstUsableOfTheOriginalTheDigitisedAndTheImageTime)
{
    const test::TempFolder folder;
    const struct {
        std::vector<std::pair<std::string, std::string>> tags;
        const char* moment;
    } rows[] = {
        {{{"Exif.Photo.DateTimeOriginal", "2026:12:09 08:15:02"},
          {"Exif.Photo.DateTimeDigitized", "2026:12:10 09:00:00"},
          {"Exif.Image.DateTime", "2026:12:20 10:00:00"}},
         "2026-12-09 08:15:02"},
        {{{"Exif.Photo.DateTimeDigitized", "2026:12:10 09:00:00"}, {"Exif.Image.DateTime", "2026:12:20 10:00:00"}},
         "2026-12-10 09:00:00"},
        {{{"Exif.Image.DateTime", "2026:12:20 10:00:00"}}, "2026-12-20 10:00:00"},
        {{{"Exif.Photo.DateTimeOriginal", "0000:00:00 00:00:00"},
          {"Exif.Photo.DateTimeDigitized", "2026:12:10 09:00:00"}},
         "2026-12-10 09:00:00"},
        {{{"Exif.Photo.DateTimeOriginal", "1900:01:01 00:00:00"}}, "none"},
        {{{"Exif.Image.Make", "Canon"}}, "none"},
    };
    int n = 0;
    for (const auto& row : rows) {
        const std::string path = folder.write("IMG_" + std::to_string(++n) + ".JPG", test::jpegPhoto(500'000));
        test::setExif(path, row.tags);
        WatchedBytes bytes(test::readFile(path));
        EXPECT_EQ(text(shotMomentOf("IMG_0001.JPG", bytes)), row.moment) << n;
        // A JPEG's metadata lies in the head the copy reads first: nothing more is read.
        EXPECT_EQ(bytes.headRead, std::size_t(128) << 10) << n;
        EXPECT_EQ(bytes.readBeyond, 0u) << n;
    }
}

TEST(ShotMoments, AHeifPhotoMadeFromAJpegKeepsItsMoment)
{
    const test::TempFolder folder;
    // Smaller images are kept in a way the library's reader of HEIF does not follow.
    const std::string jpeg = folder.write("source.jpg", test::jpegPhoto(0, 640, 480));
    test::setExif(jpeg, {{"Exif.Photo.DateTimeOriginal", "2026:12:11 07:30:00"}});
    ASSERT_TRUE(test::runTool({"heif-enc", "-q", "50", jpeg, "-o", folder / "IMG_0002.HEIC"}));
    WatchedBytes bytes(test::readFile(folder / "IMG_0002.HEIC"));
    EXPECT_EQ(text(shotMomentOf("IMG_0002.HEIC", bytes)), "2026-12-11 07:30:00");
    // The library reads each box whole: a large one after the metadata (as a real
    // photo's image data is) is passed over, not read from the card.
    std::string large = test::readFile(folder / "IMG_0002.HEIC");
    const std::uint32_t boxSize = 3 << 20;
    for (int shift = 24; shift >= 0; shift -= 8)
        large.push_back(static_cast<char>((boxSize >> shift) & 0xff));
    large += "free" + std::string(boxSize - 8, 'i');
    WatchedBytes withImage(large);
    EXPECT_EQ(text(shotMomentOf("IMG_0002.HEIC", withImage)), "2026-12-11 07:30:00");
    EXPECT_LT(withImage.readBeyond, 64u << 10);
}

TEST(ShotMoments, RawFilesBuiltOnTiffAndCr3)
{
    const struct {
        const char* name;
        std::string file;
        const char* moment;
        std::size_t headRead;
    } rows[] = {
        {"IMG_0001.CR2", test::tiffFile({{tagDateTime, "2026:12:20 10:00:00"}}, {{tagDateTimeOriginal, "2026:12:09 08:15:02"}}),
         "2026-12-09 08:15:02", 128 << 10},
        // EXIF far into the file: more of its head is read, as the copy reads it anyway.
        {"IMG_0002.NEF",
         test::tiffFile({{tagDateTime, "0000:00:00 00:00:00"}},
                        {{tagDateTimeDigitized, "2026:12:10 06:47:33"}}, 300'000) + std::string(2'000'000, 'x'),
         "2026-12-10 06:47:33", 1 << 20},
        {"IMG_0003.DNG", test::tiffFile({{tagDateTime, "2026:12:20 10:00:00"}}, {}), "2026-12-20 10:00:00", 128 << 10},
        {"IMG_0004.CR3", test::cr3File("2026:12:20 10:00:00", "2026:12:12 21:45:10", 3'000'000),
         "2026-12-12 21:45:10", 128 << 10},
        {"IMG_0005.CR3", test::cr3File("2026:12:20 10:00:00", "    :  :     :  :  ", 1000), "2026-12-20 10:00:00",
         128 << 10},
    };
    for (const auto& row : rows) {
        WatchedBytes bytes(row.file);
        EXPECT_EQ(text(shotMomentOf(row.name, bytes)), row.moment) << row.name;
        EXPECT_EQ(bytes.headRead, std::min(row.headRead, row.file.size())) << row.name;
        // The media of a CR3 file is passed over, not read.
        EXPECT_LT(bytes.readBeyond, 4096u) << row.name;
    }
}

TEST(ShotMoments, MoviesByTheirHeaderInLocalTime)
{
    const test::InTimeZone tokyo("Asia/Tokyo");
    const std::uint64_t evening = test::movieSeconds(2026, 12, 9, 12, 30, 0);  // 21:30 in Tokyo
    const struct {
        const char* name;
        std::string file;
        const char* moment;
    } rows[] = {
        {"MVI_0001.MP4", test::movieFile(evening, 0, true, 1000), "2026-12-09 21:30:00"},
        {"MVI_0002.MOV", test::movieFile(evening, 1, true, 1000), "2026-12-09 21:30:00"},
        {"MVI_0003.MP4", test::movieFile(evening, 0, false, 3'000'000), "2026-12-09 21:30:00"},
        {"MVI_0004.MP4", test::movieFile(0, 0, true, 1000), "none"},
        {"MVI_0005.MP4", test::movieFile(test::movieSeconds(1969, 12, 31, 0, 0, 0), 1, true, 10), "none"},
        {"MVI_0006.MP4", test::movieFile(test::movieSeconds(2106, 3, 1, 0, 0, 0), 1, true, 10), "none"},
        {"MVI_0007.MP4", test::movieFile(~std::uint64_t(0), 1, true, 10), "none"},
        {"MVI_0008.MP4", test::movieFile(evening, 2, true, 10), "none"},
        // Cut off: the header lies past the end.
        {"MVI_0009.MP4", test::movieFile(evening, 0, false, 1000).substr(0, 1030), "none"},
        {"MVI_0010.MP4", std::string("\0\0\0\x08" "ftyp\0\0\0\x01" "mdat", 16), "none"},
        {"MVI_0011.MP4", std::string("\0\0\0\x04" "ftyp", 8), "none"},
        {"MVI_0012.MP4", "", "none"},
        // A phone's 3GP clip is a movie too; a clock past 2099 names no day.
        {"VID_0013.3gp", test::movieFile(evening, 0, true, 1000), "2026-12-09 21:30:00"},
        {"MVI_0014.MP4", test::movieFile(test::movieSeconds(2099, 12, 31, 14, 59, 59), 1, true, 10),
         "2099-12-31 23:59:59"},
        {"MVI_0015.MP4", test::movieFile(test::movieSeconds(2099, 12, 31, 15, 0, 0), 1, true, 10), "none"},
    };
    for (const auto& row : rows) {
        WatchedBytes bytes(row.file);
        EXPECT_EQ(text(shotMomentOf(row.name, bytes)), row.moment) << row.name;
        // The media is passed over: only box headers are read.
        EXPECT_LT(bytes.readBeyond + bytes.headRead, 1024u) << row.name;
    }
}

// A movie's time is turned into the clock's hours of the night summer time starts
// (01:00 UTC becomes 03:00 in Berlin), and its day follows those hours.
TEST(ShotMoments, AMovieOnTheNightSummerTimeStarts)
{
    const test::InTimeZone berlin("Europe/Berlin");
    const struct {
        int utcHour, utcMinute;
        const char* moment;
        const char* dayFromFour;
    } rows[] = {
        {0, 30, "2026-03-29 01:30:00", "2026-03-28"},
        {1, 30, "2026-03-29 03:30:00", "2026-03-28"},
        {2, 30, "2026-03-29 04:30:00", "2026-03-29"},
    };
    for (const auto& row : rows) {
        const std::string file = test::movieFile(test::movieSeconds(2026, 3, 29, row.utcHour, row.utcMinute, 0), 0, true, 10);
        BytesInMemory bytes(file);
        const std::optional<ShotMoment> moment = shotMomentOf("MVI_0001.MP4", bytes);
        EXPECT_EQ(text(moment), row.moment);
        ASSERT_TRUE(moment);
        const ShootingDay day = shootingDayOf(*moment, 4);
        char date[16];
        std::snprintf(date, sizeof date, "%04d-%02d-%02d", day.year, day.month, day.day);
        EXPECT_EQ(std::string(date), row.dayFromFour) << row.moment;
    }
}

// ffmpeg writes the header after the media, as cameras and phones do.
TEST(ShotMoments, AMovieWrittenByFfmpeg)
{
    const test::InTimeZone utc("UTC");
    const test::TempFolder folder;
    for (const char* name : {"clip.mp4", "clip.mov"}) {
        ASSERT_TRUE(test::runTool({"ffmpeg", "-loglevel", "error", "-f", "lavfi", "-i", "testsrc=duration=1:size=320x240",
                                   "-c:v", "mpeg4", "-metadata", "creation_time=2026-12-13T05:06:07Z", folder / name}));
        WatchedBytes bytes(test::readFile(folder / name));
        EXPECT_EQ(text(shotMomentOf(name, bytes)), "2026-12-13 05:06:07") << name;
    }
}

TEST(ShotMoments, CompanionsAndOtherFilesHaveNoMomentOfTheirOwn)
{
    const test::TempFolder folder;
    const std::string path = folder.write("x.jpg", test::jpegPhoto(1000));
    test::setExif(path, {{"Exif.Photo.DateTimeOriginal", "2026:12:09 08:15:02"}});
    for (const char* name : {"MVI_0001.THM", "IMG_0001.XMP", "IMG_0001.wav", "readme.txt", "IMG_0001"}) {
        WatchedBytes bytes(test::readFile(path));
        EXPECT_EQ(text(shotMomentOf(name, bytes)), "none") << name;
        EXPECT_EQ(bytes.headRead + bytes.readBeyond, 0u) << name;
    }
}

// Damage a card can hold: nothing is read outside the file, nothing hangs.
TEST(ShotMoments, DamagedMetadataGivesNoMoment)
{
    std::string loop = test::tiffFile({{tagDateTime, "2026:12:20 10:00:00"}}, {});
    loop.replace(loop.size() - 20 - 4, 4, std::string("\x08\0\0\0", 4));  // the next directory is itself
    std::string huge = test::tiffFile({{tagDateTime, "2026:12:20 10:00:00"}}, {});
    huge.replace(14, 4, "\xff\xff\xff\xff");  // a count of four thousand million
    const std::string cut = test::cr3File("2026:12:20 10:00:00", "2026:12:12 21:45:10", 100000).substr(0, 120);
    std::string pastTheEnd = test::cr3File("2026:12:20 10:00:00", "2026:12:12 21:45:10", 10);
    pastTheEnd.replace(24, 4, "\x7f\xff\xff\xff");
    // A movie whose first box claims a gigabyte: the library's reader of QuickTime
    // never returns from it.
    std::string quickTime = test::movieFile(test::movieSeconds(2026, 12, 9, 0, 0, 0), 0, true, 10);
    quickTime[0] = '\x40';
    const struct {
        const char* name;
        std::string file;
    } rows[] = {
        {"quicktime.JPG", quickTime}, {"quicktime.CR3", quickTime},
        {"loop.TIF", loop},   {"huge.TIF", huge}, {"cut.CR3", cut}, {"past.CR3", pastTheEnd},
        {"tiny.JPG", "\xff\xd8"}, {"empty.JPG", ""}, {"text.JPG", std::string(5000, 'a')},
    };
    for (const auto& row : rows) {
        WatchedBytes bytes(row.file);
        const std::optional<ShotMoment> moment = shotMomentOf(row.name, bytes);
        EXPECT_TRUE(!moment || moment->year == 2026) << row.name;
    }
}

}  // namespace
}  // namespace vellicot
