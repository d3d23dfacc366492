#include "CopyDisplay.h"
#include "CopyRun.h"
#include "ImageMount.h"
#include "NamedFiles.h"
#include "ProvenErase.h"
#include "SqliteCopyRecord.h"
#include "SystemFileSystem.h"
#include "TempFolder.h"
#include "TestServices.h"
#include "TmpfsMount.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace vellicot {
namespace {

namespace fs = std::filesystem;

// A run's display that shows nothing and is never stopped.
class QuietDisplay : public CopyDisplay {
public:
    void showStatus(const std::vector<std::string>&, const std::string&) override {}
    void showProgress(int, int) override {}
    void showRunning(bool) override {}
    void showFreeSpace(std::int64_t) override {}
    void showRunFolder(const std::string&) override {}
    bool letEventsThrough() override { return false; }
    bool closing() const override { return false; }
    std::vector<RecordedCopy> copiesNotRecorded() const override { return {}; }
    void keepNotRecorded(std::vector<RecordedCopy>) override {}
};

void writeAt(const std::string& path, const std::string& content)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

std::string bytesOf(char fill, size_t size)
{
    std::string bytes(size, fill);
    for (size_t i = 0; i < size; i += 97)
        bytes[i] = static_cast<char>(i);
    return bytes;
}

// An exFAT card with a serial, through FUSE, its photos copied by a real run onto a
// destination disk and a backup disk (each a tmpfs), the record written by the run.
class ProvenErase : public testing::Test {
public:  // the table's faults are handed the fixture
    void SetUp() override
    {
        test::ScriptedDialogs::instance().reset();
        names.clear();
        record = std::make_unique<SqliteCopyRecord>(places / ("copies-" + std::to_string(++records) + ".sqlite"));
        if (!exfat.mounted() || !destination->mounted() || !backup->mounted())
            GTEST_SKIP() << "no exFAT card or tmpfs here: " << exfat.reason() << destination->reason();
        fs::create_directories(folder);
        for (int n = 1; n <= 3; ++n) {
            names.push_back("IMG_000" + std::to_string(n) + ".JPG");
            std::ofstream(folder + "/" + names.back(), std::ios::binary) << bytesOf(char('0' + n), 50'000 + n);
        }
        card = volumeOf(exfat.path());
    }

    void copyAll(bool verify = true, bool withBackup = true) { copy(folder, names, verify, withBackup); }

    // Into the destination disk, or the folder given.
    void copy(const std::string& from, const std::vector<std::string>& copied, bool verify = true,
              bool withBackup = true, std::string into = {})
    {
        if (into.empty())
            into = destination->path();
        NamedFiles list(copied);
        QuietDisplay display;
        CopyRequest request{from, card, into, volumeOf(into), "'run'", verify};
        if (withBackup) {
            request.backupFolder = backup->path();
            request.backupVolume = volumeOf(backup->path());
        }
        const Services services{test::ScriptedDialogs::instance(), system.clock, system.drives, system.files, *record};
        CopyRun(services, list, display, LocaleValues::defaults()).run(request);
        ASSERT_TRUE(fs::exists(into + "/run/" + copied.back()));
    }

    EraseOutcome erase(bool backupOn = true)
    {
        return eraseProvenFiles(system.files, system.drives, *record, card, folder, names, backupOn);
    }

    // What stays on the card: a letter a photo, s there, - erased.
    std::string onCard() const
    {
        std::string text;
        for (const std::string& name : names)
            text += fs::exists(folder + "/" + name) ? 's' : '-';
        return text;
    }

    test::TestServices system;
    const test::TempFolder places;
    test::ImageMount exfat{places / "card", places / "card.img", 16, test::ImageMount::Format::Exfat, {}, "6A2B93F1"};
    std::unique_ptr<test::TmpfsMount> destination =
        std::make_unique<test::TmpfsMount>(places / "disk", "size=4m", "disk");
    std::unique_ptr<test::TmpfsMount> backup = std::make_unique<test::TmpfsMount>(places / "backup", "size=4m", "backup");
    const std::string folder = exfat.path() + "/DCIM/100CANON";
    std::vector<std::string> names;
    VolumeId card;
    // A record of its own for each case.
    int records = 0;
    std::unique_ptr<SqliteCopyRecord> record;
};

TEST_F(ProvenErase, PhotosWithTheirCopiesProvenOnBothDisksAreErasedAndTheirFolderStays)
{
    copyAll();
    const EraseOutcome outcome = erase();
    EXPECT_EQ(outcome.erased, 3);
    EXPECT_TRUE(outcome.left.empty());
    EXPECT_EQ(outcome.syncError, 0);
    EXPECT_EQ(onCard(), "---");
    EXPECT_TRUE(fs::is_directory(folder));
}

// Each fault planted for real on the second photo: it stays on the card, named with
// why; the others go.
TEST_F(ProvenErase, APhotoWhoseCopiesAreNotProvenNowStaysOnTheCard)
{
    const std::string second = names[1];
    const struct {
        const char* what;
        bool verify;
        std::function<void(ProvenErase&)> plant;
        const char* why;  // the start of what is told
        const char* left;
    } cases[] = {
        {"its copy deleted", true, [&](ProvenErase& t) { fs::remove(t.destination->path() + "/run/" + second); },
         "コピーが見つかりません：", "-s-"},
        {"its backup truncated", true,
         [&](ProvenErase& t) { fs::resize_file(t.backup->path() + "/run/" + second, 1000); }, "コピーが変わっています：",
         "-s-"},
        {"one byte of its copy changed", true,
         [&](ProvenErase& t) {
             std::fstream copy(t.destination->path() + "/run/" + second, std::ios::in | std::ios::out | std::ios::binary);
             copy.seekp(20'000);
             copy.put('#');
         },
         "コピーが変わっています：", "-s-"},
        {"the backup disk unmounted", true, [](ProvenErase& t) { t.backup->unmount(); }, "コピーが見つかりません：",
         "sss"},
        {"another disk at the backup's place, the same names and sizes", true,
         [&](ProvenErase& t) {
             t.backup.reset();
             t.backup = std::make_unique<test::TmpfsMount>(t.places / "backup", "size=4m", "other");
             for (int n = 1; n <= 3; ++n)
                 writeAt(t.backup->path() + "/run/" + t.names[size_t(n - 1)], bytesOf('x', 50'000 + n));
         },
         "コピーが変わっています：", "sss"},
        {"the photo grown on the card since", true,
         [&](ProvenErase& t) { std::ofstream(t.folder + "/" + second, std::ios::app) << "more"; },
         "コピーした後で写真が変わっています", "-s-"},
        {"the photo's time changed on the card since", true,
         [&](ProvenErase& t) {
             const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
             ::utimensat(AT_FDCWD, (t.folder + "/" + second).c_str(), times, 0);
         },
         "コピーした後で写真が変わっています", "-s-"},
        // Onto one disk, where nothing hashed the card's bytes.
        {"copied with verification off", false, {}, "コピーが検証されていません", "sss"},
        {"its copy's data lost after its row went in (a power cut before the sync)", true,
         [&](ProvenErase& t) {
             const std::string copy = t.destination->path() + "/run/" + second;
             const auto size = static_cast<size_t>(fs::file_size(copy));
             struct stat kept {};
             ::stat(copy.c_str(), &kept);
             writeAt(copy, std::string(size, '\0'));
             const timespec times[2] = {kept.st_mtim, kept.st_mtim};
             ::utimensat(AT_FDCWD, copy.c_str(), times, 0);
         },
         "コピーが変わっています：", "-s-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A card and disks as before any run.
        fs::remove_all(folder);
        destination.reset();
        backup.reset();
        destination = std::make_unique<test::TmpfsMount>(places / "disk", "size=4m", "disk");
        backup = std::make_unique<test::TmpfsMount>(places / "backup", "size=4m", "backup");
        SetUp();
        copyAll(c.verify, c.verify);
        if (c.plant)
            c.plant(*this);
        const EraseOutcome outcome = erase(c.verify);
        EXPECT_EQ(onCard(), c.left);
        ASSERT_FALSE(outcome.left.empty());
        bool named = false;
        for (const auto& [name, why] : outcome.left) {
            EXPECT_EQ(why.rfind(c.why, 0), 0u) << why;
            named = named || name == second;
        }
        EXPECT_TRUE(named);
    }
}

// Another card whose photos have the same names and bytes: nothing of it is recorded,
// and nothing goes. A card without a serial cannot be told from another: nothing goes.
TEST_F(ProvenErase, AnotherCardOrOneWithoutASerialKeepsItsPhotos)
{
    copyAll();
    test::ImageMount other{places / "other", places / "other.img", 16, test::ImageMount::Format::Exfat, {}, "1C0D5E77"};
    ASSERT_TRUE(other.mounted()) << other.reason();
    const std::string otherFolder = other.path() + "/DCIM/100CANON";
    fs::create_directories(otherFolder);
    for (const std::string& name : names)
        fs::copy_file(folder + "/" + name, otherFolder + "/" + name);
    const EraseOutcome fromOther =
        eraseProvenFiles(system.files, system.drives, *record, volumeOf(other.path()), otherFolder, names, true);
    EXPECT_EQ(fromOther.erased, 0);
    ASSERT_EQ(fromOther.left.size(), 3u);
    EXPECT_EQ(fromOther.left[0].second, "コピーがありません");

    VolumeId unknown = card;
    unknown.serial.clear();
    const EraseOutcome fromUnknown =
        eraseProvenFiles(system.files, system.drives, *record, unknown, folder, names, true);
    EXPECT_EQ(fromUnknown.erased, 0);
    ASSERT_EQ(fromUnknown.left.size(), 3u);
    EXPECT_EQ(fromUnknown.left[0].second, "カードを見分けられません");
    EXPECT_EQ(onCard(), "sss");
}

// A card with its lock switch set: nothing can go, each file is told.
TEST_F(ProvenErase, ALockedCardKeepsEveryFileAndSaysSo)
{
    copyAll();
    ASSERT_TRUE(exfat.lockSwitch());
    card = volumeOf(exfat.path());
    const EraseOutcome outcome = erase();
    EXPECT_EQ(outcome.erased, 0);
    ASSERT_EQ(outcome.left.size(), 3u);
    for (const auto& [name, why] : outcome.left)
        EXPECT_EQ(why, "カードが書き込み禁止です") << name;
    EXPECT_EQ(onCard(), "sss");
}

// A row that names the photo itself, or a copy on the card, as its copy (a run from
// the card into a folder of the card): it goes with the card, and proves nothing.
TEST_F(ProvenErase, ACopyOnTheCardItselfProvesNothing)
{
    copyAll(true, false);
    const PhotoFolder photos = photoFolderOf(card, folder);
    std::vector<RecordedCopy> rows = record->copiesFrom(photos.card, photos.relative).value();
    ASSERT_EQ(rows.size(), 3u);
    // The record later says the first photo's copy is the photo itself, the second's
    // a copy in another folder of the card.
    fs::create_directories(exfat.path() + "/copies");
    fs::copy_file(folder + "/" + names[1], exfat.path() + "/copies/" + names[1]);
    for (RecordedCopy& row : rows) {
        row.copiedAt += 10;
        if (row.path.find(names[0]) != std::string::npos)
            row.copyPath = folder + "/" + names[0];
        else if (row.path.find(names[1]) != std::string::npos)
            row.copyPath = exfat.path() + "/copies/" + names[1];
    }
    fs::remove(destination->path() + "/run/" + names[0]);
    fs::remove(destination->path() + "/run/" + names[1]);
    ASSERT_TRUE(record->add({rows[0], rows[1]}));
    const EraseOutcome outcome = erase(false);
    EXPECT_EQ(onCard(), "ss-");
    ASSERT_EQ(outcome.left.size(), 2u);
    for (const auto& [name, why] : outcome.left)
        EXPECT_EQ(why.rfind("コピーがカードの中にあります：", 0), 0u) << name << ": " << why;
}

// Puts another file in the place of a card's photo once the first copy has been
// read back for its proof: what a camera app or another program could do meanwhile,
// which no real disk does on demand.
class SwapDuringProof : public SystemFileSystem {
public:
    explicit SwapDuringProof(std::string photo) : photo_(std::move(photo)) {}

    CallResult readAt(int fd, void* buffer, size_t size, off_t offset) override
    {
        const CallResult got = SystemFileSystem::readAt(fd, buffer, size, offset);
        if (got.ok() && got.value == 0 && !swapped_) {
            swapped_ = true;
            writeAt(photo_ + ".new", "another file");
            fs::rename(photo_ + ".new", photo_);
        }
        return got;
    }

private:
    std::string photo_;
    bool swapped_ = false;
};

// The file proven is the one that goes: another put in its place meanwhile stays.
TEST_F(ProvenErase, AFileReplacedDuringItsProofStays)
{
    copyAll();
    SwapDuringProof files(folder + "/" + names[0]);
    const EraseOutcome outcome = eraseProvenFiles(files, system.drives, *record, card, folder, names, true);
    EXPECT_EQ(onCard(), "s--");
    EXPECT_EQ(test::readFile(folder + "/" + names[0]), "another file");
    ASSERT_EQ(outcome.left.size(), 1u);
    EXPECT_EQ(outcome.left[0].second, "消去の途中でカードのファイルが変わりました");
}

// A disk whose bytes of a copy changed below the page cache, which still holds
// what was written (a disk that lost a write, or gives back other bytes): the
// proof reads the copy from the disk, its cache dropped, and finds the change.
TEST_F(ProvenErase, ACopyIsReadFromItsDiskNotFromTheCache)
{
    test::ImageMount disk{places / "ext4", places / "ext4.img", 32, test::ImageMount::Format::Ext4HalfReserved};
    ASSERT_TRUE(disk.mounted()) << disk.reason();
    copy(folder, names, true, false, disk.path());
    const std::string copied = disk.path() + "/run/" + names[1];
    const int fd = ::open(copied.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // Read once more, so that the cache holds all of it; then its first block on the device.
    ASSERT_EQ(test::readFile(copied), test::readFile(folder + "/" + names[1]));
    struct stat info {};
    ASSERT_EQ(::fstat(fd, &info), 0);
    int block = 0;
    ASSERT_EQ(::ioctl(fd, FIBMAP, &block), 0);
    ASSERT_GT(block, 0);
    ::close(fd);
    {
        std::fstream image(places / "ext4.img", std::ios::in | std::ios::out | std::ios::binary);
        image.seekp(static_cast<std::streamoff>(block) * info.st_blksize + 10);
        image.write("####", 4);
    }
    ASSERT_EQ(test::readFile(copied), test::readFile(folder + "/" + names[1]));  // the cache still says so
    const EraseOutcome outcome = erase(false);
    EXPECT_EQ(onCard(), "-s-");
    ASSERT_EQ(outcome.left.size(), 1u);
    EXPECT_EQ(outcome.left[0].second, "コピーが変わっています：" + copied);
}

// The whole card, from its root: every camera folder, every kind. A video's thumbnail
// goes with its video, and stays with it; what is no photo stays untold.
TEST_F(ProvenErase, TheWholeCardGoesFolderByFolderAndAThumbnailOnlyWithItsVideo)
{
    const std::string movies = exfat.path() + "/DCIM/101CANON";
    for (const char* name : {"MVI_0001.MOV", "MVI_0001.THM", "MVI_0002.MOV", "MVI_0002.THM", "MVI_0003.THM"})
        writeAt(movies + "/" + name, bytesOf(name[7], 30'000));
    writeAt(folder + "/CANONMSC.CTG", "the camera's index");
    // The second video was not copied, its thumbnail was; the third thumbnail has no video.
    copy(movies, {"MVI_0001.MOV", "MVI_0001.THM", "MVI_0002.THM", "MVI_0003.THM"});
    copyAll();

    const EraseOutcome outcome = eraseProvenPhotos(system.files, system.drives, *record, card, exfat.path(), true);
    EXPECT_EQ(outcome.erased, 6);
    EXPECT_EQ(outcome.syncError, 0);
    EXPECT_EQ(onCard(), "---");
    std::vector<std::string> left;
    for (const auto& [name, why] : outcome.left)
        left.push_back(name + " " + why);
    EXPECT_EQ(left, (std::vector<std::string>{"DCIM/101CANON/MVI_0002.MOV コピーがありません",
                                              "DCIM/101CANON/MVI_0002.THM その写真がカードに残っています"}));
    for (const char* name : {"MVI_0002.MOV", "MVI_0002.THM"})
        EXPECT_TRUE(fs::exists(movies + "/" + name)) << name;
    for (const char* name : {"MVI_0001.MOV", "MVI_0001.THM", "MVI_0003.THM"})
        EXPECT_FALSE(fs::exists(movies + "/" + name)) << name;
    EXPECT_EQ(test::readFile(folder + "/CANONMSC.CTG"), "the camera's index");
}

// Pulls the card out once a photo is erased: its FUSE daemon ends, as when a card
// leaves its reader, which a test cannot time by hand.
class PullAfterFirstErase : public SystemFileSystem {
public:
    explicit PullAfterFirstErase(std::function<void()> pull) : pull_(std::move(pull)) {}

    CallResult unlinkAt(int dirFd, const std::string& name) override
    {
        const CallResult unlinked = SystemFileSystem::unlinkAt(dirFd, name);
        if (unlinked.ok() && pull_)
            std::exchange(pull_, {})();
        return unlinked;
    }

private:
    std::function<void()> pull_;
};

// The card pulled during the erase: each photo on it afterwards is whole, those not
// erased are told, and the erase is not told as certain, since the card was never synced.
TEST_F(ProvenErase, ACardPulledDuringTheEraseLeavesEachPhotoWholeOrErased)
{
    copyAll();
    std::map<std::string, std::string> photos;
    for (const std::string& name : names)
        photos[name] = test::readFile(folder + "/" + name);
    // The card as a camera leaves it: all of it written.
    {
        const int cardFd = ::open(exfat.path().c_str(), O_RDONLY | O_DIRECTORY);
        ASSERT_EQ(::syncfs(cardFd), 0);
        ::close(cardFd);
    }
    PullAfterFirstErase files([&] { exfat.killDaemon(); });
    const EraseOutcome outcome = eraseProvenFiles(files, system.drives, *record, card, folder, names, true);
    EXPECT_EQ(outcome.erased, 1);
    ASSERT_EQ(outcome.left.size(), 2u);
    for (const auto& [name, why] : outcome.left)
        EXPECT_TRUE(why == "カードが見つかりません" || why == "カードのファイルを読めません") << name << ": " << why;
    EXPECT_NE(outcome.syncError, 0);
    EXPECT_EQ(eraseResultTexts(outcome).front(),
              "カードへの書き込みを確認できません。消去した1個がカードから消えたかどうかは確かではありません。");

    // The card put in again.
    const test::ImageMount again{places / "again", places / "card.img", 16, test::ImageMount::Format::Exfat};
    ASSERT_TRUE(again.mounted()) << again.reason();
    int kept = 0;
    for (const auto& [name, bytes] : photos) {
        const std::string path = again.path() + "/DCIM/100CANON/" + name;
        if (!fs::exists(path))
            continue;
        ++kept;
        EXPECT_EQ(test::readFile(path), bytes) << name;
    }
    EXPECT_GE(kept, 2);
}

}  // namespace
}  // namespace vellicot
