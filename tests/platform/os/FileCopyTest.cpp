/*
 * Runs the safe file copy against temporary folders, small tmpfs disks and exFAT or NTFS images
 * mounted through FUSE. A test writes a source photo, opens a destination folder, copies into it
 * in one call or in two, and compares the folder's whole contents, so a leftover temporary fails
 * it as surely as a wrong byte. Faults enter through the file system object handed to the copy and
 * are set up before the copy starts. With the two-step form, WrittenCopy carries the written but
 * unnamed copy from startCopy to completeCopy, and the tests act in the gap between them. Parts
 * that need a mount are left out where none can be made.
 */
#include "AsNobody.h"
#include "FaultyFileSystem.h"
#include "ImageMount.h"
#include "FileCopy.h"
#include "FileDescriptor.h"
#include "TempFolder.h"
#include "TmpfsMount.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <fcntl.h>
#include <random>
#include <unistd.h>
#include <sys/file.h>
#include <sys/stat.h>

namespace vellicot {
namespace {

using test::contentsOf;
using test::FaultyFileSystem;
using test::photo;
using Contents = std::map<std::string, std::string>;

// The two ways a copy can exist before it has its name: as a file with no name in the folder, or
// under a hidden temporary name.
enum class Route { Unnamed, Hidden };

const char* nameOf(Route route)
{
    return route == Route::Unnamed ? "unnamed temporary" : "hidden temporary";
}

// The system's calls, with unnamed temporaries refused on the hidden route, as
// FAT, exFAT and NTFS refuse them.
struct RouteFiles : FaultyFileSystem {
    explicit RouteFiles(Route route)
    {
        if (route == Route::Hidden)
            fail(Call::OpenUnnamed, EOPNOTSUPP);
    }
};

// The descriptor closes with the returned object. Used as openFolder(path).get() inside a call, it
// stays open until that call has returned.
FileDescriptor openFolder(const std::string& path)
{
    return FileDescriptor(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

// The order of the fields matters: card is made inside temp, so temp has to be built first.
class FileCopyTest : public testing::Test {
protected:
    const test::TempFolder temp;
    const std::string card = temp.makeFolder("card");
};

TEST_F(FileCopyTest, BothRoutesCopyNewAndReplacedFilesWholeWithTimeAndMode)
{
    test::TmpfsMount disk(temp / "disk", "size=4m");
    VELLICOT_SKIP_UNLESS_MOUNTED(disk);
    // The longest name a file can have: its temporary must still fit.
    const std::string longName = std::string(251, 'L') + ".JPG";
    // The long name is 251 + 4 = 255 bytes, the limit for one name on Linux, so a temporary name
    // made by adding to it would be refused.
    for (Route route : {Route::Unnamed, Route::Hidden}) {
        for (const std::string& name : {std::string("IMG_0001.JPG"), longName}) {
            // The two low bits choose the case: 0 is new and unverified, 1 replaces, 2 verifies, 3
            // does both.
            for (int variant = 0; variant < 4; ++variant) {
                const bool replacing = variant & 1;
                const bool verify = variant & 2;
                const std::string what = std::string(nameOf(route)) + (replacing ? ", replacing " : ", new ") +
                                         std::to_string(name.size()) + "-byte name" + (verify ? ", verified" : "");
                const std::string folder = disk.path() + "/out";
                // Each round starts from an empty folder, so the contents compared below come from
                // this one copy.
                std::filesystem::remove_all(folder);
                std::filesystem::create_directory(folder);
                const std::string source = temp.write("card/" + name, photo('p', 200000));
                ::chmod(source.c_str(), 0640);
                // Access time comes first, modification time second. They share their seconds and
                // differ in nanoseconds, so a copy that took the wrong one, or cut off the
                // fraction, fails the check for 987654321.
                const timespec times[2] = {{981173106, 123456789}, {981173106, 987654321}};
                ::utimensat(AT_FDCWD, source.c_str(), times, 0);
                // The path disk/out lies on the mounted tmpfs, since the disk is mounted at temp's
                // disk folder.
                if (replacing)
                    temp.write("disk/out/" + name, "old");

                RouteFiles files(route);
                const CopyOutcome outcome = copyFileSafely(files, source, openFolder(folder).get(), name, verify);
                EXPECT_TRUE(outcome.ok()) << what << ": " << outcome.error;
                // Compared inside EXPECT_TRUE, so a failure prints the case and not 200000 bytes
                // of photo.
                EXPECT_TRUE(contentsOf(folder) == (Contents{{name, photo('p', 200000)}})) << what;
                struct stat copy {};
                ASSERT_EQ(::stat((folder + "/" + name).c_str(), &copy), 0) << what;
                // The mode 0640 has no group write bit, so the usual umask of 022 takes nothing
                // from it.
                EXPECT_EQ(copy.st_mode & 07777, 0640u) << what;
                EXPECT_EQ(copy.st_mtim.tv_sec, 981173106) << what;
                EXPECT_EQ(copy.st_mtim.tv_nsec, 987654321) << what;
                std::filesystem::remove(source);
            }
        }
    }
}

// The photo is 400 KiB and the disk 256 KiB, so space runs out partway through the copy, after a
// temporary already holds data.
TEST_F(FileCopyTest, AFullDiskLeavesNoNameAndNoTemporaryAndKeepsTheOldFile)
{
    test::TmpfsMount disk(temp / "disk", "size=256k");
    VELLICOT_SKIP_UNLESS_MOUNTED(disk);
    const std::string source = temp.write("card/IMG_0001.JPG", photo('p', 400 * 1024));
    for (Route route : {Route::Unnamed, Route::Hidden}) {
        for (bool replacing : {false, true}) {
            const std::string what = std::string(nameOf(route)) + (replacing ? ", replacing" : ", new");
            // Clears what the round before left, so that the "new" rounds really start without the
            // name.
            std::filesystem::remove(disk.path() + "/IMG_0001.JPG");
            if (replacing)
                temp.write("disk/IMG_0001.JPG", "old");
            RouteFiles files(route);
            const CopyOutcome outcome =
                copyFileSafely(files, source, openFolder(disk.path()).get(), "IMG_0001.JPG", true);
            EXPECT_EQ(outcome.error, ENOSPC) << what;
            EXPECT_EQ(outcome.failed, CopyOutcome::Step::Destination) << what;
            // The contents include hidden names, so a temporary left behind would show here.
            EXPECT_EQ(contentsOf(disk.path()), replacing ? (Contents{{"IMG_0001.JPG", "old"}}) : Contents{}) << what;
        }
    }
}

// A card's file system reports 0777 for every photo (FAT, exFAT): a copy takes
// the read and write bits through the umask, as a new file does.
TEST_F(FileCopyTest, ACopyTakesThePhotosReadAndWriteBitsThroughTheUmask)
{
    // Each row gives the photo's mode, the umask and the mode expected. For 0777 through 022: the
    // read and write bits leave 0666, and the umask takes it to 0644. Through 077 the same photo
    // ends at 0600. A read-only 0444 stays read-only.
    const struct {
        mode_t card, umask, copy;
    } cases[] = {
        {0777, 022, 0644}, {0755, 022, 0644}, {0640, 022, 0640}, {0444, 022, 0444}, {0777, 077, 0600},
    };
    const std::string source = temp.write("card/IMG_0001.JPG", photo('p', 1000));
    for (const auto& c : cases) {
        const test::TempFolder disk;
        ::chmod(source.c_str(), c.card);
        // The umask is changed just while the file system object is made and is back before the
        // copy runs. The expected modes therefore hold only if that object takes the umask when it
        // is constructed. The umask belongs to the whole process, so it is not left changed.
        const mode_t before = ::umask(c.umask);
        SystemFileSystem files;
        ::umask(before);
        EXPECT_TRUE(copyFileSafely(files, source, openFolder(disk.path()).get(), "IMG_0001.JPG", true).ok());
        struct stat copy {};
        ::stat((disk / "IMG_0001.JPG").c_str(), &copy);
        EXPECT_EQ(copy.st_mode & 07777, c.copy) << std::oct << c.card << " through " << c.umask;
    }
    // A real exFAT card, whose photos all read 0777.
    test::ImageMount exfat(temp / "exfat", temp / "exfat.img", 16, test::ImageMount::Format::Exfat);
    // This stands after the table, so the rows above have been checked even where the exFAT part
    // is skipped.
    if (!exfat.mounted())
        GTEST_SKIP() << "no exFAT disk through FUSE here: " << exfat.reason();
    const std::string onCard = temp.write("exfat/IMG_0002.JPG", photo('q', 1000));
    struct stat original {};
    ::stat(onCard.c_str(), &original);
    // A precondition: if the mount showed other modes, the check for 0644 would say nothing about
    // cards that report 0777.
    ASSERT_EQ(original.st_mode & 0777, 0777u);
    const test::TempFolder disk;
    const mode_t before = ::umask(022);
    SystemFileSystem files;
    ::umask(before);
    EXPECT_TRUE(copyFileSafely(files, onCard, openFolder(disk.path()).get(), "IMG_0002.JPG", false).ok());
    struct stat copy {};
    ::stat((disk / "IMG_0002.JPG").c_str(), &copy);
    EXPECT_EQ(copy.st_mode & 07777, 0644u);
}

// Faults a real disk cannot give on demand: each leaves the folder as it was.
TEST_F(FileCopyTest, AFailedStepNamesNothingAndLeavesNoTemporary)
{
    using Call = FaultyFileSystem::Call;
    using Step = CopyOutcome::Step;
    // Each row makes one call fail with one error and names the step that has to be blamed: the
    // card's side is Source, writing and naming are Destination, and a failed read of the copy is
    // ReadBack.
    const struct {
        const char* what;
        Route route;
        Call call;
        int error;
        Step failed;
    } cases[] = {
        {"I/O error writing", Route::Hidden, Call::Write, EIO, Step::Destination},
        {"I/O error writing back", Route::Unnamed, Call::WaitWriteBack, EIO, Step::Destination},
        {"I/O error writing back, hidden", Route::Hidden, Call::WaitWriteBack, EIO, Step::Destination},
        {"I/O error reading back", Route::Unnamed, Call::ReadBack, EIO, Step::ReadBack},
        {"I/O error reading back, hidden", Route::Hidden, Call::ReadBack, EIO, Step::ReadBack},
        {"close of the written file reports a lost write", Route::Hidden, Call::CloseDuplicate, EIO, Step::Destination},
        {"rename refused", Route::Hidden, Call::Rename, EIO, Step::Destination},
        {"rename refused while replacing", Route::Unnamed, Call::Rename, EIO, Step::Destination},
        {"name too long", Route::Unnamed, Call::Link, ENAMETOOLONG, Step::Destination},
        {"card read error", Route::Unnamed, Call::Read, EIO, Step::Source},
        {"photo gone from the card", Route::Unnamed, Call::OpenSource, ENOENT, Step::Source},
    };
    const std::string source = temp.write("card/IMG_0001.JPG", photo('p', 3000));
    for (const auto& c : cases) {
        const test::TempFolder disk;
        // Both rename rows start with an old file in place. On the unnamed route a rename comes in
        // only then, because a link cannot take over a name that exists.
        const bool replacing = c.call == Call::Rename;
        if (replacing)
            disk.write("IMG_0001.JPG", "old");
        RouteFiles files(c.route);
        files.fail(Call::KernelCopy, EXDEV);  // bytes pass through the program, as from a card
        // Faults add up: this one joins the refused kernel copy and, on the hidden route, the
        // refused unnamed temporary.
        files.fail(c.call, c.error);
        const CopyOutcome outcome =
            copyFileSafely(files, source, openFolder(disk.path()).get(), "IMG_0001.JPG", true);
        // The error has to be that of the step that failed, not one from the clean-up after it.
        EXPECT_EQ(outcome.error, c.error) << c.what;
        EXPECT_EQ(outcome.failed, c.failed) << c.what;
        EXPECT_EQ(contentsOf(disk.path()), replacing ? (Contents{{"IMG_0001.JPG", "old"}}) : Contents{}) << c.what;
    }
}

// The last byte differs: the whole copy is compared, however large.
TEST_F(FileCopyTest, ACopyThatReadsBackWrongGetsNoName)
{
    // A small copy and one of 5 MiB + 3 = 5242883 bytes, whose last few bytes fall outside any
    // round block size.
    for (size_t size : {size_t(3000), (size_t(5) << 20) + 3}) {
        const std::string source = temp.write("card/IMG_0001.JPG", photo('p', size));
        for (Route route : {Route::Unnamed, Route::Hidden}) {
            for (bool replacing : {false, true}) {
                const std::string what = std::string(nameOf(route)) + ", " + std::to_string(size) + " bytes";
                const test::TempFolder disk;
                if (replacing)
                    disk.write("IMG_0001.JPG", "old");
                RouteFiles files(route);
                files.corruptReadBack();
                const CopyOutcome outcome =
                    copyFileSafely(files, source, openFolder(disk.path()).get(), "IMG_0001.JPG", true);
                // A mismatch is a result of its own, apart from ReadBack, which stands for a read
                // that failed.
                EXPECT_EQ(outcome.failed, CopyOutcome::Step::Mismatch) << what;
                EXPECT_EQ(contentsOf(disk.path()), replacing ? (Contents{{"IMG_0001.JPG", "old"}}) : Contents{})
                    << what;
            }
        }
    }
}

// A long video's copy is read back from its disk while the rest of it is written,
// each part waited onto the disk and its cached pages dropped first, and a part
// read back wrong or not at all still names nothing.
TEST_F(FileCopyTest, ALargeCopyIsReadBackFromItsDiskAsItIsWritten)
{
    // 40 MiB + 5 = 41943045 bytes, large enough for reading back to begin before writing ends,
    // with an uneven tail.
    const std::string bytes = photo('v', (size_t(40) << 20) + 5);
    const std::string source = temp.write("card/MVI_0001.MP4", bytes);
    using Kind = FaultyFileSystem::Event::Kind;
    const struct {
        const char* what;
        std::function<void(FaultyFileSystem&)> fault;
        CopyOutcome::Step failed;
    } cases[] = {
        {"whole", {}, CopyOutcome::Step::None},
        {"read back wrong", [](FaultyFileSystem& files) { files.corruptReadBack(); }, CopyOutcome::Step::Mismatch},
        {"not read back", [](FaultyFileSystem& files) { files.fail(FaultyFileSystem::Call::ReadBack, EIO); },
         CopyOutcome::Step::ReadBack},
    };
    for (const auto& row : cases) {
        const test::TempFolder disk;
        FaultyFileSystem files;
        // The "whole" row has an empty function, and calling one throws.
        if (row.fault)
            row.fault(files);
        const FileDescriptor folder = openFolder(disk.path());
        WrittenCopy written;
        // Starting succeeds in all three rows, even with a fault set: trouble found while reading
        // back is held in the WrittenCopy and reported by completeCopy.
        ASSERT_TRUE(startCopy(files, source, folder.get(), true, {}, &written).ok()) << row.what;
        struct stat copy {};
        // The temporary may have no name, so it is known by its inode; the events of other files
        // are filtered out by it below.
        ASSERT_EQ(::fstat(written.temporary.fd(), &copy), 0);
        // Before the copy is complete: what its first read back found was on the disk, not in the cache.
        std::vector<Kind> before;
        for (const FaultyFileSystem::Event& event : files.events()) {
            if (event.inode == copy.st_ino)
                before.push_back(event.kind);
        }
        // Has to be an ASSERT: the next check takes the first three events and would run past the
        // end of a shorter list.
        ASSERT_GE(before.size(), 3u) << row.what;
        // The order is what counts. Pages not yet written to the disk cannot be dropped from the
        // cache, and a read before the drop would find the cached bytes and prove nothing about
        // the disk.
        EXPECT_EQ(std::vector<Kind>(before.begin(), before.begin() + 3),
                  (std::vector<Kind>{Kind::WrittenBack, Kind::CacheDropped, Kind::ReadBack}))
            << row.what;
        EXPECT_EQ(completeCopy(files, written, "MVI_0001.MP4", false).failed, row.failed) << row.what;
        EXPECT_TRUE(contentsOf(disk.path()) ==
                    (row.failed == CopyOutcome::Step::None ? Contents{{"MVI_0001.MP4", bytes}} : Contents{}))
            << row.what;
    }
}

// Another run drew the same temporary names a moment earlier: its files stay as
// they are and this copy still gets through under other names.
TEST_F(FileCopyTest, TemporaryNamesTakenByAnotherRunAreNeverTakenOver)
{
    const std::string source = temp.write("card/IMG_0001.JPG", photo('p', 3000));
    for (Route route : {Route::Unnamed, Route::Hidden}) {
        for (bool replacing : {false, true}) {
            if (route == Route::Unnamed && !replacing)
                continue;  // an unnamed copy takes no temporary name
            const std::string what = std::string(nameOf(route)) + (replacing ? ", replacing" : ", new");
            const test::TempFolder disk;
            if (replacing)
                disk.write("IMG_0001.JPG", "old");
            RouteFiles files(route);
            // The first three temporary names the copy tries are taken by files that hold "another
            // run's", so it has to draw a fourth.
            files.takeTemporaryNames(3);
            const CopyOutcome outcome =
                copyFileSafely(files, source, openFolder(disk.path()).get(), "IMG_0001.JPG", true);
            EXPECT_TRUE(outcome.ok()) << what << ": " << outcome.error;
            // The folder should end with the finished photo and the three foreign files,
            // untouched, and nothing more.
            Contents expected{{"IMG_0001.JPG", photo('p', 3000)}};
            for (const std::string& name : files.takenNames())
                expected[name] = "another run's";
            // Without this the test would pass even if no name had clashed.
            EXPECT_EQ(files.takenNames().size(), 3u) << what;
            EXPECT_TRUE(contentsOf(disk.path()) == expected) << what;
        }
    }
}

// Another window's run sweeps the folder while this copy is being written.
TEST_F(FileCopyTest, AHiddenCopyBeingWrittenIsNoStaleTemporary)
{
    // 20 MiB, long enough for startCopy to call the sweep while it is still writing.
    const std::string source = temp.write("card/MVI_0001.MOV", photo('m', 20 << 20));
    const test::TempFolder disk;
    const FileDescriptor folder = openFolder(disk.path());
    // The hidden route is the one to test, as an unnamed temporary has no entry in the folder that
    // a sweep could find.
    RouteFiles files(Route::Hidden);
    int sweeps = 0;
    // Uses its own file system object and opens the folder afresh, as another process would. File
    // locks belong to an open file, so a fresh open meets the copy's lock even within one process.
    const auto sweep = [&] {
        SystemFileSystem other;
        removeStaleTemporaries(other, openFolder(disk.path()).get());
        ++sweeps;
    };
    WrittenCopy written;
    ASSERT_TRUE(startCopy(files, source, folder.get(), true, sweep, &written).ok());
    // Once more between the two steps, when the copy is fully written but not yet named.
    sweep();
    EXPECT_TRUE(completeCopy(files, written, "MVI_0001.MOV", false).ok());
    // The direct call above accounts for one sweep, so a count over 1 shows that startCopy called
    // it too.
    EXPECT_GT(sweeps, 1);
    EXPECT_TRUE(contentsOf(disk.path()) == (Contents{{"MVI_0001.MOV", photo('m', 20 << 20)}}));
}

// The seed is fixed, so each run gets the same bytes. Being random, a stretch of them is not
// expected twice in a disk image, which lets a search find the right place.
std::string randomBytes(size_t size)
{
    std::mt19937 random(20261215);
    std::string bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random());
    return bytes;
}

// Flips a byte of the medium in the image file beneath a loop device: the first
// byte of where bytes stand in it.
bool flipOnTheMedium(const std::string& image, const std::string& bytes)
{
    const std::string medium = test::readFile(image);
    // Finds the bytes only if they already reached the image and lie there in one piece.
    const size_t at = medium.find(bytes);
    const FileDescriptor file(::open(image.c_str(), O_WRONLY | O_CLOEXEC));
    const char flipped = static_cast<char>(bytes[0] ^ 0x01);
    // The position is tested first, so nothing is written when the bytes were not found. False
    // also covers a failed open or write.
    return at != std::string::npos && ::pwrite(file.get(), &flipped, 1, static_cast<off_t>(at)) == 1;
}

// Another run named a file of the copy's name after this one looked: the copy
// leaves it as it is and waits unnamed until it is told to replace it or dropped.
// exFAT (through FUSE) cannot rename without replacing: a lock of the folder serves.
TEST_F(FileCopyTest, ANameTakenMeanwhileIsReplacedOnlyWhenToldTo)
{
    const std::string source = temp.write("card/IMG_0001.JPG", photo('p', 3000));
    test::ImageMount exfat(temp / "exfat", temp / "exfat.img", 16, test::ImageMount::Format::Exfat);
    const struct {
        const char* what;
        Route route;
        bool refuseNoReplace;  // as a FUSE daemon does
        bool onExfat;
    } cases[] = {
        {"unnamed temporary", Route::Unnamed, false, false},
        {"hidden temporary", Route::Hidden, false, false},
        {"hidden temporary, no rename without replacing", Route::Hidden, true, false},
        {"exFAT through FUSE", Route::Unnamed, false, true},
    };
    for (const auto& c : cases) {
        // Leaves out this row alone; a GTEST_SKIP here would end the whole test and drop its other
        // result with it.
        if (c.onExfat && !exfat.mounted()) {
            std::cout << "exFAT left out: " << exfat.reason() << '\n';
            continue;
        }
        for (bool replaceLater : {false, true}) {
            const std::string what = std::string(c.what) + (replaceLater ? ", replaced" : ", dropped");
            const std::string folder = c.onExfat ? exfat.path() + "/run" : temp / "run";
            std::filesystem::remove_all(folder);
            std::filesystem::create_directory(folder);
            RouteFiles files(c.route);
            // EINVAL is what the system gives for a rename flag that the file system does not
            // support.
            if (c.refuseNoReplace)
                files.fail(FaultyFileSystem::Call::NoReplace, EINVAL);
            // Kept in a variable across both steps, because completeCopy is not given a folder.
            const FileDescriptor folderFd = openFolder(folder);
            {
                // The inner block ends the life of this object before the folder is compared, so a
                // copy that was not told to replace is dropped by then and has to leave no trace.
                WrittenCopy written;
                ASSERT_TRUE(startCopy(files, source, folderFd.get(), true, {}, &written).ok()) << what;
                // The other run's file appears after the copy is written and before it is named,
                // which is the moment under test.
                std::ofstream(folder + "/IMG_0001.JPG") << "another run's";
                EXPECT_EQ(completeCopy(files, written, "IMG_0001.JPG", false).failed, CopyOutcome::Step::NameTaken)
                    << what;
                EXPECT_EQ(test::readFile(folder + "/IMG_0001.JPG"), "another run's") << what;
                if (replaceLater) {
                    // A taken name does not use up the copy: the same temporary can still be
                    // named, now with leave to replace.
                    EXPECT_TRUE(written.temporary.name("IMG_0001.JPG", true).ok()) << what;
                }
            }
            EXPECT_TRUE(contentsOf(folder) ==
                        (Contents{{"IMG_0001.JPG", replaceLater ? photo('p', 3000) : "another run's"}}))
                << what;
            // The lock the naming took of the folder is let go: another window's
            // run names its copies there at once.
            const FileDescriptor another = openFolder(folder);
            // Not waiting turns a lock still held into a failed check instead of a hang. The
            // folder is opened anew because a second lock through the same open file would be
            // granted.
            EXPECT_EQ(::flock(another.get(), LOCK_EX | LOCK_NB), 0) << what << ": " << std::strerror(errno);
        }
    }
}

// exFAT through exfat-fuse, NTFS through ntfs-3g: the daemon reads its device
// through the device's own cache, which still holds what the medium lost once the
// copy was written.
class CopyOnADaemonsDisk : public FileCopyTest, public testing::WithParamInterface<test::ImageMount::Format> {};

// Runs the tests below once for each format and ends their names in exFAT or NTFS.
INSTANTIATE_TEST_SUITE_P(FileCopyTest, CopyOnADaemonsDisk,
                         testing::Values(test::ImageMount::Format::Exfat, test::ImageMount::Format::Ntfs),
                         [](const auto& format) {
                             return format.param == test::ImageMount::Format::Exfat ? "exFAT" : "NTFS";
                         });

TEST_P(CopyOnADaemonsDisk, TheCopyIsReadBackFromTheMedium)
{
    test::ImageMount disk(temp / "disk", temp / "disk.img", 32, GetParam());
    if (!disk.mounted())
        GTEST_SKIP() << "no such disk through FUSE here: " << disk.reason();
    // 1 MiB of random bytes, so that the stretch searched for in the image is found in the copy
    // and not elsewhere.
    const std::string bytes = randomBytes(1 << 20);
    const std::string source = temp.write("card/IMG_0001.JPG", bytes);
    test::FaultyFileSystem files;
    bool flipped = false;
    // Runs after the copy is written back and before it is read back. It looks for the 512 bytes
    // that start at offset 8192 of the photo and flips the lowest bit of the first. The cache may
    // still hold the right byte, so only a read from the medium can notice.
    files.afterWriteBack([&](int) { flipped = flipOnTheMedium(temp / "disk.img", bytes.substr(8192, 512)); });
    const CopyOutcome outcome =
        copyFileSafely(files, source, openFolder(disk.path()).get(), "IMG_0001.JPG", true);
    // If the flip had failed there would be nothing to find, so this tells a broken setup from a
    // broken read-back.
    EXPECT_TRUE(flipped);
    EXPECT_EQ(outcome.failed, CopyOutcome::Step::Mismatch);
    EXPECT_TRUE(contentsOf(disk.path()).empty());

    // A user who may not read the device: the read-back comes through the daemon,
    // and the copy completes all the same.
    ::chmod(temp.path().c_str(), 0755);
    ::chmod((temp / "card").c_str(), 0755);
    ::chmod(source.c_str(), 0644);
    const std::string folder = disk.path();
    // A plain SystemFileSystem is used here, since the hook above would spoil this copy as well.
    // The permissions opened just before let the other user reach the photo through its folders.
    EXPECT_EQ(test::runAsNobody([&source, &folder] {
                  SystemFileSystem files;
                  return copyFileSafely(files, source, openFolder(folder).get(), "IMG_0001.JPG", true).error;
              }),
              0);
    EXPECT_TRUE(contentsOf(disk.path()) == (Contents{{"IMG_0001.JPG", bytes}}));
}

// The kernel copy fails with EXDEV, as it can between two file systems. That refusal has to lead
// to ordinary reads and writes and must not surface as the copy's error.
TEST_F(FileCopyTest, AFileSystemThatRefusesInKernelCopiesGetsPlainWrites)
{
    const std::string source = temp.write("card/IMG_0001.JPG", photo('p', 3 << 20));
    const test::TempFolder disk;
    test::FaultyFileSystem files;
    files.fail(FaultyFileSystem::Call::KernelCopy, EXDEV);
    EXPECT_TRUE(copyFileSafely(files, source, openFolder(disk.path()).get(), "IMG_0001.JPG", false).ok());
    EXPECT_TRUE(contentsOf(disk.path()) == (Contents{{"IMG_0001.JPG", photo('p', 3 << 20)}}));
}

TEST_F(FileCopyTest, StaleTemporariesAreRemovedAndNothingElse)
{
    const test::TempFolder disk;
    // A stale temporary is the prefix followed by exactly six letters or digits. Held01 fits but
    // is locked below; notes has five, AbCdEfG seven, and Ab-dEf has a dash among its six.
    const Contents kept = {
        {".vellicot-Held01", "a copy being written"},
        {".vellicot-notes", "too short a name"},
        {".vellicot-AbCdEfG", "too long a name"},
        {".vellicot-Ab-dEf", "not one of ours"},
        {".hidden", "the user's"},
        {"IMG_0001.JPG", "a photo"},
    };
    for (const auto& [name, content] : kept)
        disk.write(name, content);
    disk.write(".vellicot-Dead01", "left by a killed copy");
    disk.write(".vellicot-x9Z0aB", "another");
    // The name fits the pattern, but it is a folder and so has to stay.
    disk.makeFolder(".vellicot-Fold01");
    // Stands in for a running copy: the lock, not the name or age, tells a live temporary from a
    // stale one. A descriptor open for reading is enough to take it.
    const FileDescriptor held(::open((disk / ".vellicot-Held01").c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_EQ(::flock(held.get(), LOCK_EX), 0);

    SystemFileSystem files;
    removeStaleTemporaries(files, openFolder(disk.path()).get());
    // The count catches a stale file that was left, which the checks by name below would not
    // notice.
    EXPECT_EQ(contentsOf(disk.path()).size(), kept.size() + 1);  // the folder stays too
    for (const auto& [name, content] : kept)
        EXPECT_EQ(test::readFile(disk / name), content) << name;
    EXPECT_TRUE(std::filesystem::is_directory(disk / ".vellicot-Fold01"));
}

TEST_F(FileCopyTest, AnUnprivilegedUserCopiesOnlyWhereHeMayWrite)
{
    const std::string source = temp.write("card/IMG_0001.JPG", photo('p', 5000));
    ::chmod(temp.path().c_str(), 0755);
    ::chmod(card.c_str(), 0755);
    ::chmod(source.c_str(), 0644);
    const std::string open = temp.makeFolder("open");
    const std::string closed = temp.makeFolder("closed");
    ::chmod(open.c_str(), 0777);
    ::chmod(closed.c_str(), 0755);
    for (Route route : {Route::Unnamed, Route::Hidden}) {
        // Builds the job to run as the other user. The folder is captured by value because the
        // returned function outlives this call's parameter; the source outlives both and is taken
        // by reference.
        const auto copyInto = [&source, route](const std::string& folder) -> std::function<int()> {
            return [&source, folder, route] {
                RouteFiles files(route);
                return copyFileSafely(files, source, openFolder(folder).get(), "IMG_0001.JPG", true).error;
            };
        };
        EXPECT_EQ(test::runAsNobody(copyInto(open)), 0) << nameOf(route);
        EXPECT_TRUE(contentsOf(open) == (Contents{{"IMG_0001.JPG", photo('p', 5000)}})) << nameOf(route);
        // Run as root, the job switches to a user whom mode 0755 gives no right to write in the
        // folder, so the copy ends with EACCES.
        EXPECT_EQ(test::runAsNobody(copyInto(closed)), ::geteuid() == 0 ? EACCES : 0) << nameOf(route);
        EXPECT_TRUE(contentsOf(closed).empty()) << nameOf(route);
        // Cleared so that the second route also makes a new file and does not replace the first
        // one's.
        std::filesystem::remove(open + "/IMG_0001.JPG");
    }
}

}  // namespace
}  // namespace vellicot
