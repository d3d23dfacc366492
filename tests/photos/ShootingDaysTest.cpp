/*
 * Checks two steps of sorting photos by day: which day a clock moment belongs to, and which moment
 * the files of one photo share. The day rule is a plain function, tried against a table of moments
 * and starting hours. The shared moment comes from PhotoMoments, which gets the list of names and
 * a folder to read from. The caller hands momentOf the moments of the file it asks about, so only
 * that file's partners should go through the folder's read. An in-memory folder counts those
 * reads, which lets the tests check the cost as well as the answer.
 */
#include "ShootingDays.h"

#include <gtest/gtest.h>

#include <map>

namespace vellicot {
namespace {

// Zero-padded, so that a result compares directly with the literal in a table row and a failure
// prints a readable day.
std::string text(const ShootingDay& day)
{
    char out[16];
    std::snprintf(out, sizeof out, "%04d-%02d-%02d", day.year, day.month, day.day);
    return out;
}

std::string text(const ShotMoment& moment)
{
    // A moment with a four-digit year takes 19 characters and the terminator, so it fits; snprintf
    // would cut a longer one at the array's size.
    char out[32];
    std::snprintf(out, sizeof out, "%04d-%02d-%02d %02d:%02d:%02d", moment.year, moment.month, moment.day,
                  moment.hour, moment.minute, moment.second);
    return out;
}

TEST(ShootingDays, ADayStartsAtItsHourOnTheClocksOwnHours)
{
    // An hour before startHour belongs to the calendar day before, and the step back may cross a
    // month or a year: 01:00 on 2027-01-01 with a start at 4 gives 2026-12-31. The two rows for 1
    // March differ only by the leap year. Minutes and seconds decide nothing beyond the hour:
    // 03:59:59 is still the day before, 04:00:00 is not.
    const struct {
        ShotMoment moment;
        int startHour;
        const char* day;
    } rows[] = {
        {{2026, 12, 9, 23, 59, 59}, 0, "2026-12-09"},
        {{2026, 12, 10, 0, 0, 0}, 0, "2026-12-10"},
        {{2026, 12, 10, 3, 59, 59}, 4, "2026-12-09"},
        {{2026, 12, 10, 4, 0, 0}, 4, "2026-12-10"},
        {{2027, 1, 1, 1, 0, 0}, 4, "2026-12-31"},
        {{2024, 3, 1, 2, 0, 0}, 4, "2024-02-29"},
        {{2026, 3, 1, 2, 0, 0}, 4, "2026-02-28"},
        {{2026, 12, 10, 22, 0, 0}, 23, "2026-12-09"},
        // The night summer time starts in Europe (02:00 becomes 03:00): a photo at
        // 03:30 on the clock is still the evening before's when days start at 4.
        {{2026, 3, 29, 3, 30, 0}, 4, "2026-03-28"},
        {{2026, 3, 29, 4, 30, 0}, 4, "2026-03-29"},
        // The night it ends, 02:30 comes twice: both are the evening before's.
        {{2026, 10, 25, 2, 30, 0}, 4, "2026-10-24"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(text(shootingDayOf(row.moment, row.startHour)), row.day) << text(row.moment);
}

// A folder whose files are read only when asked for, counting the reads.
class Folder : public FolderMoments {
public:
    std::optional<FileMoments> read(const std::string& name) override
    {
        // Counted before the look-up, so a read that finds nothing counts too.
        ++reads[name];
        const auto file = files.find(name);
        return file == files.end() ? std::nullopt : std::optional<FileMoments>(file->second);
    }

    std::map<std::string, FileMoments> files;
    // A name gets an entry only when it is asked for, so comparing the whole map also proves that
    // no other file was read.
    std::map<std::string, int> reads;
};

// Three seconds apart but on two dates, and the file times lie on two further dates: the day in a
// result tells which of the four it came from.
constexpr ShotMoment evening{2026, 12, 9, 23, 59, 58};
constexpr ShotMoment midnight{2026, 12, 10, 0, 0, 1};
constexpr ShotMoment fileTime{2026, 12, 11, 10, 0, 0};
constexpr ShotMoment otherFileTime{2026, 12, 12, 10, 0, 0};

TEST(ShootingDays, TheFilesOfOnePhotoShareItsMoment)
{
    const FileMoments dated{evening, fileTime};
    const FileMoments datedAfterMidnight{midnight, otherFileTime};
    const FileMoments undated{std::nullopt, fileTime};
    const FileMoments undatedOther{std::nullopt, otherFileTime};
    const struct {
        const char* rule;
        // A vector and not a map, because the order decides: where several files could give the
        // moment, the rows expect the first one's.
        std::vector<std::pair<std::string, FileMoments>> files;  // in the list's order
        const char* asked;
        const char* moment;
        bool fromFileTime;
    } rows[] = {
        {"a photo alone by its own moment", {{"IMG_0001.JPG", dated}}, "IMG_0001.JPG", "2026-12-09 23:59:58", false},
        {"a photo alone without one, by its file time", {{"IMG_0001.JPG", undated}}, "IMG_0001.JPG",
         "2026-12-11 10:00:00", true},
        {"a RAW file without one takes its JPEG's", {{"IMG_0001.CR3", undatedOther}, {"IMG_0001.JPG", dated}},
         "IMG_0001.CR3", "2026-12-09 23:59:58", false},
        {"a pair spanning midnight stays on the first file's day",
         {{"IMG_0001.CR3", dated}, {"IMG_0001.JPG", datedAfterMidnight}}, "IMG_0001.JPG", "2026-12-09 23:59:58",
         false},
        {"a thumbnail goes with its video, whatever it holds", {{"MVI_0002.MP4", dated}, {"MVI_0002.THM", datedAfterMidnight}},
         "MVI_0002.THM", "2026-12-09 23:59:58", false},
        {"a voice memo goes with its photo", {{"IMG_0003.JPG", dated}, {"IMG_0003.WAV", undatedOther}},
         "IMG_0003.WAV", "2026-12-09 23:59:58", false},
        {"a sidecar keeping its photo's extension", {{"IMG_0004.CR3", dated}, {"img_0004.cr3.xmp", undatedOther}},
         "img_0004.cr3.xmp", "2026-12-09 23:59:58", false},
        {"a photo none of whose files has a moment: the first one's file time",
         {{"IMG_0005.CR3", undated}, {"IMG_0005.JPG", undatedOther}}, "IMG_0005.JPG", "2026-12-11 10:00:00", true},
        {"a sidecar alone: its own file time", {{"IMG_0006.XMP", dated}}, "IMG_0006.XMP", "2026-12-11 10:00:00", true},
        {"other kinds stand alone", {{"IMG_0007.TXT", undatedOther}, {"IMG_0007.JPG", dated}}, "IMG_0007.TXT",
         "2026-12-12 10:00:00", true},
    };
    for (const auto& row : rows) {
        // A new folder for each row, so that no count carries over to the next.
        Folder folder;
        std::vector<std::string> names;
        for (const auto& [name, moments] : row.files) {
            names.push_back(name);
            folder.files[name] = moments;
        }
        PhotoMoments moments(names, folder);
        const DayMoment got = moments.momentOf(row.asked, folder.files[row.asked]);
        EXPECT_EQ(text(got.moment), row.moment) << row.rule;
        EXPECT_EQ(got.fromFileTime, row.fromFileTime) << row.rule;
        // The index gives 0 for a name never read. The asked file's moments were handed in, so
        // reading it again would be wasted.
        EXPECT_EQ(folder.reads[row.asked], 0) << row.rule;
    }
}

TEST(ShootingDays, EachFileIsReadOnceAtMostAndCopiedOnesNotAgain)
{
    Folder folder;
    folder.files = {{"IMG_0001.CR3", {std::nullopt, fileTime}}, {"IMG_0001.JPG", {evening, fileTime}}};
    // IMG_0002.JPG is listed but absent from the folder's files; a needless read of it would show
    // in the counts below.
    PhotoMoments moments({"IMG_0001.CR3", "IMG_0001.JPG", "IMG_0002.JPG"}, folder);
    // The CR3 file is copied first: its JPEG is read ahead for its moment.
    EXPECT_EQ(text(moments.momentOf("IMG_0001.CR3", folder.files["IMG_0001.CR3"]).moment), "2026-12-09 23:59:58");
    EXPECT_EQ(text(moments.momentOf("IMG_0001.JPG", folder.files["IMG_0001.JPG"]).moment), "2026-12-09 23:59:58");
    // The JPEG's one read was made for the CR3 file; its own turn added none, and the CR3 file has
    // no entry at all.
    EXPECT_EQ(folder.reads, (std::map<std::string, int>{{"IMG_0001.JPG", 1}}));
    // Only the JPEG of a pair is copied, and neither file has a moment: the RAW is
    // read once, for its moment and then for its file time.
    Folder undated;
    undated.files = {{"IMG_0003.CR3", {std::nullopt, otherFileTime}}, {"IMG_0003.JPG", {std::nullopt, fileTime}}};
    PhotoMoments jpegOnly({"IMG_0003.CR3", "IMG_0003.JPG"}, undated);
    // The RAW file is listed first, so its file time of 12 December wins over the JPEG's own of 11
    // December.
    const DayMoment byRaw = jpegOnly.momentOf("IMG_0003.JPG", undated.files["IMG_0003.JPG"]);
    EXPECT_EQ(text(byRaw.moment), "2026-12-12 10:00:00");
    EXPECT_TRUE(byRaw.fromFileTime);
    EXPECT_EQ(undated.reads, (std::map<std::string, int>{{"IMG_0003.CR3", 1}}));
    // A partner that cannot be read leaves the file to its own time.
    Folder gone;
    // This folder holds no files, so each read gives nullopt; the CR3 file's moments are passed in
    // directly.
    PhotoMoments alone({"IMG_0009.CR3", "IMG_0009.JPG"}, gone);
    const DayMoment got = alone.momentOf("IMG_0009.CR3", {std::nullopt, otherFileTime});
    EXPECT_EQ(text(got.moment), "2026-12-12 10:00:00");
    EXPECT_TRUE(got.fromFileTime);
}

}  // namespace
}  // namespace vellicot
