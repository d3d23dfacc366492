#include "AscMhl.h"
#include "C4Id.h"
#include "ContentHash.h"
#include "Cores.h"
#include "CopyRunFixture.h"
#include "ImageMount.h"
#include "InTimeZone.h"
#include "FaultyFileSystem.h"
#include "FileDescriptor.h"
#include "TempFolder.h"
#include "TestServices.h"
#include "TmpfsMount.h"
#include "SqliteCopyRecord.h"

#include <gtest/gtest.h>

#include <optional>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <iostream>
#include <chrono>
#include <set>
#include <thread>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/statvfs.h>

namespace vellicot {
namespace {

struct Fault {
    Call call;
    int error;
    int after = 0;  // calls that succeed first
};

// Faults of the destination disk and of the card, each injected at the second of
// three photos (a photo takes one write, two reads, one link), with what stays on
// disk and what the window is told.
TEST_F(CopyRunRules, FileFaultsStopTheRunWithoutAHalfPhotoAndTellWhy)
{
    const std::string noSpace = "コピーできません。コピー先ディスクの空き容量を確認してください。";
    const std::string notConfirmed = "コピー先ディスクへの書き込みを確認できません。";
    const struct {
        const char* what;
        std::vector<Fault> faults;
        bool replacing;                            // IMG_0002.JPG is on the disk already
        const char* kept;                          // per photo: n new, o old, - absent
        std::vector<Kind> shown;
        std::string notice;                        // of the last box
        std::string status;
    } cases[] = {
        {"disk full writing a new photo", {{Call::KernelCopy, EXDEV}, {Call::Write, ENOSPC, 1}}, false, "n--",
         {Kind::Notice}, noSpace, "1個のファイルをコピーしました。"},
        {"disk full replacing a photo", {{Call::KernelCopy, EXDEV}, {Call::Write, ENOSPC, 1}}, true, "no-",
         {Kind::Question, Kind::Notice}, noSpace, "1個のファイルをコピーしました。"},
        {"I/O error writing", {{Call::KernelCopy, EXDEV}, {Call::Write, EIO, 1}}, false, "n--", {Kind::Notice}, noSpace,
         "1個のファイルをコピーしました。"},
        {"hidden route, disk full", {{Call::OpenUnnamed, EOPNOTSUPP}, {Call::KernelCopy, EXDEV}, {Call::Write, ENOSPC, 1}},
         false, "n--", {Kind::Notice}, noSpace, "1個のファイルをコピーしました。"},
        {"hidden route, a lost write reported at the close",
         {{Call::OpenUnnamed, EOPNOTSUPP}, {Call::CloseDuplicate, EIO, 1}}, true, "no-", {Kind::Question, Kind::Notice},
         noSpace, "1個のファイルをコピーしました。"},
        {"name too long for the disk", {{Call::Link, ENAMETOOLONG, 1}}, false, "n--", {Kind::Notice}, noSpace,
         "1個のファイルをコピーしました。"},
        {"photo gone from the card while the run looked", {{Call::OpenSource, ENOENT, 1}}, false, "n--",
         {Kind::Beep, Kind::Notice}, "/IMG_0002.JPGが見つかりません。\n処理を中止します。",
         "1個のファイルをコピーしました。"},
        {"card read error", {{Call::KernelCopy, EXDEV}, {Call::Read, EIO, 2}}, false, "n--", {Kind::Notice},
         "/IMG_0002.JPGを読み込めません。\n処理を中止します。", "1個のファイルをコピーしました。"},
        {"final sync fails", {{Call::Sync, EIO}}, false, "nnn", {Kind::Notice},
         notConfirmed + "\nコピー先ディスクを確認してください。", notConfirmed},
        {"in-kernel copy refused (another file system)", {{Call::KernelCopy, EXDEV}}, false, "nnn", {}, "",
         "3個のファイルをコピーしました。"},
        {"no unnamed temporaries (FAT, exFAT)", {{Call::OpenUnnamed, EOPNOTSUPP}}, true, "nnn", {Kind::Question}, "",
         "3個のファイルをコピーしました。"},
    };
    putPhotos(3);
    for (const auto& c : cases) {
        fs::remove_all(runFolder);
        if (c.replacing)
            disk.write("run/IMG_0002.JPG", "old");
        dialogs.reset();
        if (c.replacing)
            dialogs.answerNext(opReplace);
        display = RecordingDisplay();
        test::FaultyFileSystem files;
        for (const Fault& fault : c.faults)
            files.fail(fault.call, fault.error, fault.after);

        run(files, disk.path());

        Contents expected;
        for (int i = 0; i < 3; ++i) {
            const std::string name = list.names[static_cast<size_t>(i)];
            if (c.kept[i] == 'n')
                expected[name] = photo(static_cast<char>('1' + i), 1000);
            else if (c.kept[i] == 'o')
                expected[name] = "old";
        }
        EXPECT_TRUE(contentsOf(runFolder) == expected) << c.what;  // hidden leftovers included
        EXPECT_EQ(kindsShown(), c.shown) << c.what;
        if (!c.notice.empty() && !dialogs.shown().empty()) {
            const std::string& text = dialogs.shown().back().text;
            EXPECT_EQ(text.substr(text.size() - std::min(text.size(), c.notice.size())), c.notice) << c.what;
        }
        EXPECT_EQ(display.status, c.status) << c.what;
        EXPECT_EQ(display.running, (std::vector<bool>{true, false})) << c.what;
    }
}

// Stands for a power cut, which cannot be had here: a name appears only for a
// copy whose data is on the disk and, when verifying, was read back from it.
TEST_F(CopyRunRules, EveryCopyIsOnTheDiskAndReadBackBeforeItIsNamed)
{
    using Kind = test::FaultyFileSystem::Event::Kind;
    putPhotos(3, 20000);
    for (bool verify : {true, false}) {
        fs::remove(runFolder + "/IMG_0001.JPG");
        fs::remove(runFolder + "/IMG_0003.JPG");
        disk.write("run/IMG_0002.JPG", "old");
        dialogs.reset();
        dialogs.answerNext(opReplace);
        test::FaultyFileSystem files;
        run(files, disk.path(), verify);
        ASSERT_EQ(contentsOf(runFolder).size(), 3u);
        const auto events = files.events();
        int named = 0;
        for (size_t i = 0; i < events.size(); ++i) {
            if (events[i].kind != Kind::Named)
                continue;
            ++named;
            std::vector<Kind> before;
            for (size_t j = 0; j < i; ++j) {
                if (events[j].inode == events[i].inode)
                    before.push_back(events[j].kind);
            }
            const std::vector<Kind> expected = verify ? std::vector<Kind>{Kind::WrittenBack, Kind::CacheDropped,
                                                                          Kind::ReadBack}
                                                      : std::vector<Kind>{Kind::WrittenBack};
            EXPECT_EQ(before, expected) << events[i].name << (verify ? " verified" : "");
        }
        EXPECT_EQ(named, 3) << verify;
        EXPECT_EQ(display.status, "3個のファイルをコピーしました。");
    }
}

// Another run names IMG_0002.JPG while this one's copy of it is on its way: the
// file is met as one that was there, by the answer for all or by a question.
TEST_F(CopyRunRules, ANameTakenMeanwhileIsReplacedOnlyWhenTheUserAgrees)
{
    const struct {
        const char* what;
        bool firstThere;  // another photo IMG_0001.JPG is on the disk before the run
        std::vector<int> answers;
        Contents kept;  // n new, t the other run's, o old
        int copied;
    } cases[] = {
        {"skipped", false, {opSkip}, {{"IMG_0001.JPG", "n"}, {"IMG_0002.JPG", "t"}, {"IMG_0003.JPG", "n"}}, 2},
        {"replaced", false, {opReplace}, {{"IMG_0001.JPG", "n"}, {"IMG_0002.JPG", "n"}, {"IMG_0003.JPG", "n"}}, 3},
        {"both kept", false, {opKeepBoth},
         {{"IMG_0001.JPG", "n"}, {"IMG_0002.JPG", "t"}, {"IMG_0002_2.JPG", "n"}, {"IMG_0003.JPG", "n"}}, 3},
        {"both kept for all, answered before", true, {opKeepBothForAll},
         {{"IMG_0001.JPG", "o"}, {"IMG_0001_2.JPG", "n"}, {"IMG_0002.JPG", "t"}, {"IMG_0002_2.JPG", "n"},
          {"IMG_0003.JPG", "n"}}, 3},
    };
    putPhotos(3);
    for (const auto& c : cases) {
        fs::remove_all(runFolder);
        if (c.firstThere)
            disk.write("run/IMG_0001.JPG", "old");
        dialogs.reset();
        for (int answer : c.answers)
            dialogs.answerNext(answer);
        test::FaultyFileSystem files;
        int writtenBack = 0;
        const int takenAt = c.firstThere ? 0 : 1;
        files.afterWriteBack([&](int) {
            if (writtenBack++ == takenAt)
                disk.write("run/IMG_0002.JPG", "theirs");
        });
        const test::TempFolder home;
        SqliteCopyRecord record(home / "copies.sqlite");
        run(files, disk.path(), true, &record);
        Contents expected;
        std::set<std::string> ours;
        for (const auto& [name, k] : c.kept) {
            const char tag = name[7];
            expected[name] = k == "n" ? photo(tag, 1000) : k == "t" ? "theirs" : "old";
            if (k == "n")
                ours.insert(name);
        }
        EXPECT_TRUE(contentsOf(runFolder) == expected) << c.what;
        EXPECT_EQ(dialogs.unanswered(), 0u) << c.what;
        EXPECT_EQ(dialogs.shown().size(), c.answers.size()) << c.what;
        EXPECT_EQ(display.status, std::to_string(c.copied) + "個のファイルをコピーしました。") << c.what;
        // Each copy named gets its row under its own name, the one that replaced the
        // other run's too.
        const PhotoFolder photos = photoFolderOf(volumeOf(card.path()), card / "DCIM");
        const std::optional<std::vector<RecordedCopy>> rows = record.copiesFrom(photos.card, photos.relative);
        ASSERT_TRUE(rows.has_value()) << c.what;
        std::set<std::string> recorded;
        for (const RecordedCopy& row : *rows) {
            recorded.insert(fs::path(row.copyPath).filename());
            EXPECT_EQ(fs::path(row.path).filename().string().substr(0, 8), fs::path(row.copyPath).filename().string().substr(0, 8));
        }
        EXPECT_EQ(recorded, ours) << c.what;
    }
}

// The file at the destination is another photo of the same name (another camera's):
// its size or time differ from the card's. The question names it and shows both,
// Enter keeps both, and only an answer of its own replaces it.
TEST_F(CopyRunRules, AnotherPhotoOfTheSameNameIsReplacedOnlyWhenTheUserSaysSo)
{
    const struct {
        const char* what;
        std::vector<int> answers;
        Contents kept;  // n new, o the other photo, s the same photo copied before
        int copied;
    } cases[] = {
        {"both kept, photo by photo", {opKeepBoth, mrNo, opKeepBoth},
         {{"IMG_0001.JPG", "o"}, {"IMG_0001_2.JPG", "n"}, {"IMG_0002.JPG", "s"}, {"IMG_0003.JPG", "o"},
          {"IMG_0003_2.JPG", "x"}, {"IMG_0003_3.JPG", "n"}, {"IMG_0004.JPG", "n"}}, 3},
        {"both kept for all: the same photo is still asked about",
         {opKeepBothForAll, mrYes},
         {{"IMG_0001.JPG", "o"}, {"IMG_0001_2.JPG", "n"}, {"IMG_0002.JPG", "n"}, {"IMG_0003.JPG", "o"},
          {"IMG_0003_2.JPG", "x"}, {"IMG_0003_3.JPG", "n"}, {"IMG_0004.JPG", "n"}}, 4},
        {"yes to all for the same photo replaces no other photo", {opSkip, mrYesToAll, opSkip},
         {{"IMG_0001.JPG", "o"}, {"IMG_0002.JPG", "n"}, {"IMG_0003.JPG", "o"}, {"IMG_0003_2.JPG", "x"},
          {"IMG_0004.JPG", "n"}}, 2},
        {"replaced, and skipped by Esc or the close box",
         {opReplace, mrNo, opSkip},
         {{"IMG_0001.JPG", "n"}, {"IMG_0002.JPG", "s"}, {"IMG_0003.JPG", "o"}, {"IMG_0003_2.JPG", "x"},
          {"IMG_0004.JPG", "n"}}, 2},
        {"aborted", {opAbort}, {{"IMG_0001.JPG", "o"}, {"IMG_0002.JPG", "s"}, {"IMG_0003.JPG", "o"}, {"IMG_0003_2.JPG", "x"}}, 0},
    };
    putPhotos(4);
    for (const auto& c : cases) {
        fs::remove_all(runFolder);
        // Another camera's photos: one of another size, one of the same size taken
        // a few seconds later, whose first kept name is taken too.
        disk.write("run/IMG_0001.JPG", photo('o', 1200));
        sameCopyOf("IMG_0002.JPG", "run/IMG_0002.JPG", 's');
        sameCopyOf("IMG_0003.JPG", "run/IMG_0003.JPG", 'o');
        struct stat photo3 {};
        ::stat((runFolder + "/IMG_0003.JPG").c_str(), &photo3);
        photo3.st_mtim.tv_sec += 7;
        const timespec later[2] = {photo3.st_mtim, photo3.st_mtim};
        ::utimensat(AT_FDCWD, (runFolder + "/IMG_0003.JPG").c_str(), later, 0);
        disk.write("run/IMG_0003_2.JPG", "x");
        dialogs.reset();
        for (int answer : c.answers)
            dialogs.answerNext(answer);
        display = RecordingDisplay();
        run();
        Contents expected;
        for (const auto& [name, k] : c.kept) {
            const char tag = name[7];
            expected[name] = k == "n" ? photo(tag, 1000) : k == "s" ? photo('s', 1000) : k == "x" ? "x"
                             : photo('o', tag == '1' ? 1200 : 1000);
        }
        EXPECT_TRUE(contentsOf(runFolder) == expected) << c.what;
        EXPECT_EQ(display.status, std::to_string(c.copied) + "個のファイルをコピーしました。") << c.what;
        EXPECT_EQ(dialogs.unanswered(), 0u) << c.what;
        EXPECT_EQ(dialogs.shown().size(), c.answers.size()) << c.what;
    }
    // The question, as the first case asked it.
    dialogs.reset();
    fs::remove_all(runFolder);
    disk.write("run/IMG_0001.JPG", photo('o', 1234567));
    const timespec when[2] = {{1797375600, 0}, {1797375600, 0}};  // 2026-12-15 23:00:00 UTC
    ::utimensat(AT_FDCWD, (runFolder + "/IMG_0001.JPG").c_str(), when, 0);
    const timespec taken[2] = {{1797379200, 0}, {1797379200, 0}};
    ::utimensat(AT_FDCWD, (card / "DCIM/IMG_0001.JPG").c_str(), taken, 0);
    dialogs.answerNext(opKeepBoth);
    {
        const test::InTimeZone japan("JST-9");
        run();
    }
    ASSERT_EQ(dialogs.shown().size(), 1u);
    const auto& question = dialogs.shown().front();
    EXPECT_EQ(question.text, "コピー先に同じ名前の別の写真があります：IMG_0001.JPG\n"
                             "コピー先の写真：1,234,567 バイト　2026/12/16 08:00:00\n"
                             "カードの写真：1,000 バイト　2026/12/16 09:00:00\n"
                             "両方残すと、カードの写真を IMG_0001_2.JPG としてコピーします。\n"
                             "上書きすると、コピー先の写真は消去されます。");
    EXPECT_EQ(question.type, DialogType::Warning);
    EXPECT_EQ(question.choices, (std::vector<std::string>{"両方残す(&K)", "すべて両方残す(&L)", "コピーしない(&N)",
                                                          "上書きする(&R)", "中止(&A)"}));
    EXPECT_EQ(question.escapeAnswer, opSkip);
}

TEST_F(CopyRunRules, ACopyThatReadsBackWrongOrNotAtAllGetsNoNameAndStopsTheRun)
{
    const struct {
        const char* what;
        std::function<void(test::FaultyFileSystem&)> fault;
        std::string notice;
    } cases[] = {
        {"one flipped byte", [](test::FaultyFileSystem& files) { files.corruptReadBack(1); },
         "/IMG_0002.JPGのコピーがコピー元と一致しません。\n処理を中止します。"},
        {"read error", [](test::FaultyFileSystem& files) { files.fail(Call::ReadBack, EIO, 2); },
         "/IMG_0002.JPGのコピーをコピー先ディスクから読み込めません。\n処理を中止します。"},
    };
    putPhotos(4, 20000);
    for (const auto& c : cases) {
        fs::remove_all(runFolder);
        dialogs.reset();
        test::FaultyFileSystem files;
        c.fault(files);
        run(files, disk.path());
        EXPECT_TRUE(contentsOf(runFolder) == (Contents{{"IMG_0001.JPG", photo('1', 20000)}})) << c.what;
        ASSERT_EQ(kindsShown(), std::vector<Kind>{Kind::Notice}) << c.what;
        EXPECT_EQ(dialogs.shown()[0].text, card / "DCIM" + c.notice) << c.what;
        EXPECT_EQ(display.status, "1個のファイルをコピーしました。") << c.what;
    }
}

// The record gets one row for each copy named, once the run's final sync succeeded:
// a photo whose copy failed, or that the user kept, stays new.
TEST_F(CopyRunRules, TheRecordGetsTheCopiesNamedOnceTheRunIsSynced)
{
    const struct {
        const char* what;
        bool verify;
        std::function<void(test::FaultyFileSystem&)> fault;
        int answer;          // to the question for IMG_0002.JPG, which is there; 0: it is not
        const char* rows;    // per photo: r a row, - none
        bool recordLocked;   // another program holds the record
        const char* status;
    } cases[] = {
        {"all verified", true, {}, 0, "rrr", false, "3個のファイルをコピーしました。"},
        {"verification off", false, {}, 0, "rrr", false, "3個のファイルをコピーしました。"},
        {"the final sync fails", true, [](auto& files) { files.fail(Call::Sync, EIO); }, 0, "---", false,
         "コピー先ディスクへの書き込みを確認できません。"},
        {"the second copy reads back wrong", true, [](auto& files) { files.corruptReadBack(1); }, 0, "r--", false,
         "1個のファイルをコピーしました。"},
        {"the user keeps the old IMG_0002.JPG", true, {}, opSkip, "r-r", false, "2個のファイルをコピーしました。"},
        {"the user replaces it", true, {}, opReplace, "rrr", false, "3個のファイルをコピーしました。"},
        {"a record that cannot be written", true, {}, 0, "---", true,
         "3個のファイルをコピーしました。コピーの記録を書き込めませんでした。"},
    };
    putPhotos(3);
    const VolumeId cardVolume = volumeOf(card.path());
    const PhotoFolder photos = photoFolderOf(cardVolume, card / "DCIM");
    for (const auto& c : cases) {
        fs::remove_all(runFolder);
        if (c.answer != 0)
            disk.write("run/IMG_0002.JPG", "old");
        dialogs.reset();
        if (c.answer != 0)
            dialogs.answerNext(c.answer);
        display = RecordingDisplay();
        test::FaultyFileSystem files;
        if (c.fault)
            c.fault(files);
        const test::TempFolder home;
        SqliteCopyRecord record(home / "copies.sqlite", SqliteCopyRecord::Waits{100, 100});
        sqlite3* other = nullptr;
        if (c.recordLocked) {
            ::sqlite3_open((home / "copies.sqlite").c_str(), &other);
            ::sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
        }
        run(files, disk.path(), c.verify, &record);
        ::sqlite3_close(other);

        EXPECT_EQ(display.status, c.status) << c.what;
        const auto rows = record.copiesFrom(photos.card, photos.relative);
        ASSERT_TRUE(rows.has_value()) << c.what;
        std::string found = "---";
        for (const RecordedCopy& row : *rows) {
            const std::string name = fs::path(row.path).filename();
            const auto n = static_cast<size_t>(name[7] - '1');
            found[n] = 'r';
            struct stat photo {};
            ::stat((card / "DCIM/" + name).c_str(), &photo);
            ContentHash hash;
            const std::string bytes = test::readFile(card / "DCIM/" + name);
            hash.add(bytes.data(), bytes.size());
            EXPECT_EQ(row.path, (photos.relative.empty() ? "" : photos.relative + "/") + name) << c.what;
            EXPECT_EQ(row.fileSystem, cardVolume.fileSystem) << c.what;
            EXPECT_EQ(row.size, 1000) << c.what;
            EXPECT_EQ(row.modifiedNs, photo.st_mtim.tv_sec * std::int64_t(1000000000) + photo.st_mtim.tv_nsec)
                << c.what;
            EXPECT_EQ(row.hash, c.verify ? hash.value().hex() : "") << c.what;
            EXPECT_EQ(row.verified, c.verify) << c.what;
            EXPECT_EQ(row.copyPath, runFolder + "/" + name) << c.what;
            EXPECT_EQ(row.copiedAt, system.clock.epoch) << c.what;
        }
        EXPECT_EQ(found, c.rows) << c.what;
        // The rows the record could not take stay with the window.
        EXPECT_EQ(display.notRecorded.size(), c.recordLocked ? 3u : 0u) << c.what;
    }
}

// A copy is recorded within about a second of its name, once its folder's entries
// are on the disk, while the run goes on: a kill forgets at most the last second.
TEST_F(CopyRunRules, ACopyIsRecordedSoonAfterItIsNamed)
{
    putPhotos(6, 50'000);
    const test::TempFolder home;
    SqliteCopyRecord record(home / "copies.sqlite");
    test::FaultyFileSystem files;
    const PhotoFolder photos = photoFolderOf(volumeOf(card.path()), card / "DCIM");
    files.slowWriteBack(50);
    size_t rowsDuringRun = 0;
    int foldersSyncedBefore = -1;
    display.onEvents = [&](int) {
        // A card slower than the disk: the copies are named as the next are read.
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        system.clock.seconds += 0.4;
        // Another window's look at the record, once the run has taken its fourth
        // photo and before its last.
        const std::string& taken = display.progress.back();
        if ((taken != "4/6" && taken != "5/6") || rowsDuringRun > 0)
            return;
        rowsDuringRun = SqliteCopyRecord(home / "copies.sqlite").copiesFrom(photos.card, photos.relative)->size();
        foldersSyncedBefore = files.foldersSynced();
    };
    run(files, disk.path(), true, &record);
    EXPECT_GE(rowsDuringRun, 1u);
    EXPECT_LT(rowsDuringRun, 6u);
    EXPECT_GE(foldersSyncedBefore, 1);
    EXPECT_EQ(record.copiesFrom(photos.card, photos.relative)->size(), 6u);
    EXPECT_EQ(display.status, "6個のファイルをコピーしました。");
}

// Rows a record could not take go in with the next run's, once it can take them.
TEST_F(CopyRunRules, RowsTheRecordCouldNotTakeGoInWithTheNextRun)
{
    putPhotos(3);
    const test::TempFolder home;
    SqliteCopyRecord record(home / "copies.sqlite", SqliteCopyRecord::Waits{100, 100});
    const PhotoFolder photos = photoFolderOf(volumeOf(card.path()), card / "DCIM");
    const auto rowCount = [&] { return record.copiesFrom(photos.card, photos.relative).value().size(); };
    ASSERT_EQ(rowCount(), 0u);
    {
        sqlite3* other = nullptr;
        ::sqlite3_open((home / "copies.sqlite").c_str(), &other);
        ::sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
        run(system.files, disk.path(), true, &record);
        ::sqlite3_close(other);
    }
    EXPECT_EQ(display.status, "3個のファイルをコピーしました。コピーの記録を書き込めませんでした。");
    EXPECT_EQ(rowCount(), 0u);
    card.write("DCIM/IMG_0004.JPG", photo('4', 1000));
    list.names = {"IMG_0004.JPG"};
    run(system.files, disk.path(), true, &record);
    EXPECT_EQ(display.status, "1個のファイルをコピーしました。");
    EXPECT_EQ(rowCount(), 4u);
    EXPECT_TRUE(display.notRecorded.empty());
}

TEST_F(CopyRunRules, AVerifiedRunCopiesAMixedSetByteForByteOntoTmpfsAndExfat)
{
    const std::vector<size_t> sizes = {0, 1, 4096, (1 << 20) + 7, (9 << 20) + 3};
    for (size_t i = 0; i < sizes.size(); ++i) {
        const std::string name = "P" + std::to_string(i) + ".JPG";
        card.write("DCIM/" + name, photo(static_cast<char>('a' + i), sizes[i]));
        list.names.push_back(name);
    }
    test::TmpfsMount tmpfs(disk / "tmpfs", "size=64m");
    test::ImageMount exfat(disk / "exfat", disk / "exfat.img", 64, test::ImageMount::Format::Exfat);
    for (const auto* mount : {&tmpfs.path(), &exfat.path()}) {
        if (mount == &tmpfs.path() && !tmpfs.mounted()) {
            ADD_FAILURE() << "cannot mount a tmpfs here: " << tmpfs.reason();
            continue;
        }
        if (mount == &exfat.path() && !exfat.mounted()) {
            std::cout << "exFAT left out: " << exfat.reason() << '\n';
            continue;
        }
        // A photo replaced on the way: on exFAT through a hidden temporary.
        disk.write(fs::path(*mount).filename().string() + "/run/P2.JPG", "old");
        dialogs.reset();
        dialogs.answerNext(opReplace);
        run(system.files, *mount);
        Contents expected;
        for (size_t i = 0; i < sizes.size(); ++i)
            expected["P" + std::to_string(i) + ".JPG"] = photo(static_cast<char>('a' + i), sizes[i]);
        EXPECT_TRUE(contentsOf(*mount + "/run") == expected) << *mount;
        EXPECT_EQ(display.status, "5個のファイルをコピーしました。") << *mount;
    }
}

TEST_F(CopyRunRules, ANameStillOnItsWayCountsAsThere)
{
    test::ImageMount exfat(disk / "exfat", disk / "exfat.img", 16, test::ImageMount::Format::Exfat);
    if (!exfat.mounted())
        GTEST_SKIP() << "no exFAT disk (a disk that ignores case) here: " << exfat.reason();
    card.write("DCIM/IMG.JPG", "first");
    card.write("DCIM/img.jpg", "second");
    list.names = {"IMG.JPG", "img.jpg"};
    test::FaultyFileSystem files;
    files.slowWriteBack(300);  // the first is still on its way when the second comes
    // Asked before a byte of the second is written: it waits for the first's name.
    Contents whenAsked;
    dialogs.answerNext(mrNo, [&] { whenAsked = contentsOf(exfat.path() + "/run"); });
    run(files, exfat.path());
    EXPECT_EQ(whenAsked, (Contents{{"IMG.JPG", "first"}}));
    EXPECT_EQ(kindsShown(), std::vector<Kind>{Kind::Question});
    EXPECT_EQ(contentsOf(exfat.path() + "/run"), (Contents{{"IMG.JPG", "first"}}));
    EXPECT_EQ(display.status, "1個のファイルをコピーしました。");
}

// The size of the copy being written into a folder: the largest file without a
// name that this process holds open there (the others are temporaries made ahead,
// empty); -1 when there is none.
long long copyBeingWritten(const std::string& folder)
{
    long long largest = -1;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const std::string target = fs::read_symlink(entry.path(), error).string();
        if (!error && target.rfind(folder + "/#", 0) == 0)
            largest = std::max(largest, static_cast<long long>(fs::file_size(entry.path(), error)));
    }
    return largest;
}

TEST_F(CopyRunRules, ALargeFileLetsEventsThroughAndAStopWaitsForIt)
{
    card.write("DCIM/MVI_0001.MOV", photo('m', 20 << 20));
    card.write("DCIM/MVI_0002.MOV", "next");
    list.names = {"MVI_0001.MOV", "MVI_0002.MOV"};
    long long writtenWhenPressed = -1;
    display.onEvents = [&](int pass) {
        if (pass == 1) {  // the first look at the window after the large file began
            writtenWhenPressed = copyBeingWritten(runFolder);
            display.stopRequested = true;
        }
    };
    run();
    // The window heard the press in the middle of the file, not after it.
    EXPECT_GT(writtenWhenPressed, 0);
    EXPECT_LT(writtenWhenPressed, 20 << 20);
    EXPECT_TRUE(contentsOf(runFolder) == (Contents{{"MVI_0001.MOV", photo('m', 20 << 20)}}));
    EXPECT_EQ(display.status, "中止しました。1個のファイルをコピーしました。残りの1個はコピーしていません。");
}

// How many threads this process runs.
int threadsNow()
{
    return static_cast<int>(std::distance(fs::directory_iterator("/proc/self/task"), fs::directory_iterator()));
}

// Where the run may use three cores or fewer (as the one-core pass of these tests
// holds it), one thread completes the copies; elsewhere each step has its own.
TEST_F(CopyRunRules, ARunOnFewCoresCompletesItsCopiesOnOneThread)
{
    putPhotos(3);
    const int before = threadsNow();
    std::vector<int> more;
    display.onFreeSpace = [&](std::int64_t) { more.push_back(threadsNow() - before); };
    run();

    EXPECT_EQ(contentsOf(runFolder).size(), 3u);
    // Besides those, the card's reading thread and the stock of temporaries.
    const int completing = usableCores() > 3 ? 3 : 1;
    EXPECT_EQ(more, (std::vector<int>{2 + completing, 2 + completing, 2 + completing}));
}

TEST_F(CopyRunRules, OnlyFilesTakenStepTheBarAndEachCopyFollowsAFreshFreeSpaceFigure)
{
    test::TmpfsMount small(disk / "small", "size=1m");
    VELLICOT_SKIP_UNLESS_MOUNTED(small);
    putPhotos(4, 100 * 1024);
    list.all = false;
    list.selected = {1, 3};
    std::vector<std::int64_t> freeThen;
    display.onFreeSpace = [&](std::int64_t) {
        struct statvfs figures {};
        ::statvfs(small.path().c_str(), &figures);
        freeThen.push_back(static_cast<std::int64_t>(figures.f_bavail * figures.f_frsize));
    };
    run(system.files, small.path());

    EXPECT_EQ(contentsOf(small.path() + "/run").size(), 2u);
    EXPECT_EQ(display.progress, (std::vector<std::string>{"0/2", "1/2", "2/2", "0/2"}));
    // Measured anew before each copy: the second figure is the first less a photo.
    EXPECT_EQ(display.freeSpaceShown, freeThen);
    ASSERT_EQ(freeThen.size(), 2u);
    EXPECT_EQ(freeThen[0] - freeThen[1], 100 * 1024);
    EXPECT_EQ(display.status, "2個のファイルをコピーしました。");
}

TEST_F(CopyRunRules, TheSelectionAndTheCopyAllBoxAreReadAtEachFile)
{
    putPhotos(4);
    // While the first photo is copied the user clicks the fourth: the click
    // clears the copy-all box and selects it.
    display.onEvents = [this](int pass) {
        if (pass == 1) {
            list.all = false;
            list.selected = {3};
        }
    };
    run();
    EXPECT_EQ(contentsOf(runFolder), (Contents{{"IMG_0001.JPG", photo('1', 1000)}, {"IMG_0004.JPG", photo('4', 1000)}}));
    // Two steps of a bar set for four.
    EXPECT_EQ(display.progress, (std::vector<std::string>{"0/4", "1/4", "2/4", "0/4"}));
}

TEST_F(CopyRunRules, ABarSteppedPastItsMaximumStartsOver)
{
    putPhotos(3);
    list.all = false;
    list.selected = {0};
    display.onEvents = [this](int pass) {
        if (pass == 1)
            list.selected = {0, 1, 2};
    };
    run();
    EXPECT_EQ(contentsOf(runFolder).size(), 3u);
    EXPECT_EQ(display.progress, (std::vector<std::string>{"0/1", "1/1", "0/1", "1/1", "0/1"}));
}

// Photos 1 and 3 of four are on the disk already ("old"); each row gives the
// answers to the questions in turn and, per photo, what is there after the run.
TEST_F(CopyRunRules, TheOverwriteAnswersDecidePhotoByPhoto)
{
    const struct {
        std::vector<int> answers;
        bool closing;  // the window was asked to close: boxes answer as closed
        const char* kept;
        int copied;
    } cases[] = {
        {{mrYes, mrYes}, false, "nnnn", 4},          {{mrNo, mrNo}, false, "onon", 2},
        {{mrCancel, mrCancel}, false, "onon", 2},    {{mrAbort}, false, "o-o-", 0},
        {{mrNoToAll}, false, "onon", 2},             {{mrYesToAll}, false, "nnnn", 4},
        {{mrNo, mrYesToAll}, false, "onnn", 3},      {{mrYesToAll}, true, "onon", 2},
    };
    putPhotos(4, 10);
    for (const auto& c : cases) {
        const std::string what = "answers " + std::to_string(c.answers.size()) + " starting " +
                                 std::to_string(c.answers[0]) + (c.closing ? ", closing" : "");
        fs::remove_all(runFolder);
        sameCopyOf("IMG_0001.JPG", "run/IMG_0001.JPG", 'o');
        sameCopyOf("IMG_0003.JPG", "run/IMG_0003.JPG", 'o');
        dialogs.reset();
        if (!c.closing) {
            for (int answer : c.answers)
                dialogs.answerNext(answer);
        }
        display = RecordingDisplay();
        display.windowClosing = c.closing;
        run();
        Contents expected;
        for (int i = 0; i < 4; ++i) {
            if (c.kept[i] != '-')
                expected[list.names[static_cast<size_t>(i)]] = photo(c.kept[i] == 'n' ? static_cast<char>('1' + i) : 'o', 10);
        }
        EXPECT_TRUE(contentsOf(runFolder) == expected) << what;
        EXPECT_EQ(display.status, std::to_string(c.copied) + "個のファイルをコピーしました。") << what;
        EXPECT_EQ(dialogs.shown().size(), c.closing ? 0u : c.answers.size()) << what;
    }
}

TEST_F(CopyRunRules, AListThatGrowsShorterEndsTheRunCleanly)
{
    putPhotos(3);
    display.onEvents = [this](int pass) {
        if (pass == 1)
            list.names.resize(1);  // another folder was opened meanwhile
    };
    run();
    EXPECT_EQ(contentsOf(runFolder).size(), 1u);
    EXPECT_EQ(display.status, "1個のファイルをコピーしました。");
    EXPECT_EQ(display.running, (std::vector<bool>{true, false}));
}

// A stop ends the run after the file in hand, but never parts the files of one
// photo: a RAW file's JPEG, a sidecar, are copied first. The line says it stopped,
// with what was copied and what was left.
TEST_F(CopyRunRules, AStopEndsTheRunAfterThePhotoInHandAndSaysWhatIsLeft)
{
    const struct {
        const char* what;
        std::vector<std::string> names;
        int stopAtPass;  // the press is heard before that file is looked at
        std::vector<std::string> copied;
        std::vector<std::string> status;
    } cases[] = {
        {"three JPEGs", {"IMG_0001.JPG", "IMG_0002.JPG", "IMG_0003.JPG"}, 2, {"IMG_0001.JPG", "IMG_0002.JPG"},
         {"中止しました。2個のファイルをコピーしました。残りの1個はコピーしていません。", "中止：2個コピー、1個は未コピー。"}},
        {"a RAW file and its JPEG, then a sidecar",
         {"IMG_0001.CR3", "IMG_0001.CR3.xmp", "IMG_0001.JPG", "IMG_0002.CR3", "IMG_0002.JPG"}, 1,
         {"IMG_0001.CR3", "IMG_0001.CR3.xmp", "IMG_0001.JPG"},
         {"中止しました。3個のファイルをコピーしました。残りの2個はコピーしていません。", "中止：3個コピー、2個は未コピー。"}},
        {"a video and its thumbnail, the last photo: nothing is left", {"MVI_0001.MP4", "MVI_0001.THM"}, 1,
         {"MVI_0001.MP4", "MVI_0001.THM"}, {"2個のファイルをコピーしました。", "2個コピーしました。"}},
    };
    for (const auto& c : cases) {
        fs::remove_all(runFolder);
        list.names = c.names;
        for (const std::string& name : c.names)
            card.write("DCIM/" + name, name);
        display = RecordingDisplay();
        display.onEvents = [&](int pass) { display.stopRequested = display.stopRequested || pass == c.stopAtPass; };
        run();
        std::vector<std::string> copied;
        for (const auto& [name, bytes] : contentsOf(runFolder))
            copied.push_back(name);
        EXPECT_EQ(copied, c.copied) << c.what;
        EXPECT_EQ(display.statusForms, c.status) << c.what;
        EXPECT_EQ(display.runFolders, std::vector<std::string>{runFolder}) << c.what;
    }
}

// A run folder the run made and left empty goes: a stop before the first file, a
// photo gone from the card; one that was there before stays, empty or not.
TEST_F(CopyRunRules, ARunFolderTheRunMadeAndLeftEmptyGoes)
{
    enum class Ending { Stopped, PhotoGone, Copied };
    const struct {
        const char* what;
        bool there;  // the run folder was there before the run
        Ending ending;
        bool stays;
    } cases[] = {
        {"stopped before the first file", false, Ending::Stopped, false},
        {"the only photo gone from the card", false, Ending::PhotoGone, false},
        {"stopped, in a folder that was there", true, Ending::Stopped, true},
        {"a photo copied", false, Ending::Copied, true},
    };
    for (const auto& c : cases) {
        fs::remove_all(runFolder);
        list.names.clear();
        putPhotos(1);
        if (c.there)
            fs::create_directories(runFolder);
        dialogs.reset();
        display = RecordingDisplay();
        display.stopRequested = c.ending == Ending::Stopped;
        if (c.ending == Ending::PhotoGone)
            fs::remove(card / "DCIM/IMG_0001.JPG");
        run();
        EXPECT_EQ(fs::exists(runFolder), c.stays) << c.what;
    }
}

// Pulled (its empty mount point left on the disk beneath), or replaced by another
// volume without a serial mounted at the same place.
TEST_F(CopyRunRules, ADestinationVolumeTakenAwayGetsNothingWrittenUnderItsMountPoint)
{
    for (const bool replaced : {false, true}) {
        SCOPED_TRACE(replaced ? "another RAM disk mounted at its place" : "pulled");
        dialogs.reset();
        test::TmpfsMount usb(disk / "usb", "size=1m");
        VELLICOT_SKIP_UNLESS_MOUNTED(usb);
        putPhotos(2);
        const Services services = system.services();
        const CopyRequest places{card / "DCIM", volumeOf(card.path()), usb.path(), volumeOf(usb.path()), "'run'"};
        ASSERT_TRUE(usb.unmount());  // lazily, as a desktop does when a disk is pulled
        std::optional<test::TmpfsMount> other;
        if (replaced) {
            other.emplace(usb.path(), "size=1m");
            ASSERT_TRUE(other->mounted());
        }
        CopyRun(services, list, display, LocaleValues::defaults()).run(places);

        ASSERT_EQ(kindsShown(), std::vector<Kind>{Kind::Notice});
        EXPECT_EQ(dialogs.shown()[0].text, "コピー先のディスク「usb」が接続されていません。\n処理を中止します。");
        EXPECT_EQ(display.status, usb.path() + "/run");
        EXPECT_TRUE(contentsOf(usb.path()).empty());
        EXPECT_TRUE(display.running.empty());
    }
}

// A disk pulled during a run is told as pulled, by its name, whether its writes fail
// or, pulled lazily, go on without an error into a disk that is gone; the copies
// are not claimed on the status line, nor any named after the pull in the record.
TEST_F(CopyRunRules, ADestinationPulledDuringTheRunIsToldAsPulled)
{
    for (const bool writesFail : {false, true}) {
        SCOPED_TRACE(writesFail ? "its writes fail" : "unmounted lazily");
        dialogs.reset();
        display = RecordingDisplay();
        list.names.clear();
        test::TmpfsMount usb(disk / "usb", "size=4m");
        VELLICOT_SKIP_UNLESS_MOUNTED(usb);
        putPhotos(4, 100'000);
        test::FaultyFileSystem files;
        if (writesFail) {
            files.fail(Call::KernelCopy, EXDEV);
            files.fail(Call::Write, EIO, 1);
        }
        int copies = 0;
        display.onFreeSpace = [&](std::int64_t) {
            if (++copies == 2) {
                usb.unmount();
                system.clock.seconds += 1.5;  // the next look at the volumes is due
            }
        };
        const test::TempFolder home;
        SqliteCopyRecord record(home / "copies.sqlite");
        const Services services{dialogs, system.clock, system.drives, files, record};
        const CopyRequest places{card / "DCIM", volumeOf(card.path()), usb.path(), volumeOf(usb.path()), "'run'"};
        CopyRun(services, list, display, LocaleValues::defaults()).run(places);
        ASSERT_EQ(kindsShown(), std::vector<Kind>{Kind::Notice});
        EXPECT_EQ(dialogs.shown()[0].text, "コピー先のディスク「usb」が取り外されました。\n処理を中止します。");
        EXPECT_EQ(display.status, "コピー先のディスク「usb」が取り外されました。");
        // Only a copy named before the pull may have been recorded as it was named.
        const PhotoFolder photos = photoFolderOf(volumeOf(card.path()), card / "DCIM");
        const std::vector<RecordedCopy> rows = record.copiesFrom(photos.card, photos.relative).value();
        for (const RecordedCopy& row : rows)
            EXPECT_EQ(fs::path(row.path).filename(), "IMG_0001.JPG");
        EXPECT_EQ(display.running, (std::vector<bool>{true, false}));
        // No photo after the pull is read for a disk that is gone.
        EXPECT_EQ(display.freeSpaceShown.size(), 2u);
    }
}

// Files that do not fit in the destination's free space are asked about before
// anything is made; the user may copy what fits.
TEST_F(CopyRunRules, FilesThatDoNotFitAreAskedAboutBeforeTheFirstCopy)
{
    putPhotos(3, 500'000);
    for (const int answer : {mrNo, mrYes}) {
        dialogs.reset();
        display = RecordingDisplay();
        test::TmpfsMount small(disk / "small", "size=1m");
        VELLICOT_SKIP_UNLESS_MOUNTED(small);
        dialogs.answerNext(answer);
        run(system.files, small.path());
        ASSERT_GE(dialogs.shown().size(), 1u);
        EXPECT_EQ(dialogs.shown()[0].text, "コピーする写真 1.5 MB は、コピー先ディスクの空き 1.0 MB に収まりません。\n"
                                           "収まる分だけコピーしますか？");
        EXPECT_EQ(dialogs.shown()[0].buttons, DialogButtons(mbYes | mbNo));
        if (answer == mrNo) {
            EXPECT_TRUE(contentsOf(small.path()).empty());
            EXPECT_EQ(dialogs.shown().size(), 1u);
            EXPECT_TRUE(display.running.empty());
        } else {
            EXPECT_EQ(contentsOf(small.path() + "/run").size(), 2u);
            EXPECT_EQ(dialogs.shown().back().text, "コピーできません。コピー先ディスクの空き容量を確認してください。");
            EXPECT_EQ(display.status, "2個のファイルをコピーしました。");
        }
    }
}

TEST_F(CopyRunRules, ACardTakenOutOfAMountPointAnywhereIsAskedFor)
{
    test::TmpfsMount reader(card / "reader", "size=1m");
    VELLICOT_SKIP_UNLESS_MOUNTED(reader);
    const Services services = system.services();
    const CopyRequest places{reader.path() + "/DCIM", volumeOf(reader.path()), disk.path(), volumeOf(disk.path()),
                            "'run'"};
    list.names = {"IMG_0001.JPG"};
    ASSERT_TRUE(reader.unmount());
    dialogs.answerNext(mrAbort);
    CopyRun(services, list, display, LocaleValues::defaults()).run(places);
    EXPECT_FALSE(fs::exists(runFolder));
    EXPECT_EQ(dialogs.shown().size(), 1u);

    // Retry once the card is back where it was.
    dialogs.reset();
    dialogs.answerNext(mrRetry, [&reader, this] {
        reader.mount();
        card.write("reader/DCIM/IMG_0001.JPG", "photo");
    });
    CopyRun(services, list, display, LocaleValues::defaults()).run(places);
    EXPECT_EQ(contentsOf(runFolder), (Contents{{"IMG_0001.JPG", "photo"}}));
    EXPECT_EQ(dialogs.shown()[0].text,
              "メディアがセットされていないか、ドライブの準備ができていません。\n"
              "メディアをセットして「再試行」ボタンを押して下さい。");
}

// A card reader's mount point: card A's photos in it, then card B's of the same
// names at the same place.
class CardSwap : public CopyRunRules {
protected:
    void SetUp() override
    {
        VELLICOT_SKIP_UNLESS_MOUNTED(reader);
        list.names = {"IMG_0001.JPG", "IMG_0002.JPG", "IMG_0003.JPG"};
        putCard("card A");
    }

    void putCard(const std::string& content)
    {
        for (const std::string& name : list.names)
            card.write("reader/DCIM/" + name, content);
    }

    void swapCards()
    {
        reader.unmount();
        reader.mount();
        putCard("card B");
    }

    void runFromReader()
    {
        const CopyRequest places{reader.path() + "/DCIM", volumeOf(reader.path()), disk.path(),
                                 volumeOf(disk.path()), "'run'"};
        CopyRun(system.services(), list, display, LocaleValues::defaults()).run(places);
    }

    std::string missingNotice(const std::string& name) const
    {
        return reader.path() + "/DCIM/" + name + "が見つかりません。\n処理を中止します。";
    }

    test::TmpfsMount reader{card / "reader", "size=1m"};
};

// While the overwrite question waits, card A is taken out and card B put in: the
// run ends as at a vanished photo.
TEST_F(CardSwap, ACardSwappedDuringAQuestionEndsTheRun)
{
    disk.write("run/IMG_0002.JPG", "old");
    dialogs.answerNext(opReplace, [this] { swapCards(); });
    runFromReader();
    EXPECT_EQ(contentsOf(runFolder), (Contents{{"IMG_0001.JPG", "card A"}, {"IMG_0002.JPG", "old"}}));
    ASSERT_EQ(kindsShown(), (std::vector<Kind>{Kind::Question, Kind::Beep, Kind::Notice}));
    EXPECT_EQ(dialogs.shown()[2].text, missingNotice("IMG_0002.JPG"));
    EXPECT_EQ(display.status, "1個のファイルをコピーしました。");
}

// Without any question, the card is read again once the run has let events through
// for a second: one swapped meanwhile ends the run before a photo of it is copied.
TEST_F(CardSwap, ACardSwappedWhileEventsGoThroughEndsTheRunWithoutAQuestion)
{
    display.onEvents = [this](int pass) {
        if (pass != 1)
            return;
        swapCards();
        system.clock.seconds += 1.5;
    };
    runFromReader();
    const Contents copied = contentsOf(runFolder);
    ASSERT_FALSE(copied.empty());
    for (const auto& [name, content] : copied)
        EXPECT_EQ(content, "card A") << name;
    ASSERT_EQ(kindsShown(), (std::vector<Kind>{Kind::Beep, Kind::Notice}));
    EXPECT_EQ(dialogs.shown()[1].text, missingNotice(list.names[copied.size()]));
    EXPECT_EQ(display.status, std::to_string(copied.size()) + "個のファイルをコピーしました。");
}

// A final sync of seconds (a slow FUSE disk) lets events through all the while.
TEST_F(CopyRunRules, TheWindowStaysAliveDuringASlowFinalSync)
{
    putPhotos(2);
    test::FaultyFileSystem files;
    files.slowSync(500);
    int passesWhileSyncing = 0;
    display.onEvents = [&](int) { passesWhileSyncing += files.syncing(); };
    run(files, disk.path());
    EXPECT_GE(passesWhileSyncing, 10);
    EXPECT_EQ(display.status, "2個のファイルをコピーしました。");
    EXPECT_EQ(display.running, (std::vector<bool>{true, false}));
}

// Each run makes a dated folder of its own: what a killed run left in its folder
// goes at the next run into any folder beside it, and nothing deeper or not ours.
TEST_F(CopyRunRules, ARunRemovesTheTemporariesOfAKilledRunFromItsFolderAndThoseBesideIt)
{
    putPhotos(1);
    disk.write("run/.vellicot-Dead01", "half a photo");
    disk.write("run/.vellicot-notes", "the user's");
    disk.write("19991109-120000/.vellicot-Dead02", "half a photo");
    disk.write("19991109-120000/IMG_0001.JPG", "a photo");
    disk.write("19991109-120000/deeper/.vellicot-Deep03", "not one level below");
    disk.write(".vellicot-Top004", "beside the run folders, not in one");
    disk.write("held/.vellicot-Held05", "being written by another window");
    const FileDescriptor held(::open((disk / "held/.vellicot-Held05").c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_EQ(::flock(held.get(), LOCK_EX), 0);
    run();
    EXPECT_EQ(contentsOf(runFolder),
              (Contents{{".vellicot-notes", "the user's"}, {"IMG_0001.JPG", photo('1', 1000)}}));
    EXPECT_EQ(contentsOf(disk / "19991109-120000"), (Contents{{"IMG_0001.JPG", "a photo"}, {"deeper", ""}}));
    EXPECT_TRUE(fs::exists(disk / "19991109-120000/deeper/.vellicot-Deep03"));
    EXPECT_TRUE(fs::exists(disk / ".vellicot-Top004"));
    EXPECT_TRUE(fs::exists(disk / "held/.vellicot-Held05"));
}

// What xxhsum, the xxHash project's own tool, prints as a file's XXH3-128.
std::string xxhsumOf(const std::string& path)
{
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(("xxhsum -H2 '" + path + "'").c_str(), "r"), ::pclose);
    char line[256] = {};
    if (!pipe || !::fgets(line, sizeof line, pipe.get()))
        return {};
    return std::string(line).substr(0, 32);
}

// AscMhl=1: the run folder gets the run's ASC MHL history beside the photos, a
// manifest naming each copy with the card's XXH3-128 (as xxhsum prints the copy's)
// and the chain naming the manifest by its C4 id. With Verify=0 the card's bytes are
// hashed all the same, and the copies are not read back.
TEST_F(CopyRunRules, ARunLeavesItsAscMhlHistoryWithTheCardsHashes)
{
    putPhotos(3);
    ascMhl = true;
    run();
    ASSERT_EQ(fs::exists(runFolder + "/IMG_0003.JPG"), true);
    const std::string name = "0001_run_1999-11-10_184332Z.mhl";
    const std::string manifest = test::readFile(runFolder + "/ascmhl/" + name);
    EXPECT_NE(manifest.find("<process>transfer</process>"), std::string::npos) << manifest;
    EXPECT_NE(manifest.find("<hostname>studio</hostname>"), std::string::npos) << manifest;
    for (const char* photo : {"IMG_0001.JPG", "IMG_0002.JPG", "IMG_0003.JPG"}) {
        const std::string hash = xxhsumOf(runFolder + "/" + photo);
        ASSERT_EQ(hash.size(), 32u) << "xxhsum gave nothing";
        EXPECT_NE(manifest.find(std::string(">") + photo + "</path>\n      <xxh128 action=\"original\" "
                                "hashdate=\"1999-11-10T18:43:32+00:00\">" + hash + "</xxh128>"),
                  std::string::npos)
            << photo << "\n" << manifest;
    }
    EXPECT_EQ(test::readFile(runFolder + "/ascmhl/ascmhl_chain.xml"), mhlChain({{1, name, c4IdOf(manifest)}}));
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(runFolder))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"IMG_0001.JPG", "IMG_0002.JPG", "IMG_0003.JPG", "ascmhl"}))
        << "the photos and one folder for the history";

    const test::TempFolder other;
    test::FaultyFileSystem watched;
    run(watched, other.path(), false);
    const std::string unverified = test::readFile(other / "run/ascmhl/" + name);
    EXPECT_NE(unverified.find(">IMG_0001.JPG</path>\n      <xxh128 action=\"original\" "
                              "hashdate=\"1999-11-10T18:43:32+00:00\">" + xxhsumOf(other / "run/IMG_0001.JPG")),
              std::string::npos)
        << unverified;
    for (const test::FaultyFileSystem::Event& event : watched.events())
        EXPECT_NE(event.kind, test::FaultyFileSystem::Event::Kind::ReadBack) << "a copy was read back";
}

}  // namespace
}  // namespace vellicot
