/*
 * Runs whole copies from a card's photo folder onto two tmpfs disks, a main one and a backup, and
 * checks what each disk, the status line, the dialogs and the copy record hold afterwards. The
 * fixture mounts both disks before each test, and tests that loop over cases call newDisks again
 * for a clean start. Such a loop goes in a fixed order: newDisks, then the photos on the card,
 * then planted faults and queued answers, then runToBoth. Faults come from real unmounts and full
 * disks, or from a file system that counts reads and can fail one disk's sync.
 */
#include "AscMhl.h"
#include "C4Id.h"
#include "ContentHash.h"
#include "CopyRunFixture.h"
#include "FaultyFileSystem.h"
#include "SqliteCopyRecord.h"
#include "TmpfsMount.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <fstream>
#include <memory>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <string>
#include <vector>

namespace vellicot {
namespace {

// Counts the bytes read from the card (copies are read back with readAt, never
// read), and notes the file systems synced.
class CountingReads : public test::FaultyFileSystem {
public:
    CallResult read(int fd, void* buffer, size_t size) override
    {
        const CallResult got = FaultyFileSystem::read(fd, buffer, size);
        // Only successful reads are added, so the total is the bytes really delivered, and a photo
        // read once for each disk would show as double.
        if (got.ok())
            bytesRead += got.value;
        return got;
    }
    CallResult syncFileSystem(int fd) override
    {
        struct stat info {};
        ::fstat(fd, &info);
        {
            // The lock covers the set alone and is released before the sync below, so a slow sync
            // of one disk does not hold up a call for the other.
            const std::lock_guard<std::mutex> lock(mutex);
            // Noted before the failure is decided, so a disk whose sync is made to fail still
            // counts as one that was asked to sync.
            synced.insert(info.st_dev);
        }
        // The failing disk is not synced at all; the caller just gets an I/O error.
        if (info.st_dev == failingDisk)
            return CallResult::failure(EIO);
        return FaultyFileSystem::syncFileSystem(fd);
    }
    // Mounted file systems have a device number other than 0, so with the default their syncs go
    // through to the base class.
    dev_t failingDisk = 0;  // whose sync fails
    // Atomic, as the set is locked, so that calls from more than one thread are counted right.
    std::atomic<std::int64_t> bytesRead{0};
    std::mutex mutex;
    std::set<dev_t> synced;
};

void writeAt(const std::string& path, const std::string& content)
{
    // An ofstream makes no folders, so the parents must be there first.
    fs::create_directories(fs::path(path).parent_path());
    // The temporary stream is closed at the end of this statement, so the content is in the file
    // when the function returns. A file already there is replaced.
    std::ofstream(path, std::ios::binary) << content;
}

// Two disks that are not one file system: the destination and the backup, each a
// tmpfs, made afresh for each case.
class TwoDiskRuns : public CopyRunRules {
protected:
    // A skip raised by newDisks here also keeps the test body from running.
    void SetUp() override { newDisks(); }

    void newDisks(const std::string& backupSize = "8m")
    {
        // The old mounts are destroyed before new ones are made at the same paths. Plain
        // assignment would build the new mount first and only then destroy the old one.
        mainMount.reset();
        backupMount.reset();
        mainMount = std::make_unique<test::TmpfsMount>(disk / "main", "size=8m", "main");
        backupMount = std::make_unique<test::TmpfsMount>(disk / "backup", "size=" + backupSize, "backup");
        // The skip returns from this function at once, so the volume and the record below are set
        // only when both disks are mounted.
        if (!main().mounted() || !backup().mounted())
            GTEST_SKIP() << "cannot mount a tmpfs here: " << main().reason();
        // Looked up while the disk is mounted and kept, so a run started after the disk is
        // unmounted still asks for this very volume.
        backupVolume = volumeOf(backup().path());
        // A new file for each call, copies-1.sqlite, then copies-2.sqlite, so rows() never finds
        // the rows of an earlier case.
        record = std::make_unique<SqliteCopyRecord>(home / ("copies-" + std::to_string(++records) + ".sqlite"));
        // photos() finds names by position, so names left from an earlier case would shift what it
        // expects.
        list.names.clear();
        dialogs.reset();
        // This drops any onFreeSpace callback too, so a test that needs one sets it after
        // newDisks.
        display = RecordingDisplay();
    }

    void runToBoth(FileSystem& files, bool verify = true)
    {
        const Services services{dialogs, system.clock, system.drives, files, *record};
        // The quoted 'run' names the folder that the tests then look for as /run on each disk.
        CopyRequest places{card / "DCIM", volumeOf(card.path()), main().path(), volumeOf(main().path()), "'run'", verify};
        places.backupFolder = backup().path();
        // Taken from newDisks and not looked up here, since a case may already have unmounted the
        // backup.
        places.backupVolume = backupVolume;
        places.ascMhl = ascMhl;
        CopyRun(services, list, display, LocaleValues::defaults()).run(places);
    }

    std::vector<RecordedCopy> rows()
    {
        // The lookup is by card and by folder on the card, not by destination, so it gives main
        // and backup rows together; the row's backup flag tells them apart.
        const PhotoFolder photos = photoFolderOf(volumeOf(card.path()), card / "DCIM");
        return record->copiesFrom(photos.card, photos.relative).value();
    }

    Contents photos(int first, int last) const
    {
        Contents expected;
        // Numbers start at 1 and include the last: photos(1, 3) takes names 0 to 2, filled from
        // the characters '1', '2' and '3'. One digit is used for each photo, so this works up to
        // 9.
        for (int n = first; n <= last; ++n)
            expected[list.names[static_cast<size_t>(n - 1)]] = photo(static_cast<char>('0' + n), photoSize);
        return expected;
    }

    // Must equal the size of the photos put on the card, as photos() builds its expected bytes
    // from it. newDisks does not reset it.
    size_t photoSize = 1000;
    std::unique_ptr<test::TmpfsMount> mainMount;
    std::unique_ptr<test::TmpfsMount> backupMount;
    test::TmpfsMount& main() { return *mainMount; }
    test::TmpfsMount& backup() { return *backupMount; }
    VolumeId backupVolume;
    // Declared before the record, so it is destroyed after it: the database object goes while its
    // folder is still there.
    const test::TempFolder home;
    int records = 0;
    std::unique_ptr<SqliteCopyRecord> record;
};

TEST_F(TwoDiskRuns, EachPhotoIsOnBothDisksReadBackFromEachAndReadOnceFromTheCard)
{
    for (const bool verify : {true, false}) {
        SCOPED_TRACE(verify ? "verified" : "not read back");
        newDisks();
        photoSize = 300'000;
        putPhotos(3, photoSize);
        display = RecordingDisplay();
        CountingReads files;
        runToBoth(files, verify);

        EXPECT_TRUE(dialogs.shown().empty());
        EXPECT_TRUE(contentsOf(main().path() + "/run") == photos(1, 3));
        EXPECT_TRUE(contentsOf(backup().path() + "/run") == photos(1, 3));
        // Three photos of 300,000 bytes make 900,000. Reading the card again for the second disk
        // would give 1,800,000.
        EXPECT_EQ(files.bytesRead, 3 * std::int64_t(photoSize));
        // Both disks synced before the count.
        struct stat onMain {}, onBackup {};
        ::stat(main().path().c_str(), &onMain);
        ::stat(backup().path().c_str(), &onBackup);
        // Comparing the whole set also shows that no third file system was synced.
        EXPECT_EQ(files.synced, (std::set<dev_t>{onMain.st_dev, onBackup.st_dev}));
        size_t readBack = 0;
        for (const auto& event : files.events())
            readBack += event.kind == test::FaultyFileSystem::Event::Kind::ReadBack ? 1 : 0;
        // One event for each copy read back: 3 photos on 2 disks make 6, and none without
        // verification.
        EXPECT_EQ(readBack, verify ? 6u : 0u);
        EXPECT_EQ(display.status, verify ? "3個のファイルをコピーしました。両方のディスクにある写真 3個。"
                                         : "3個のファイルをコピーしました。両方のディスクにある写真 3個。"
                                           "コピーは読み返して確認していません。");
        // A row for each copy, with its disk, the card's hash on both, read back or not.
        size_t backups = 0;
        for (const RecordedCopy& row : rows()) {
            // The expected hash is computed from the card's file, so a row that took its hash from
            // a damaged copy would not match.
            const std::string bytes = test::readFile(card / ("DCIM/" + fs::path(row.path).filename().string()));
            ContentHash hash;
            hash.add(bytes.data(), bytes.size());
            EXPECT_EQ(row.hash, hash.value().hex());
            EXPECT_EQ(row.verified, verify);
            EXPECT_EQ(row.copyPath, (row.backup ? backup().path() : main().path()) + "/run/" +
                                        fs::path(row.path).filename().string());
            backups += row.backup ? 1 : 0;
        }
        // Three photos with two copies each; the three backup rows counted above leave three for
        // the main disk.
        EXPECT_EQ(rows().size(), 6u);
        EXPECT_EQ(backups, 3u);
    }
}

// The backup disk cannot be written when the run starts: the question comes before
// anything is made; no (the default, and Esc) copies nothing, yes copies onto the main disk alone.
TEST_F(TwoDiskRuns, ABackupThatCannotBeWrittenIsAskedAboutBeforeTheRun)
{
    const struct {
        const char* what;
        // With 200k the disk has 204,800 bytes, too few for three photos of 100,000 bytes, so that
        // case needs no further fault.
        std::string backupSize;
        std::function<void()> spoil;
        // Kept without its full stop, since it stands both in the question and inside the brackets
        // of the status line.
        const char* why;
    } cases[] = {
        {"unmounted", "8m", [this] { backup().unmount(); },
         "バックアップ先のディスク「backup」が接続されていません"},
        {"read-only", "8m", [this] { backup().remountReadOnly(); },
         "バックアップ先のディスク「backup」は読み取り専用です"},
        {"too small for the photos", "200k", {}, "バックアップ先のディスク「backup」がいっぱいです"},
        {"a file where the run folder goes", "8m", [this] { writeAt(backup().path() + "/run", "notes"); },
         "バックアップ先のディスク「backup」に書き込めません"},
    };
    for (const auto& c : cases) {
        for (const int answer : {mrNo, mrYes}) {
            SCOPED_TRACE(std::string(c.what) + (answer == mrYes ? ", copied without" : ", not copied"));
            newDisks(c.backupSize);
            putPhotos(3, 100'000);
            // The disk that is too small has no step to run, and calling an empty std::function
            // would throw.
            if (c.spoil)
                c.spoil();
            dialogs.answerNext(answer);
            runToBoth(system.files);
            ASSERT_EQ(dialogs.shown().size(), 1u);
            EXPECT_EQ(dialogs.shown()[0].text, std::string(c.why) + "。\nバックアップなしでコピーしますか？");
            EXPECT_EQ(dialogs.shown()[0].choices.front(), "コピーしない(&N)");
            EXPECT_EQ(dialogs.shown()[0].escapeAnswer, mrNo);
            if (answer == mrNo) {
                EXPECT_TRUE(contentsOf(main().path()).empty());
                // No running state was ever shown, so the refusal came before the run began.
                EXPECT_TRUE(display.running.empty());
            } else {
                photoSize = 100'000;
                EXPECT_TRUE(contentsOf(main().path() + "/run") == photos(1, 3));
                EXPECT_EQ(display.status, "3個のファイルをコピーしました。両方のディスクにある写真 0個。"
                                          "バックアップできなかった写真 3個（" + std::string(c.why) + "）。");
            }
            // Checked after both answers. It asks for a directory because in the last case a plain
            // file named run does exist there.
            EXPECT_FALSE(fs::is_directory(backup().path() + "/run"));
        }
    }
}

// During the run the backup disk fills up or is pulled: the main copies go on, and
// the photos without a backup are told, by name in the line's hint.
TEST_F(TwoDiskRuns, ABackupThatFailsDuringTheRunLeavesTheMainCopiesWhole)
{
    const struct {
        const char* what;
        std::function<void()> atSecondCopy;
        const char* why;
    } cases[] = {
        {"fills up", [this] {
             // Another program takes the backup disk's room.
             const std::string filler = backup().path() + "/filler";
             std::FILE* file = std::fopen(filler.c_str(), "w");
             const std::string block(4096, 'x');
             // Each block is flushed, because stdio would otherwise take it into its buffer and
             // report the full disk only later.
             while (std::fwrite(block.data(), 1, block.size(), file) == block.size() && std::fflush(file) == 0) {
             }
             std::fclose(file);
         }, "バックアップ先のディスク「backup」がいっぱいです"},
        {"is pulled", [this] {
             backup().unmount();
             system.clock.seconds += 1.5;  // the next look at the volumes is due
         }, "バックアップ先のディスク「backup」が取り外されました"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The four photos need 800,000 bytes and fit in 2 MiB, so the run starts without a
        // question and the trouble comes only midway.
        newDisks("2m");
        photoSize = 200'000;
        putPhotos(4, photoSize);
        int copies = 0;
        // The run reports free space as it copies, which gives the test a fixed moment to act: the
        // second report triggers the fault.
        display.onFreeSpace = [&](std::int64_t) {
            if (++copies == 2)
                c.atSecondCopy();
        };
        runToBoth(system.files);
        EXPECT_TRUE(dialogs.shown().empty());
        EXPECT_TRUE(contentsOf(main().path() + "/run") == photos(1, 4));
        std::vector<std::string> backedUp;
        size_t backupRows = 0;
        for (const RecordedCopy& row : rows())
            backupRows += row.backup ? 1 : 0;
        if (backup().mounted() && fs::exists(backup().path() + "/run")) {
            // Whole photos only, the first one among them.
            const Contents there = contentsOf(backup().path() + "/run");
            for (const auto& [name, bytes] : there) {
                // A name that is not among the photos yields an empty string here, so a stray file
                // with content fails too.
                EXPECT_EQ(bytes, photos(1, 4)[name]) << name;
                backedUp.push_back(name);
            }
            // The record must claim no backup that is not whole on the disk.
            EXPECT_EQ(backupRows, backedUp.size());
        }
        // Once the disk is pulled, all four photos lack a backup, even one copied before. If it
        // filled up with only the first photo whole, 4 - 1 = 3 are lacking and the line counts 1
        // on both disks.
        const size_t lacking = 4 - (backup().mounted() ? backedUp.size() : 0);
        ASSERT_GE(lacking, 2u);
        const std::string said = "4個のファイルをコピーしました。両方のディスクにある写真 " +
                                 std::to_string(4 - lacking) + "個。バックアップできなかった写真 " +
                                 std::to_string(lacking) + "個（" + c.why + "）。";
        EXPECT_EQ(display.status, said);
        // Each photo without its backup by name, in the line's hint.
        EXPECT_EQ(display.detail.rfind("バックアップのない写真：", 0), 0u) << display.detail;
        // The last photo is copied after the fault in either case, so its name must be in the
        // hint.
        EXPECT_NE(display.detail.find("IMG_0004.JPG"), std::string::npos);
        EXPECT_EQ(display.running, (std::vector<bool>{true, false}));
    }
}

// A name taken on either disk is asked about once, and the answer holds on both:
// the same photo replaced on both, another photo kept beside under one new name on both.
TEST_F(TwoDiskRuns, ANameTakenOnEitherDiskIsAskedAboutOnceForBoth)
{
    const struct {
        const char* what;
        bool onBackup;
        bool samePhoto;
        int answer;
        const char* kept;  // the name the card's IMG_0002.JPG has on both disks
    } cases[] = {
        {"the same photo on the backup, replaced", true, true, mrYes, "IMG_0002.JPG"},
        {"another photo on the main disk, both kept", false, false, opKeepBoth, "IMG_0002_2.JPG"},
        {"another photo on the backup, both kept", true, false, opKeepBoth, "IMG_0002_2.JPG"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        newDisks();
        putPhotos(2);
        const std::string taken = (c.onBackup ? backup().path() : main().path()) + "/run/IMG_0002.JPG";
        fs::create_directories(fs::path(taken).parent_path());
        if (c.samePhoto) {
            fs::copy_file(card / "DCIM/IMG_0002.JPG", taken);
            struct stat photo {};
            ::stat((card / "DCIM/IMG_0002.JPG").c_str(), &photo);
            // copy_file gives the new file its own modification time. The card's time is put on
            // it, so that the file matches the photo in name, bytes and time.
            const timespec times[2] = {photo.st_mtim, photo.st_mtim};
            ::utimensat(AT_FDCWD, taken.c_str(), times, 0);
        } else {
            writeAt(taken, "another camera's");
        }
        dialogs.answerNext(c.answer);
        display = RecordingDisplay();
        runToBoth(system.files);
        // One answer was queued, and one question must do for both disks.
        EXPECT_EQ(dialogs.shown().size(), 1u);
        for (const std::string& disk : {main().path(), backup().path()}) {
            const Contents there = contentsOf(disk + "/run");
            EXPECT_EQ(there.at("IMG_0001.JPG"), photo('1', 1000)) << disk;
            // The new name is used on both disks, even on the one where IMG_0002.JPG was still
            // free.
            EXPECT_EQ(there.at(c.kept), photo('2', 1000)) << disk;
        }
        if (!c.samePhoto) {
            EXPECT_EQ(test::readFile(taken), "another camera's");
        }
    }
}

// A photo copied before onto one disk of two gets only the copy it lacks, from the
// card, into the folder of the same name: both disks hold the same tree.
TEST_F(TwoDiskRuns, APhotoWithOneCopyGetsOnlyTheOneItLacks)
{
    putPhotos(3);
    RecordedCopy onMain;
    onMain.copyPath = main().path() + "/earlier/IMG_0001.JPG";
    RecordedCopy onBackup;
    onBackup.copyPath = backup().path() + "/older/IMG_0002.JPG";
    onBackup.backup = true;
    // The earlier copies differ from the card's bytes on purpose: the trees below then show that
    // they were left alone and that the missing copies came from the card, not from the other
    // disk.
    writeAt(onMain.copyPath, "main copy");
    writeAt(onBackup.copyPath, "backup copy");
    // Photo 1 has only its main copy and photo 2 only its backup, each with the folder that holds
    // it. Photo 3 has neither and goes into the new run folder on both disks.
    list.oneCopy[0] = {onMain, "earlier"};
    list.oneCopy[1] = {onBackup, "older"};
    runToBoth(system.files);
    EXPECT_TRUE(dialogs.shown().empty());
    const auto tree = [](const std::string& disk) {
        Contents all;
        for (const char* folder : {"earlier", "older", "run"}) {
            for (const auto& [name, bytes] : contentsOf(disk + "/" + folder))
                all[std::string(folder) + "/" + name] = bytes;
        }
        return all;
    };
    EXPECT_TRUE(tree(main().path()) == (Contents{{"earlier/IMG_0001.JPG", "main copy"},
                                                 {"older/IMG_0002.JPG", photo('2', 1000)},
                                                 {"run/IMG_0003.JPG", photo('3', 1000)}}));
    EXPECT_TRUE(tree(backup().path()) == (Contents{{"earlier/IMG_0001.JPG", photo('1', 1000)},
                                                   {"older/IMG_0002.JPG", "backup copy"},
                                                   {"run/IMG_0003.JPG", photo('3', 1000)}}));
    EXPECT_EQ(display.status, "3個のファイルをコピーしました。両方のディスクにある写真 3個。");
}

// The backup disk's final sync fails: the main copies are counted, the backups are
// not, and the line says why.
TEST_F(TwoDiskRuns, ABackupDiskWhoseSyncFailsHasNoBackupCounted)
{
    putPhotos(3);
    CountingReads files;
    struct stat onBackup {};
    ::stat(backup().path().c_str(), &onBackup);
    // Only the backup's device is set to fail, so the main disk's sync still succeeds and its
    // copies count.
    files.failingDisk = onBackup.st_dev;
    runToBoth(files);
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_EQ(display.status, "3個のファイルをコピーしました。両方のディスクにある写真 0個。バックアップできなかった写真 3個"
                              "（バックアップ先のディスク「backup」への書き込みを確認できません）。");
    size_t mainRows = 0;
    for (const RecordedCopy& row : rows())
        mainRows += row.backup ? 0 : 1;
    // The main copies must be recorded although the backup's sync failed.
    EXPECT_EQ(mainRows, 3u);
}

// With the ASC MHL history on, the run folder on each disk gets its own, naming the
// copies there by the card's hashes.
TEST_F(TwoDiskRuns, EachDiskGetsTheHistoryOfItsCopies)
{
    putPhotos(2);
    ascMhl = true;
    runToBoth(system.files);
    const std::string name = "0001_run_1999-11-10_184332Z.mhl";
    // The main disk's manifest is the reference: the backup's must be the same byte for byte, and
    // each chain file must hold one entry with this manifest's C4 ID.
    const std::string manifest = test::readFile(main().path() + "/run/ascmhl/" + name);
    for (const std::string& disk : {main().path(), backup().path()}) {
        SCOPED_TRACE(disk);
        EXPECT_EQ(test::readFile(disk + "/run/ascmhl/" + name), manifest);
        EXPECT_EQ(test::readFile(disk + "/run/ascmhl/ascmhl_chain.xml"), mhlChain({{1, name, c4IdOf(manifest)}}));
    }
    for (const char* photo : {"IMG_0001.JPG", "IMG_0002.JPG"}) {
        const std::string bytes = test::readFile(card / (std::string("DCIM/") + photo));
        ContentHash hash;
        hash.add(bytes.data(), bytes.size());
        // The search text runs from the photo's name through to its hash, so a right hash listed
        // under the wrong photo is not accepted.
        EXPECT_NE(manifest.find(std::string(">") + photo + "</path>\n      <xxh128 action=\"original\" "
                                "hashdate=\"1999-11-10T18:43:32+00:00\">" + hash.value().hex() + "</xxh128>"),
                  std::string::npos)
            << photo << "\n" << manifest;
    }
}

}  // namespace
}  // namespace vellicot
