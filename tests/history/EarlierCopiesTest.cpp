/*
 * Checks when a photo on a card counts as already copied, and what the user is told about it.
 * Plain tables try the pure functions first: time comparison, folder identity and hint texts. The
 * fixture then writes ten photos and their copies as real files, and its tests change a row or a
 * file, add the rows to a SQLite record and run findEarlierCopies on it. The answer is compared as
 * a string with one letter a photo. Rows are built from the files on disk, so photos must exist
 * before their rows, and rows must be added before the search.
 */
#include "EarlierCopies.h"
#include "SqliteCopyRecord.h"
#include "SystemFileSystem.h"
#include "TempFolder.h"
#include "TmpfsMount.h"
#include "Volumes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/stat.h>

namespace vellicot {
namespace {

namespace fs = std::filesystem;

// Nanoseconds. File times are counted in them in 64 bits: 1765839600 s becomes about 1.77e18, well
// below the limit of about 9.22e18.
constexpr std::int64_t second = 1000000000;

// FAT keeps local time: a card read after a change of time zone or of summer time
// shows its photos whole hours off.
TEST(EarlierCopies, AMomentOffByWholeHoursUpToADayIsTheSame)
{
    // The 120 ms show that the difference must be whole hours, not the time itself. One nanosecond
    // beside an hour is already another moment, and 25 hours are too many although they are whole.
    const std::int64_t taken = 1765839600 * second + 120000000;
    const struct {
        std::int64_t found;
        bool same;
    } cases[] = {
        {taken, true},
        {taken + 3600 * second, true},
        {taken - 7200 * second, true},
        {taken + 24 * 3600 * second, true},
        {taken - 24 * 3600 * second, true},
        {taken + 1800 * second, false},
        {taken + 3600 * second + 1, false},
        {taken + 25 * 3600 * second, false},
        {taken + 2 * second, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sameMoment(taken, c.found), c.same) << (c.found - taken) / double(second) << " s";
}

TEST(EarlierCopies, AFolderIsKnownByItsPathBelowTheCardsMountPoint)
{
    // A volume with a serial is known by it, whatever its mount point. The share and the root have
    // none and fall back to the mount point, which then becomes part of the key.
    const VolumeId card{"/media/user/EOS_DIGITAL", 0, "uuid:6A2B-93F1", "6A2B-93F1", "vfat"};
    const VolumeId share{"/mnt/photos", 0, "", "", "cifs"};
    const VolumeId root{"/", 0, "", "", "ext4"};
    const struct {
        VolumeId volume;
        const char* folder;
        const char* card;
        const char* relative;
    } cases[] = {
        {card, "/media/user/EOS_DIGITAL/DCIM/100CANON", "serial:6A2B-93F1", "DCIM/100CANON"},
        {card, "/media/user/EOS_DIGITAL", "serial:6A2B-93F1", ""},
        {share, "/mnt/photos/2026/", "mount:/mnt/photos", "2026"},
        {root, "/home/user/card", "mount:/", "home/user/card"},
    };
    for (const auto& c : cases) {
        // The relative part loses the slashes at both ends, while the path stays exactly as given:
        // "/mnt/photos/2026/" keeps its last slash there but gives "2026". The mount point itself
        // gives an empty relative part, and the root "/" must not cost the first letter of "home".
        const PhotoFolder folder = photoFolderOf(c.volume, c.folder);
        EXPECT_EQ(folder.card, c.card) << c.folder;
        EXPECT_EQ(folder.relative, c.relative) << c.folder;
        EXPECT_EQ(folder.path, c.folder);
    }
}

TEST(EarlierCopies, TheHintSaysWhenAndWhereAndWhetherTheCopyWasReadBack)
{
    const char* zone = std::getenv("TZ");
    // Copied before setenv, which may invalidate the text getenv returned. Afterwards the pointer
    // serves only to tell whether TZ was set at all.
    const std::string saved = zone ? zone : "";
    ::setenv("TZ", "JST-9", 1);  // Japan, without the zone files
    ::tzset();
    RecordedCopy copy;
    copy.copyPath = "/home/user/写真/20261216-081512/IMG_0001.JPG";
    // JST-9 means nine hours ahead of UTC, so 23:15:12 becomes 08:15 of the next day. The hint
    // therefore has to convert to local time, and it drops the seconds.
    copy.copiedAt = 1797376512;  // 2026-12-15 23:15:12 UTC
    copy.verified = true;
    // EXPECT, not ASSERT: a failed text must not leave the function before the time zone is put
    // back for the tests that follow.
    EXPECT_EQ(copiedBeforeHint(copy), "コピー済み：2026/12/16 08:15\n/home/user/写真/20261216-081512/IMG_0001.JPG");
    copy.verified = false;
    EXPECT_EQ(copiedBeforeHint(copy), "コピー済み：2026/12/16 08:15\n/home/user/写真/20261216-081512/IMG_0001.JPG\n"
                                      "（読み返して確認していません）");
    copy.verified = true;
    copy.dayFromFileTime = true;
    EXPECT_EQ(copiedBeforeHint(copy), "コピー済み：2026/12/16 08:15\n/home/user/写真/20261216-081512/IMG_0001.JPG\n"
                                      "（撮影日時が写真にないため、ファイルの日時で撮影日を決めました）");
    // An empty TZ does not mean the same as an unset one, so a variable that was missing is
    // removed again rather than set to the empty text.
    if (zone)
        ::setenv("TZ", saved.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

// Ten photos on a card, some with copies on a disk and rows in a real record.
class EarlierCopiesOnDisk : public testing::Test {
public:  // the table's set-ups are handed the fixture
    EarlierCopiesOnDisk()
    {
        // The digit goes into both the name and the content, so n must stay below 10. The length
        // is the same for all photos: size alone cannot tell them apart.
        for (int n = 0; n < 10; ++n) {
            names.push_back("IMG_000" + std::to_string(n) + ".JPG");
            card.write("DCIM/100CANON/" + names.back(), test::photo(static_cast<char>('0' + n), 1000));
        }
    }

    // A row for the photo as it is on the card, its copy on the disk.
    RecordedCopy copied(int n, const std::string& cardIdentity = "serial:6A2B-93F1")
    {
        // Size and time are read back from the file on the card, so an unchanged row matches its
        // photo to the nanosecond. The row is only returned; the caller changes it and adds it to
        // a record.
        struct stat photo {};
        ::stat((folder.path + "/" + names[size_t(n)]).c_str(), &photo);
        RecordedCopy copy;
        copy.card = cardIdentity;
        copy.fileSystem = "vfat";
        copy.path = "DCIM/100CANON/" + names[size_t(n)];
        copy.size = photo.st_size;
        copy.modifiedNs = photo.st_mtim.tv_sec * second + photo.st_mtim.tv_nsec;
        // Calling this twice for one photo rewrites the same file and gives two rows with the same
        // copyPath. Tests that need two separate copies must change the path themselves.
        copy.copyPath = disk.write("20261215-230900/" + names[size_t(n)], test::photo(static_cast<char>('0' + n), 1000));
        setTime(copy.copyPath, copy.modifiedNs);  // a copy keeps its photo's time
        copy.verified = true;
        // Differs between photos but not between two calls for the same one. A test that needs a
        // later copy adds to it.
        copy.copiedAt = 1765839700 + n;
        return copy;
    }

    // Static because the table's lambdas capture nothing and call it without a fixture object.
    static void setTime(const std::string& path, std::int64_t ns)
    {
        // Sets access and modification time alike. The split into seconds and remainder needs a
        // time not before 1970: a negative remainder is no valid tv_nsec.
        const timespec times[2] = {{ns / second, ns % second}, {ns / second, ns % second}};
        ::utimensat(AT_FDCWD, path.c_str(), times, 0);
    }

    // One letter a photo: o copied before, - new.
    std::string marks(const EarlierCopies& found) const
    {
        // Letters follow the order of the names handed to the search, so position 4 stands for
        // IMG_0004.JPG.
        std::string text;
        for (const auto& copy : found.copies)
            text += copy ? 'o' : '-';
        return text;
    }

    const test::TempFolder card;
    const test::TempFolder disk;
    const test::TempFolder home;
    // Members are built in the order declared: home must come before the record, as card must
    // before the folder below. On destruction the record goes first, while its folder still
    // exists.
    SqliteCopyRecord record{home / "copies.sqlite"};
    SystemFileSystem files;
    // The identity is the default one of copied(), and the relative path is the one its rows begin
    // with. Rows match this folder only as long as these agree.
    const PhotoFolder folder{"serial:6A2B-93F1", card / "DCIM/100CANON", "DCIM/100CANON"};
    std::vector<std::string> names;
};

TEST_F(EarlierCopiesOnDisk, APhotoCountsAsCopiedOnlyWhileItAndItsCopyAreAsRecorded)
{
    const struct {
        const char* what;
        // A function rather than ready rows, because making the rows also writes, deletes or
        // retimes files, which must happen just before the case is tried.
        std::function<std::vector<RecordedCopy>(EarlierCopiesOnDisk&)> rows;
        const char* marks;
    } cases[] = {
        {"an empty record", [](auto&) { return std::vector<RecordedCopy>(); }, "----------"},
        {"3 of 10 copied", [](auto& t) { return std::vector<RecordedCopy>{t.copied(0), t.copied(4), t.copied(9)}; },
         "o---o----o"},
        {"a card reformatted in the camera: another serial, the same names",
         [](auto& t) { return std::vector<RecordedCopy>{t.copied(0, "serial:1C0D-5E77"), t.copied(1, "serial:1C0D-5E77")}; },
         "----------"},
        {"the same path with another size",
         [](auto& t) {
             RecordedCopy copy = t.copied(0);
             copy.size += 1;
             return std::vector<RecordedCopy>{copy};
         },
         "----------"},
        {"an hour off (time zone), and half an hour off",
         [](auto& t) {
             // Only the rows change here, not the files, so this tests the row against the photo
             // on the card. Photo 0 passes with its whole hour, photo 1 fails with half of one.
             RecordedCopy hour = t.copied(0), half = t.copied(1);
             hour.modifiedNs += 3600 * second;
             half.modifiedNs += 1800 * second;
             return std::vector<RecordedCopy>{hour, half};
         },
         "o---------"},
        {"the copy deleted, and the copy replaced by a file of another size",
         [](auto& t) {
             RecordedCopy deleted = t.copied(0), replaced = t.copied(1);
             fs::remove(deleted.copyPath);
             t.disk.write("20261215-230900/" + t.names[1], "other");
             return std::vector<RecordedCopy>{deleted, replaced};
         },
         "----------"},
        {"the copy replaced by another camera's photo of the same name and size",
         [](auto& t) {
             // Path and size still fit the row, so the time alone gives the stranger away: 7 s is
             // more than the slack allowed for a copy.
             RecordedCopy ours = t.copied(0);
             setTime(t.disk.write("20261215-230900/" + t.names[0], test::photo('x', 1000)), ours.modifiedNs + 7 * second);
             return std::vector<RecordedCopy>{ours};
         },
         "----------"},
        {"the copy on a FAT disk, its time 2 s off, and on one that keeps local time, an hour off",
         [](auto& t) {
             // A copy's time gets more slack than the photo's: FAT stores times in steps of 2 s.
             // The second copy combines both effects, a whole hour and 1 s of rounding.
             RecordedCopy fat = t.copied(0), local = t.copied(1);
             setTime(fat.copyPath, fat.modifiedNs - 2 * second);
             setTime(local.copyPath, local.modifiedNs + 3600 * second + second);
             return std::vector<RecordedCopy>{fat, local};
         },
         "oo--------"},
        {"a later row names the same copy for another card's photo, then one for this card's",
         [](auto& t) {
             // Both rows of a photo have the same copyPath and the same copiedAt, so the order of
             // adding decides. Photo 3 loses its copy to the row after it; photo 4 gets its copy
             // back because its own row comes last.
             RecordedCopy ours = t.copied(3), theirs = t.copied(3, "serial:1C0D-5E77");
             RecordedCopy oursAfter = t.copied(4), theirsBefore = t.copied(4, "serial:1C0D-5E77");
             return std::vector<RecordedCopy>{ours, theirs, theirsBefore, oursAfter};
         },
         "----o-----"},
        {"copied twice, the later copy deleted",
         [](auto& t) {
             // Writing the file and removing it yields a path where nothing is left. The search
             // must then fall back to the earlier row, whose file still exists, instead of giving
             // up at the latest one.
             RecordedCopy earlier = t.copied(2), later = t.copied(2);
             later.copyPath = t.disk.write("20261216-080000/" + t.names[2], "x");
             fs::remove(later.copyPath);
             later.copiedAt += 3600;
             return std::vector<RecordedCopy>{earlier, later};
         },
         "--o-------"},
    };
    for (const auto& c : cases) {
        // These hide the fixture's members of the same names, giving each case an empty record.
        // Otherwise rows of one case would count in the next.
        const test::TempFolder home;
        SqliteCopyRecord record(home / "copies.sqlite");
        // Must come before c.rows(), which writes the copies of this case into that folder.
        // Afterwards it would delete them and leave no photo copied.
        fs::remove_all(disk.path() + "/20261215-230900");
        ASSERT_TRUE(record.add(c.rows(*this))) << c.what;
        const EarlierCopies found = findEarlierCopies(record, files, folder, names);
        EXPECT_TRUE(found.recordUsed) << c.what;
        EXPECT_EQ(marks(found), c.marks) << c.what;
        EXPECT_EQ(found.count(), static_cast<int>(std::count(c.marks, c.marks + 10, 'o'))) << c.what;
    }
}

// Rows the record could not take came after its own: one of them can name a copy
// that the record gives another photo.
TEST_F(EarlierCopiesOnDisk, ARowKeptInMemoryForAnotherPhotoReplacesTheRecordsCopy)
{
    // Photo 2 has two rows that name one file, ours and another card's. Rows in memory count as
    // added after the record's: theirs takes the copy away, and ours repeated behind it takes it
    // back.
    const RecordedCopy ours = copied(2), alsoOurs = copied(6), theirs = copied(2, "serial:1C0D-5E77");
    ASSERT_TRUE(record.add({ours}));
    EXPECT_EQ(marks(findEarlierCopies(record, files, folder, names, {alsoOurs})), "--o---o---");
    EXPECT_EQ(marks(findEarlierCopies(record, files, folder, names, {alsoOurs, theirs})), "------o---");
    EXPECT_EQ(marks(findEarlierCopies(record, files, folder, names, {theirs, alsoOurs, ours})), "--o---o---");
}

TEST_F(EarlierCopiesOnDisk, TheLatestCopyThatCountsIsTheOneShown)
{
    RecordedCopy earlier = copied(3), later = copied(3);
    later.copyPath = disk.write("20261216-080000/" + names[3], test::photo('3', 1000));
    later.copiedAt += 3600;
    ASSERT_TRUE(record.add({earlier, later}));
    const EarlierCopies found = findEarlierCopies(record, files, folder, names);
    // Stops the test here if nothing was found, since the next lines dereference the entry.
    ASSERT_TRUE(found.copies[3].has_value());
    EXPECT_EQ(found.copies[3]->copyPath, later.copyPath);
    EXPECT_EQ(found.copies[3]->copiedAt, later.copiedAt);
}

// A destination disk that is not mounted holds none of its copies.
TEST_F(EarlierCopiesOnDisk, CopiesOnADiskNotMountedDoNotCount)
{
    test::TmpfsMount usb(disk / "usb", "size=1m");
    VELLICOT_SKIP_UNLESS_MOUNTED(usb);
    // This also leaves a copy directly on the disk, but the row is pointed at the one on the
    // mount. A file that no row names does not help the photo.
    RecordedCopy copy = copied(5);
    copy.copyPath = disk.write("usb/20261215-230900/" + names[5], test::photo('5', 1000));
    ASSERT_TRUE(record.add({copy}));
    // The disk's folder as the desktop makes it, one below a mount root.
    MountRoots roots;
    // Folders directly below a perDisk root are taken as mount points, so "usb" is both the folder
    // and the disk's name in the texts.
    roots.perDisk = {disk.path()};
    const EarlierCopies mounted = findEarlierCopies(record, files, folder, names, {}, roots);
    EXPECT_EQ(marks(mounted), "-----o----");
    EXPECT_EQ(mounted.away, 0);
    // The mount point stays behind as an empty folder. That is what makes the missing copy count
    // as away rather than deleted.
    ASSERT_TRUE(usb.unmount());
    const EarlierCopies away = findEarlierCopies(record, files, folder, names, {}, roots);
    EXPECT_EQ(marks(away), "----------");
    EXPECT_EQ(away.away, 1);
    EXPECT_EQ(away.awayDisk, "usb");
    EXPECT_EQ(awayTexts(away), (std::vector<std::string>{"コピー済みの写真 1個は、いま接続されていないディスク「usb」にあります",
                                                         "1個は未接続のディスク「usb」にコピー済み",
                                                         "1個は未接続のディスクにコピー済み"}));
    // A deleted copy is no disk away.
    fs::remove_all(disk / "usb");
    // The row is still in the record and its file is still missing, but a folder with something in
    // it is not a disk waiting to be connected, so the copy counts as deleted.
    disk.write("usb/notes.txt", "the disk's folder holds something: it is no mount point left empty");
    EXPECT_EQ(findEarlierCopies(record, files, folder, names, {}, roots).away, 0);
}

TEST(AwayDisks, ADiskIsAwayWhenItsFolderIsGoneOrLeftEmptyUnmounted)
{
    const test::TempFolder temp;
    MountRoots roots;
    // The two kinds differ in depth: the disk's name is the first folder below a perDisk root, but
    // the second below a perUser root, after the user's.
    roots.perDisk = {temp / "mnt"};
    roots.perUser = {temp / "media"};
    temp.makeFolder("media/user/EMPTY");
    temp.write("media/user/FULL/20261215/IMG_0001.JPG", "a copy left on the system's disk");
    temp.makeFolder("mnt/SHARE");
    // As empty as EMPTY, but mounted. The pair shows that an empty folder alone does not make a
    // disk away.
    test::TmpfsMount mounted(temp / "media/user/MOUNTED", "size=64k");
    VELLICOT_SKIP_UNLESS_MOUNTED(mounted);
    SystemFileSystem files;
    // The last three paths name no disk: one ends at the user's level, one lies outside both
    // roots, and "mntx" merely starts with the same letters as "mnt", so roots must match whole
    // folder names.
    const struct {
        std::string path;
        std::optional<std::string> disk;
    } rows[] = {
        {temp / "media/user/USBDISK/20261215/IMG_0001.JPG", "USBDISK"},
        {temp / "media/user/EMPTY/20261215/IMG_0001.JPG", "EMPTY"},
        {temp / "media/user/MOUNTED/20261215/IMG_0001.JPG", std::nullopt},
        {temp / "media/user/FULL/20261215/IMG_0002.JPG", std::nullopt},
        {temp / "mnt/BACKUP/photos/IMG_0001.JPG", "BACKUP"},
        {temp / "mnt/SHARE/IMG_0001.JPG", "SHARE"},
        {temp / "media/user/IMG_0001.JPG", std::nullopt},
        {temp / "home/user/写真/20261215/IMG_0001.JPG", std::nullopt},
        {temp / "mntx/BACKUP/IMG_0001.JPG", std::nullopt},
    };
    for (const auto& row : rows)
        EXPECT_EQ(awayDiskOf(files, row.path, roots), row.disk) << row.path;
}

TEST_F(EarlierCopiesOnDisk, ARecordThatCannotBeUsedLeavesEveryPhotoNew)
{
    // 4096 letters x lack the header of a SQLite file. The constructor still succeeds; the failure
    // shows in recordUsed, and the result keeps one empty entry for each of the ten photos.
    const std::string path = home.write("damaged/copies.sqlite", std::string(4096, 'x'));
    SqliteCopyRecord damaged(path);
    const EarlierCopies found = findEarlierCopies(damaged, files, folder, names);
    EXPECT_FALSE(found.recordUsed);
    EXPECT_EQ(marks(found), "----------");
}

// With backups on, a photo counts as copied only with a copy on each disk; with
// one of the two, it is offered again with the copy it has and the folder the
// other goes into. With backups off, only a main copy counts.
TEST_F(EarlierCopiesOnDisk, WithBackupsOnAPhotoCountsAsCopiedOnlyOnBothDisks)
{
    const test::TempFolder backupDisk;
    // copied(n) has already written a file on the main disk, and the row is then turned to the
    // backup disk. Photo 3 thus has a main file without a row, and the table expects it not to
    // count even with backups off.
    const auto backupOf = [&](int n, const std::string& folderName) {
        RecordedCopy copy = copied(n);
        copy.copyPath = backupDisk.write(folderName + "/" + names[size_t(n)], test::photo(static_cast<char>('0' + n), 1000));
        setTime(copy.copyPath, copy.modifiedNs);
        copy.backup = true;
        return copy;
    };
    // Photo 1 on the main disk only, 2 on both, 3 on the backup only, 4 on neither.
    ASSERT_TRUE(record.add({copied(1), copied(2), backupOf(2, "20261215-230900"), backupOf(3, "older")}));
    const struct {
        const char* what;
        bool backupOn;
        const char* marks;    // o copied, - offered
        const char* oneCopy;  // m its main copy only, b its backup only, - neither
    } cases[] = {
        {"backups on", true, "--o-------", "-m-b------"},
        {"backups off", false, "-oo-------", "----------"},
    };
    for (const auto& c : cases) {
        // An empty second path is how backups are switched off.
        const ChosenDestinations chosen{disk.path(), c.backupOn ? backupDisk.path() : std::string()};
        const EarlierCopies found = findEarlierCopies(record, files, folder, names, {}, MountRoots(), chosen);
        EXPECT_EQ(marks(found), c.marks) << c.what;
        // Photos with both copies and photos with none give the same dash, so this string has to
        // be read beside the marks: photo 2 is "o" there, photo 4 is "-".
        std::string oneCopy;
        for (const auto& one : found.oneCopyOnly)
            oneCopy += !one ? '-' : one->copy.backup ? 'b' : 'm';
        EXPECT_EQ(oneCopy, c.oneCopy) << c.what;
        if (c.backupOn) {
            // The folder offered is the one holding the copy that exists, whichever disk that is
            // on, so the second copy lands under the same folder name.
            EXPECT_EQ(found.oneCopyOnly[1]->folder, "20261215-230900");
            EXPECT_EQ(found.oneCopyOnly[3]->folder, "older");
            EXPECT_EQ(found.oneCopyOnly[3]->copy.copyPath, backupDisk / ("older/" + names[3]));
            // rfind from position 0 tests only the beginning. The rest holds a local time, which
            // depends on the zone the tests run in.
            EXPECT_EQ(oneCopyOnlyHint(*found.oneCopyOnly[1]).rfind("バックアップなし\nコピー済み：", 0), 0u);
        }
    }
}

}  // namespace
}  // namespace vellicot
