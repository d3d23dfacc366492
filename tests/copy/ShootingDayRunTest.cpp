/*
 * Drives whole copy runs from a card folder to a disk folder and compares what lands there with
 * tables of expected folders, status texts, dialogs and record rows. A test first puts files with
 * chosen moments on the card, which also lists them for the run, then starts a fresh CopyRun. What
 * a second run knows of an earlier one can therefore come just from the disk and the fixture's
 * shared record. Two of the tests swap the file system, one to count reads and one to make a read
 * fail.
 */
#include "AscMhl.h"
#include "C4Id.h"
#include "CopyRunFixture.h"
#include "InTimeZone.h"
#include "PhotoFixtures.h"
#include "SqliteCopyRecord.h"
#include "SystemLocale.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <atomic>
#include <mutex>
#include <set>
#include <sys/stat.h>

namespace vellicot {
namespace {

using test::setExif;

// Runs by shooting day, on the card's DCIM folder, as the window asks for them.
class ShootingDayRuns : public CopyRunRules {
protected:
    // Pins the zone for the fixture's lifetime, because file times are turned into local days:
    // 1797066000 is 09:00:00 on 2026-12-12 in UTC, and another zone would change the folder names
    // expected below.
    ShootingDayRuns() : utc_("UTC") {}

    // A JPEG on the card taken at a moment ("" for none), its file time at another.
    void putJpeg(const std::string& name, const std::string& taken, std::time_t fileTime = 1765000000)
    {
        // The argument grows with the list (20000, 20001, ...), so photos put one after another
        // differ and the byte comparisons can tell them apart.
        const std::string path = card.write("DCIM/" + name, test::jpegPhoto(20'000 + list.names.size()));
        if (!taken.empty())
            setExif(path, {{"Exif.Photo.DateTimeOriginal", taken}});
        // Comes last: writing the EXIF data changes the file and would replace a file time set
        // earlier. The default time falls on 2025-12-06, a day no test gives as a taken moment, so
        // a photo wrongly dated by its file lands in a folder of its own.
        put(name, fileTime);
    }
    void putFile(const std::string& name, const std::string& bytes, std::time_t fileTime = 1765000000)
    {
        card.write("DCIM/" + name, bytes);
        put(name, fileTime);
    }
    void put(const std::string& name, std::time_t fileTime)
    {
        const timespec times[2] = {{fileTime, 0}, {fileTime, 0}};
        ::utimensat(AT_FDCWD, (card / "DCIM/" + name).c_str(), times, 0);
        // A name put twice would be listed twice. Sorting after each addition keeps the list in
        // name order, whatever order a test puts its files in.
        list.names.push_back(name);
        std::sort(list.names.begin(), list.names.end());
    }

    // Takes the file system as a parameter so that a test can pass a faulty one. The ascMhl member
    // is read at the call, so a test has to set it before.
    void runByDay(FileSystem& files, const std::string& pattern, int dayStartHour,
                  const LocaleValues& locale = LocaleValues::defaults())
    {
        const Services services{dialogs, system.clock, system.drives, files, system.record};
        CopyRequest request{card / "DCIM", volumeOf(card.path()), disk.path(), volumeOf(disk.path()),
                            pattern,       true,                  true,        dayStartHour};
        request.ascMhl = ascMhl;
        CopyRun(services, list, display, locale).run(request);
    }
    void runByDay(const std::string& pattern, int dayStartHour) { runByDay(system.files, pattern, dayStartHour); }

    std::map<std::string, std::vector<std::string>> foldersOnDisk() const { return test::foldersIn(disk.path()); }

    std::vector<RecordedCopy> recordRows()
    {
        // Builds the key from the same volume and folder as the request, so the rows of earlier
        // runs from this card folder are found too.
        const PhotoFolder photos = photoFolderOf(volumeOf(card.path()), card / "DCIM");
        return system.record.copiesFrom(photos.card, photos.relative).value();
    }

private:
    test::InTimeZone utc_;
};

// Files that share a name up to the extension must stay together, whatever their own dates say;
// the table runs the same card with two starts of the day.
TEST_F(ShootingDayRuns, AWeeksCardFillsAFolderPerDayNamedFromItsFirstPhoto)
{
    putJpeg("IMG_0001.JPG", "2026:12:09 08:15:02");
    putJpeg("IMG_0002.JPG", "2026:12:09 19:00:00");
    // Both dates are blank, so the day has to come from IMG_0003.JPG, taken at 06:47:33 on the
    // 10th. The file time would have led to a 20251206 folder instead.
    putFile("IMG_0003.CR3", test::cr3File("    :  :     :  :  ", "0000:00:00 00:00:00", 50'000));
    putJpeg("IMG_0003.JPG", "2026:12:10 06:47:33");
    putJpeg("IMG_0004.JPG", "2026:12:11 01:30:00");
    putFile("MVI_0005.MP4", test::movieFile(test::movieSeconds(2026, 12, 11, 10, 0, 0), 0, false, 40'000));
    // Its own date, the 20th, must not count: it follows MVI_0005.MP4 to the 11th.
    putJpeg("MVI_0005.THM", "2026:12:20 00:00:00");
    putJpeg("IMG_0006.JPG", "", 1797066000);  // 2026-12-12 09:00:00, no EXIF
    const struct {
        // Photos taken before this hour belong to the previous day. With 4, IMG_0004.JPG at 01:30
        // on the 11th joins the 10th, and the movie at 10:00 becomes the first of the 11th and
        // names its folder.
        int dayStartHour;
        std::map<std::string, std::vector<std::string>> folders;
    } rows[] = {
        {0,
         {{"20261209-081502", {"IMG_0001.JPG", "IMG_0002.JPG"}},
          {"20261210-064733", {"IMG_0003.CR3", "IMG_0003.JPG"}},
          {"20261211-013000", {"IMG_0004.JPG", "MVI_0005.MP4", "MVI_0005.THM"}},
          {"20261212-090000", {"IMG_0006.JPG"}}}},
        // A night until 04:00 stays with the evening before.
        {4,
         {{"20261209-081502", {"IMG_0001.JPG", "IMG_0002.JPG"}},
          {"20261210-064733", {"IMG_0003.CR3", "IMG_0003.JPG", "IMG_0004.JPG"}},
          {"20261211-100000", {"MVI_0005.MP4", "MVI_0005.THM"}},
          {"20261212-090000", {"IMG_0006.JPG"}}}},
    };
    for (const auto& row : rows) {
        // The record is kept between rows, but its folders vanish here, so the second row names
        // its folders anew.
        fs::remove_all(disk.path());
        fs::create_directory(disk.path());
        const test::TempFolder home;
        // Starts the lists of the display afresh; otherwise the exact comparisons of runFolders
        // and running would also see the previous row's entries.
        display = RecordingDisplay();
        runByDay("yyyymmdd-hhnnss", row.dayStartHour);
        EXPECT_EQ(foldersOnDisk(), row.folders) << row.dayStartHour;
        // Contents are compared inside EXPECT_TRUE, since EXPECT_EQ would print both files in full
        // on a mismatch.
        for (const auto& [folder, names] : row.folders) {
            for (const std::string& name : names)
                EXPECT_TRUE(test::readFile(disk / folder + "/" + name) == test::readFile(card / "DCIM/" + name)) << name;
        }
        EXPECT_EQ(display.status, "8個のファイルをコピーしました。撮影日ごとに4フォルダ。");
        // The folder the notice opens: the one that holds the day's folders.
        EXPECT_EQ(display.runFolders, std::vector<std::string>{disk.path()});
        EXPECT_EQ(display.running, (std::vector<bool>{true, false}));
        EXPECT_TRUE(dialogs.shown().empty());
    }
    // The record knows where each copy went, and which day came from a file's time.
    std::map<std::string, std::pair<std::string, bool>> recorded;
    for (const RecordedCopy& copy : recordRows())
        recorded[fs::path(copy.path).filename()] = {copy.copyPath, copy.dayFromFileTime};
    // These are the folders of the last row, where the day starts at 4; with 0 this photo went to
    // 20261211-013000.
    EXPECT_EQ(recorded["IMG_0004.JPG"], std::make_pair(disk / "20261210-064733/IMG_0004.JPG", false));
    EXPECT_EQ(recorded["IMG_0003.CR3"], std::make_pair(disk / "20261210-064733/IMG_0003.CR3", false));
    EXPECT_EQ(recorded["IMG_0006.JPG"], std::make_pair(disk / "20261212-090000/IMG_0006.JPG", true));
}

// An earlier run of the same day made its folder: it is used, not renamed, and
// the question guards each file in it.
// Counts the bytes read from the files of one folder, by whatever call, the
// kernel's copies from them too, and the syncs of file systems.
class CountedReads : public SystemFileSystem {
public:
    explicit CountedReads(std::string folder) : folder_(std::move(folder)) {}

    CallResult openAt(int dirFd, const std::string& path, int flags, mode_t mode) override
    {
        // Matches by leading characters of the path as passed, without regard to dirFd, so a file
        // is counted just when it is opened by a path that begins with the folder. Failed opens
        // are not tracked.
        const CallResult opened = SystemFileSystem::openAt(dirFd, path, flags, mode);
        const std::lock_guard<std::mutex> lock(mutex_);
        if (opened.ok() && path.rfind(folder_, 0) == 0)
            counted_.insert(static_cast<int>(opened.value));
        return opened;
    }
    CallResult close(int fd) override
    {
        {
            // The number is forgotten before the real close. Once closed, the kernel may hand it
            // to a file another thread opens, and erasing it afterwards would drop that file from
            // the count.
            const std::lock_guard<std::mutex> lock(mutex_);
            counted_.erase(fd);
        }
        return SystemFileSystem::close(fd);
    }
    CallResult read(int fd, void* buffer, size_t size) override { return count(fd, SystemFileSystem::read(fd, buffer, size)); }
    CallResult readAt(int fd, void* buffer, size_t size, off_t offset) override
    {
        return count(fd, SystemFileSystem::readAt(fd, buffer, size, offset));
    }
    // Charged to the source descriptor, so bytes the kernel moves without a read call still count
    // as read from the card.
    CallResult copyRange(int in, int out, size_t size) override
    {
        return count(in, SystemFileSystem::copyRange(in, out, size));
    }
    CallResult syncFileSystem(int fd) override
    {
        // Counts the attempt, whether or not it succeeds. It is atomic because it is changed
        // outside the mutex.
        ++syncs;
        return SystemFileSystem::syncFileSystem(fd);
    }

    std::atomic<int> syncs{0};

    // Reads the total without the mutex, so call it once the run is over.
    std::int64_t bytes() const { return bytes_; }

private:
    // The call itself has finished before the lock is taken, so the mutex guards just the
    // bookkeeping and reads in several threads don't wait for each other. A failed call adds
    // nothing.
    CallResult count(int fd, const CallResult& result)
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (result.ok() && counted_.count(fd))
            bytes_ += result.value;
        return result;
    }

    std::string folder_;
    std::mutex mutex_;
    // Descriptors now open on files of the folder.
    std::set<int> counted_;
    std::int64_t bytes_ = 0;
};

// The moment is read from the bytes the copy reads anyway: the card is read once,
// but for the few header bytes of a movie whose header lies at its end.
TEST_F(ShootingDayRuns, TheCardIsReadOnce)
{
    putJpeg("IMG_0001.JPG", "2026:12:09 08:15:02");
    putFile("IMG_0002.CR3", test::cr3File("2026:12:09 09:00:00", "2026:12:09 09:00:00", 400'000));
    // Has no moment, so its file time puts it on 2025-12-06: the third folder, beside 2026-12-09
    // and 2026-12-10.
    putFile("IMG_0003.JPG", test::jpegPhoto(300'000));
    putFile("MVI_0004.MP4", test::movieFile(test::movieSeconds(2026, 12, 10, 10, 0, 0), 0, false, 600'000));
    std::int64_t onCard = 0;
    // Sizes are taken from the card because setExif changes a photo's length after it was
    // generated.
    for (const std::string& name : list.names)
        onCard += static_cast<std::int64_t>(fs::file_size(card / "DCIM/" + name));
    // The same bounds hold with and without verifying, so verifying may not read the card a second
    // time.
    for (const bool verify : {true, false}) {
        fs::remove_all(disk.path());
        fs::create_directory(disk.path());
        // New for each pass, so its counts start at zero. The test's own reads through readFile
        // don't go through it and leave the total alone.
        CountedReads files(card.path());
        const Services services{dialogs, system.clock, system.drives, files, system.record};
        const CopyRequest request{card / "DCIM", volumeOf(card.path()), disk.path(), volumeOf(disk.path()),
                                  "yyyymmdd",    verify,                true,        0};
        CopyRun(services, list, display, LocaleValues::defaults()).run(request);
        EXPECT_EQ(display.status, "4個のファイルをコピーしました。撮影日ごとに3フォルダ。") << verify;
        // The lower bound shows that the counter sees the copy's reads at all. The upper one
        // leaves 100 bytes for the movie's header; reading even the smallest photo twice would add
        // some 20000.
        EXPECT_GE(files.bytes(), onCard) << verify;
        EXPECT_LE(files.bytes() - onCard, 100) << verify;
        // The day's folders lie on one file system, synced once.
        EXPECT_EQ(files.syncs, 1) << verify;
        // The head read for the moment went into the copy, the rest after it.
        int whole = 0;
        for (const auto& [folder, names] : foldersOnDisk()) {
            for (const std::string& name : names)
                whole += test::readFile(disk / folder + "/" + name) == test::readFile(card / "DCIM/" + name);
        }
        EXPECT_EQ(whole, 4) << verify;
    }
}

TEST_F(ShootingDayRuns, ADaysFolderThatIsThereIsUsedAndItsFilesGuarded)
{
    putJpeg("IMG_0001.JPG", "2026:12:09 08:15:02");
    putJpeg("IMG_0002.JPG", "2026:12:09 09:00:00");
    // Written by the test and not by a run, so the record has no row for it: the folder is found
    // by its name alone.
    disk.write("2026-12-09/IMG_0001.JPG", "copied before");
    // Queued before the run, which asks once: IMG_0002.JPG is not in the folder yet and raises no
    // question. The skipped file is left out of the status count.
    dialogs.answerNext(opSkip);
    runByDay("yyyy-mm-dd", 0);
    EXPECT_EQ(foldersOnDisk(), (std::map<std::string, std::vector<std::string>>{
                                   {"2026-12-09", {"IMG_0001.JPG", "IMG_0002.JPG"}}}));
    EXPECT_EQ(test::readFile(disk / "2026-12-09/IMG_0001.JPG"), "copied before");
    EXPECT_TRUE(test::readFile(disk / "2026-12-09/IMG_0002.JPG") == test::readFile(card / "DCIM/IMG_0002.JPG"));
    EXPECT_EQ(kindsShown(), std::vector<Kind>{Kind::Question});
    EXPECT_EQ(display.status, "1個のファイルをコピーしました。撮影日ごとに1フォルダ。");
    // With a single day the notice opens that day's folder itself, not the destination above it.
    EXPECT_EQ(display.runFolders, std::vector<std::string>{disk / "2026-12-09"});
}

// A second import of a day goes on in the folder an earlier run made for that day
// in this destination, whatever time the pattern names; a day whose folder was
// removed, or that is new, gets a folder named from its first photo.
TEST_F(ShootingDayRuns, ADayImportedBeforeGoesOnInItsFolder)
{
    using Folders = std::map<std::string, std::vector<std::string>>;
    putJpeg("IMG_0001.JPG", "2026:12:20 09:10:00");
    putJpeg("IMG_0002.JPG", "2026:12:21 08:00:00");
    runByDay("yyyymmdd-hhnnss", 0);
    EXPECT_EQ(foldersOnDisk(), (Folders{{"20261220-091000", {"IMG_0001.JPG"}}, {"20261221-080000", {"IMG_0002.JPG"}}}));
    // Named from this photo, the folder would be 20261220-153000; it has to join 20261220-091000
    // instead.
    putJpeg("IMG_0003.JPG", "2026:12:20 15:30:00");
    putJpeg("IMG_0004.JPG", "2026:12:22 07:00:00");
    // Replaces the list, which by now holds all four names, so that the second run copies just the
    // new photos.
    list.names = {"IMG_0003.JPG", "IMG_0004.JPG"};
    runByDay("yyyymmdd-hhnnss", 0);
    EXPECT_EQ(foldersOnDisk(), (Folders{{"20261220-091000", {"IMG_0001.JPG", "IMG_0003.JPG"}},
                                        {"20261221-080000", {"IMG_0002.JPG"}},
                                        {"20261222-070000", {"IMG_0004.JPG"}}}));
    EXPECT_EQ(display.status, "2個のファイルをコピーしました。撮影日ごとに2フォルダ。");
    // Covers the rows of both runs. The day is recorded as year-month-day, independent of the
    // folder pattern.
    std::map<std::string, std::string> days;
    for (const RecordedCopy& row : recordRows())
        days[fs::path(row.path).filename()] = row.shootingDay;
    EXPECT_EQ(days, (std::map<std::string, std::string>{{"IMG_0001.JPG", "2026-12-20"},
                                                        {"IMG_0002.JPG", "2026-12-21"},
                                                        {"IMG_0003.JPG", "2026-12-20"},
                                                        {"IMG_0004.JPG", "2026-12-22"}}));
    // The record still names this folder for the 21st, so the next run must also look whether it
    // exists before going on in it.
    fs::remove_all(disk / "20261221-080000");
    putJpeg("IMG_0005.JPG", "2026:12:21 18:00:00");
    list.names = {"IMG_0005.JPG"};
    runByDay("yyyymmdd-hhnnss", 0);
    EXPECT_EQ(foldersOnDisk().count("20261221-180000"), 1u);
}

TEST_F(ShootingDayRuns, TheErasPatternAcrossTheChangeOfEra)
{
    // Ninety minutes apart, on either side of midnight when Heisei 31 gave way to Reiwa 1: the era
    // has to be worked out for each day, not once for the run.
    putJpeg("IMG_0001.JPG", "2019:04:30 23:00:00");
    putJpeg("IMG_0002.JPG", "2019:05:01 00:30:00");
    runByDay(system.files, "gge年m月d日", 0, buildLocaleValues(readLocaleItems("ja_JP.UTF-8")));
    EXPECT_EQ(foldersOnDisk(), (std::map<std::string, std::vector<std::string>>{
                                   {"平成31年4月30日", {"IMG_0001.JPG"}}, {"令和1年5月1日", {"IMG_0002.JPG"}}}));
}

TEST_F(ShootingDayRuns, FaultsEndTheRunAsForOneFolder)
{
    putJpeg("IMG_0001.JPG", "2026:12:09 08:15:02");
    putJpeg("IMG_0002.JPG", "2026:12:10 08:15:02");
    const struct {
        const char* what;
        std::string pattern;
        // Empty when the row's fault comes from the pattern and not from a failing call.
        std::function<void(test::FaultyFileSystem&)> fault;
        std::map<std::string, std::vector<std::string>> folders;
        // Just the end of the text, since a path that differs from run to run may stand before it.
        std::string notice;
        // The part about folders by day is missing when no day's folder was made.
        std::string status;
    } rows[] = {
        {"the second day's folder cannot be made", "yyyy/mm-dd", {},
         {{"2026", {}}}, "フォルダが作成できません", "0個のファイルをコピーしました。"},
        {"the card cannot be read at the second photo's head", "yyyymmdd",
         [](auto& files) { files.fail(Call::Read, EIO, 2); },  // its head's first read
         {{"20261209", {"IMG_0001.JPG"}}}, "/IMG_0002.JPGを読み込めません。\n処理を中止します。",
         "1個のファイルをコピーしました。撮影日ごとに1フォルダ。"},
    };
    for (const auto& row : rows) {
        fs::remove_all(disk.path());
        fs::create_directory(disk.path());
        // Clears the dialogs so that the last one shown belongs to this row.
        dialogs.reset();
        display = RecordingDisplay();
        test::FaultyFileSystem files;
        if (row.fault)
            row.fault(files);
        if (row.pattern == "yyyy/mm-dd")
            fs::create_directory(disk / "2026");  // a '/' names a folder within one that must exist
        // The quoted part is taken literally, which asks for 2026/12-09/x. Only 2026 exists, so x
        // has no parent and making it fails, leaving 2026 empty.
        runByDay(files, row.pattern == "yyyy/mm-dd" ? "yyyy/mm-dd'/x'" : row.pattern, 0);
        EXPECT_EQ(foldersOnDisk(), row.folders) << row.what;
        // Stops the test here, because back() on an empty list is undefined.
        ASSERT_FALSE(dialogs.shown().empty()) << row.what;
        const std::string& notice = dialogs.shown().back().text;
        // The min keeps the start position from wrapping below zero when the notice is shorter
        // than expected; substr would throw then.
        EXPECT_EQ(notice.substr(notice.size() - std::min(notice.size(), row.notice.size())), row.notice) << row.what;
        EXPECT_EQ(display.status, row.status) << row.what;
        EXPECT_EQ(display.running, (std::vector<bool>{true, false})) << row.what;
    }
}

// With AscMhl=1 by shooting day, each day's folder gets a history of its own photos.
TEST_F(ShootingDayRuns, EachDaysFolderGetsTheHistoryOfItsOwnPhotos)
{
    putJpeg("IMG_0001.JPG", "2026:12:09 08:15:02");
    putJpeg("IMG_0002.JPG", "2026:12:10 06:47:33");
    ascMhl = true;
    runByDay("yyyymmdd-hhnnss", 0);
    const struct {
        const char* folder;
        const char* photo;
        const char* other;
    } days[] = {{"20261209-081502", "IMG_0001.JPG", "IMG_0002.JPG"},
                {"20261210-064733", "IMG_0002.JPG", "IMG_0001.JPG"}};
    for (const auto& day : days) {
        // The manifest's name joins the generation number, the folder's name and the fixture
        // clock's time in UTC.
        const std::string manifest = test::readFile(disk / day.folder + "/ascmhl/0001_" + day.folder +
                                                    "_1999-11-10_184332Z.mhl");
        // The leading '>' ties the match to the start of the path element, so the photo is listed
        // relative to its day's folder.
        EXPECT_NE(manifest.find(std::string(">") + day.photo + "</path>"), std::string::npos) << day.folder;
        EXPECT_EQ(manifest.find(day.other), std::string::npos) << day.folder;
        EXPECT_TRUE(fs::exists(disk / day.folder + "/ascmhl/ascmhl_chain.xml")) << day.folder;
    }
    // An hour later another photo of the first day goes on in its folder: the next
    // generation, holding that photo alone, and a chain of both.
    const std::string folder = disk / days[0].folder + "/ascmhl/";
    // Kept from before the second run, to show afterwards that the run left the first generation
    // untouched.
    const std::string first = test::readFile(folder + "0001_20261209-081502_1999-11-10_184332Z.mhl");
    putJpeg("IMG_0003.JPG", "2026:12:09 10:00:00");
    list.names = {"IMG_0003.JPG"};
    // Moves the time in the next manifest's name from 18:43:32 to 19:43:32.
    system.clock.epoch += 3600;
    runByDay("yyyymmdd-hhnnss", 0);
    const std::string second = test::readFile(folder + "0002_20261209-081502_1999-11-10_194332Z.mhl");
    EXPECT_NE(second.find(">IMG_0003.JPG</path>"), std::string::npos) << second;
    EXPECT_EQ(second.find("IMG_0001.JPG"), std::string::npos) << second;
    EXPECT_EQ(test::readFile(folder + "0001_20261209-081502_1999-11-10_184332Z.mhl"), first);
    // The chain carries an ID computed from each manifest's bytes, so it must be written after the
    // manifest it lists is complete.
    EXPECT_EQ(test::readFile(folder + "ascmhl_chain.xml"),
              mhlChain({{1, "0001_20261209-081502_1999-11-10_184332Z.mhl", c4IdOf(first)},
                        {2, "0002_20261209-081502_1999-11-10_194332Z.mhl", c4IdOf(second)}}));
}

}  // namespace
}  // namespace vellicot
