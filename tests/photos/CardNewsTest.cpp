#include "AsNobody.h"
#include "CardNews.h"
#include "EarlierCopies.h"
#include "PhotoKinds.h"
#include "SqliteCopyRecord.h"
#include "SystemFileSystem.h"
#include "TempFolder.h"
#include "TmpfsMount.h"
#include "Volumes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>

namespace vellicot {
namespace {

namespace fs = std::filesystem;

void writeFile(const std::string& path, const std::string& content)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

// The system's calls, with something done to the card at the first look at a
// photo's status: the moment the look-up is half way through the card.
class MidwayFileSystem : public SystemFileSystem {
public:
    explicit MidwayFileSystem(std::function<void()> midway) : midway_(std::move(midway)) {}

    CallResult statusAt(int dirFd, const std::string& path, struct stat& info, int flags) override
    {
        // Emptied before it is called, so the change happens once, and the call below already
        // meets the changed card.
        if (midway_)
            std::exchange(midway_, {})();
        return SystemFileSystem::statusAt(dirFd, path, info, flags);
    }

private:
    std::function<void()> midway_;
};

// A card of four camera folders as a camera leaves them, a disk, and a record of
// the photos copied before.
class CardNewsTest : public testing::Test {
protected:
    void makeCard(const std::string& root)
    {
        card = root;
        // Each file holds its own relative path, so "DCIM/100CANON/IMG_0001.JPG" is 26 bytes long.
        // MISC lies outside DCIM and must not turn up in a count.
        for (const char* file : {"DCIM/100CANON/IMG_0001.JPG", "DCIM/100CANON/IMG_0002.JPG",
                                 "DCIM/100CANON/IMG_0003.JPG", "DCIM/100CANON/IMG_0003.CR3",
                                 "DCIM/101CANON/IMG_0101.JPG", "DCIM/101CANON/IMG_0102.JPG",
                                 "DCIM/102CANON/IMG_0201.JPG", "DCIM/102CANON/MVI_0202.MP4",
                                 "DCIM/102CANON/MVI_0202.THM", "MISC/IMG_9999.JPG"}) {
            writeFile(card + "/" + file, file);
        }
        fs::create_directories(card + "/DCIM/103CANON");
        copied("DCIM/100CANON/IMG_0001.JPG");
        copied("DCIM/101CANON/IMG_0101.JPG");
        copied("DCIM/101CANON/IMG_0102.JPG");
    }

    // Records a photo as copied, with its copy on the disk.
    void copied(const std::string& photo, const std::string& hash = {})
    {
        struct stat info {};
        ASSERT_EQ(::stat((card + "/" + photo).c_str(), &info), 0);
        const VolumeId volume = volumeOf(card);
        RecordedCopy copy;
        copy.card = cardIdentity(volume);
        copy.fileSystem = volume.fileSystem;
        copy.path = photoFolderOf(volume, card + "/" + photo).relative;
        copy.size = info.st_size;
        copy.modifiedNs = nanosecondsOf(info.st_mtim);
        copy.copyPath = disk.write(fs::path(photo).filename().string(), std::string(info.st_size, 'x'));
        copy.copiedAt = 1797376512;
        copy.hash = hash;
        ASSERT_TRUE(record.add({copy}));
    }

    CardNews look(const std::string& shown, const std::string& mask = "*.jpg", bool askRecord = true)
    {
        return lookAtCard(record, files, volumeOf(card), card + "/" + shown, mask, askRecord);
    }

    // Each folder looked at as "name files/fresh".
    static std::vector<std::string> counts(const CardNews& news)
    {
        std::vector<std::string> shown;
        for (const FolderNews& folder : news.folders)
            shown.push_back(folder.name + " " + std::to_string(folder.files) + "/" + std::to_string(folder.fresh));
        return shown;
    }

    using Counts = std::vector<std::string>;
    test::TempFolder cardFolder;
    std::string card = cardFolder.path();
    test::TempFolder disk;
    test::TempFolder recordFolder;
    SqliteCopyRecord record{recordFolder / "copies.sqlite"};
    SystemFileSystem files;
};

TEST_F(CardNewsTest, EachOtherCameraFolderIsCountedByWhatTheRecordDoesNotKnow)
{
    makeCard(cardFolder.path());
    // With 102CANON shown and *.jpg, 100CANON has three JPGs, one of them recorded, so 3/2; its
    // CR3 does not count. The MP4 and the THM make the 2 hidden. With 100CANON shown, 101CANON has
    // nothing fresh, so 102CANON is the oldest with new photos.
    const struct {
        const char* shown;
        const char* mask;
        Counts counts;
        int hidden;
        const char* oldest;
    } cases[] = {
        {"DCIM/102CANON", "*.jpg", {"100CANON 3/2", "101CANON 2/0", "103CANON 0/0"}, 2, "100CANON"},
        {"DCIM/100CANON", "*.jpg", {"101CANON 2/0", "102CANON 1/1", "103CANON 0/0"}, 1, "102CANON"},
        // The kind chosen counts: a RAW file, a video and its thumbnail too.
        {"DCIM/101CANON", photoAndVideoMask().c_str(), {"100CANON 4/3", "102CANON 3/3", "103CANON 0/0"}, 0, "100CANON"},
        {"DCIM/102CANON", "*.*", {"100CANON 4/3", "101CANON 2/0", "103CANON 0/0"}, 0, "100CANON"},
        // DCIM itself and the card's root see every camera folder.
        {"DCIM", "*.jpg", {"100CANON 3/2", "101CANON 2/0", "102CANON 1/1", "103CANON 0/0"}, 0, "100CANON"},
        {"", "*.jpg", {"100CANON 3/2", "101CANON 2/0", "102CANON 1/1", "103CANON 0/0"}, 0, "100CANON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        const CardNews news = look(c.shown, c.mask);
        EXPECT_EQ(news.dcim, card + "/DCIM");
        EXPECT_EQ(counts(news), c.counts);
        EXPECT_EQ(news.hidden, c.hidden);
        ASSERT_NE(news.oldestWithNew(), nullptr);
        EXPECT_EQ(news.oldestWithNew()->name, c.oldest);
    }
}

// The whole card is told as copied once every file of every kind in each camera
// folder (the shown one too, a thumbnail too) has a copy whose hash proves it; what
// lies outside the camera folders does not count.
TEST_F(CardNewsTest, TheWholeCardIsCopiedWhenEveryFileOfEveryKindHasAProvableCopy)
{
    makeCard(cardFolder.path());
    const auto whole = [&] {
        const CardNews news = look("DCIM/100CANON");
        return news.wholeCard ? std::to_string(news.wholeCard->copied) + "/" + std::to_string(news.wholeCard->photos)
                              : std::string("unknown");
    };
    EXPECT_EQ(whole(), "0/9");  // the copies made without a hash prove nothing
    const std::string hash(32, 'a');
    for (const char* file : {"DCIM/100CANON/IMG_0001.JPG", "DCIM/100CANON/IMG_0002.JPG", "DCIM/100CANON/IMG_0003.JPG",
                             "DCIM/100CANON/IMG_0003.CR3", "DCIM/101CANON/IMG_0101.JPG", "DCIM/101CANON/IMG_0102.JPG",
                             "DCIM/102CANON/IMG_0201.JPG", "DCIM/102CANON/MVI_0202.MP4"})
        copied(file, hash);
    EXPECT_EQ(whole(), "8/9");
    EXPECT_TRUE(cardCopiedTexts(look("DCIM/100CANON"), false).empty());
    copied("DCIM/102CANON/MVI_0202.THM", hash);
    EXPECT_EQ(whole(), "9/9");
    EXPECT_EQ(cardCopiedTexts(look("DCIM"), false).front(), "カードの写真はすべてコピー済みです");
    // With backups on, each photo needs its backup too.
    const ChosenDestinations both{disk.path(), disk.path() + "/backup"};
    const CardNews withBackups = lookAtCard(record, files, volumeOf(card), card + "/DCIM", "*.jpg", true, {}, both);
    ASSERT_TRUE(withBackups.wholeCard);
    EXPECT_EQ(withBackups.wholeCard->copied, 0);
}

TEST_F(CardNewsTest, WithoutTheRecordOnlyTheHiddenKindsAreCounted)
{
    makeCard(cardFolder.path());
    // The hidden count needs just the shown folder and the mask, so it is 2 as before; dcim stays
    // empty although the card has such a folder.
    const CardNews news = look("DCIM/102CANON", "*.jpg", false);
    EXPECT_EQ(news.hidden, 2);
    EXPECT_TRUE(news.dcim.empty());
    EXPECT_TRUE(news.folders.empty());
    EXPECT_TRUE(elsewhereTexts(news).empty());
}

TEST_F(CardNewsTest, ACardWithoutDcimHasNoCameraFolders)
{
    writeFile(card + "/photos/IMG_0001.JPG", "photo");
    writeFile(card + "/photos/IMG_0001.CR3", "raw");
    // The record is asked here, so the empty list comes from the missing DCIM.
    const CardNews news = look("photos");
    EXPECT_EQ(news.hidden, 1);
    EXPECT_TRUE(news.dcim.empty());
    EXPECT_TRUE(news.folders.empty());
}

TEST_F(CardNewsTest, AnUnreadableFolderGivesNoCount)
{
    makeCard(cardFolder.path());
    // Others may enter the card and write the record's folder; 100CANON is closed to them.
    for (const std::string& folder : {card, card + "/DCIM", recordFolder.path(), disk.path()})
        fs::permissions(folder, fs::perms::all);
    // Root may read a folder whatever its mode, so the look-up below has to run as another user.
    fs::permissions(card + "/DCIM/100CANON", fs::perms::none);
    const int looked = test::runAsNobody([&] {
        // A record of nobody's own starts empty, so 101CANON is 2/2 here and not 2/0. 100CANON is
        // left out, not given as 0/0, which would say it holds no such files.
        SqliteCopyRecord own(recordFolder / "nobody.sqlite");
        const CardNews news = lookAtCard(own, files, volumeOf(card), card + "/DCIM/102CANON", "*.jpg", true);
        return counts(news) == Counts{"101CANON 2/2", "103CANON 0/0"} ? 1 : 2;
    });
    EXPECT_EQ(looked, 1);
}

TEST_F(CardNewsTest, AFolderRemovedDuringTheLookUpGivesNoCount)
{
    makeCard(cardFolder.path());
    // Runs while 100CANON is being looked at, before the turn of 101CANON; 103CANON after it is
    // still counted.
    MidwayFileSystem midway([&] { fs::remove_all(card + "/DCIM/101CANON"); });
    const CardNews news = lookAtCard(record, midway, volumeOf(card), card + "/DCIM/102CANON", "*.jpg", true);
    EXPECT_EQ(counts(news), (Counts{"100CANON 3/2", "103CANON 0/0"}));
}

TEST_F(CardNewsTest, ACardPulledDuringTheLookUpGivesNoCountAfterIt)
{
    test::TmpfsMount mount(cardFolder / "card", "size=1m");
    VELLICOT_SKIP_UNLESS_MOUNTED(mount);
    makeCard(mount.path());
    // Taken while the card is mounted; after the unmount this path would belong to the volume
    // beneath.
    const VolumeId volume = volumeOf(card);
    MidwayFileSystem midway([&] { ASSERT_TRUE(mount.unmount()); });
    const CardNews news = lookAtCard(record, midway, volume, card + "/DCIM/102CANON", "*.jpg", true);
    // The folder being looked at as the card went is read to its end through the
    // descriptor it holds; the folders after it are gone.
    ASSERT_EQ(news.folders.size(), 1u);
    EXPECT_EQ(news.folders[0].name, "100CANON");
}

// With backups on, the photos copied onto the main disk alone are new again, each
// with the copy it has, so that a run of the whole card makes only their backups.
TEST_F(CardNewsTest, WithBackupsOnAPhotoWithoutItsBackupIsNewAndCarriesItsCopy)
{
    makeCard(cardFolder.path());
    const test::TempFolder backup;
    const CardNews news = lookAtCard(record, files, volumeOf(card), card + "/DCIM", "*.jpg", true, {},
                                     ChosenDestinations{disk.path(), backup.path()});
    EXPECT_EQ(counts(news), (Counts{"100CANON 3/3", "101CANON 2/2", "102CANON 1/1", "103CANON 0/0"}));
    const FolderNews& folder = news.folders[1];
    ASSERT_EQ(folder.freshOneCopy.size(), 2u);
    for (const auto& one : folder.freshOneCopy) {
        ASSERT_TRUE(one.has_value());
        EXPECT_FALSE(one->copy.backup);
        EXPECT_EQ(one->folder, ".");  // these copies lie in the destination folder itself
    }
    EXPECT_FALSE(news.folders[2].freshOneCopy.front().has_value());
}

TEST(CardNewsTexts, TheStatusLineNamesTheFoldersWithNewPhotosLongestFirst)
{
    CardNews news;
    news.folders = {{"100CANON", "", 30, 24}, {"101CANON", "", 5, 0}, {"102CANON", "", 3, 3}};
    EXPECT_EQ(elsewhereTexts(news), (std::vector<std::string>{
                                        "ほかのフォルダにも新しい写真があります：100CANON 24個、102CANON 3個",
                                        "ほかのフォルダにも新しい写真があります：100CANON 24個 ほか1フォルダ",
                                        "ほかのフォルダに新しい写真 27個",
                                        "ほかに新しい写真 27個",
                                    }));
    // Other kinds, JPEGs under another extension, both: a .jpeg file is never one of
    // the others than JPEG.
    const struct {
        int hidden, hiddenJpegs;
        std::vector<std::string> texts;
    } hiddenRows[] = {
        {12, 0, {"JPEG以外の写真・動画が 12 個あります（種類「写真と動画」で表示）", "JPEG以外の写真・動画が 12 個あります",
                 "JPEG以外 12個"}},
        {0, 2, {"一覧にないJPEG（.jpeg など）が 2 個あります（種類「写真と動画」で表示）",
                "一覧にないJPEG（.jpeg など）が 2 個あります", ".jpeg 2個"}},
        {3, 2, {"一覧にない写真・動画が 5 個あります（種類「写真と動画」で表示）", "一覧にない写真・動画が 5 個あります",
                "一覧外 5個"}},
        {0, 0, {}},
    };
    for (const auto& row : hiddenRows) {
        news.hidden = row.hidden;
        news.hiddenJpegs = row.hiddenJpegs;
        EXPECT_EQ(hiddenTexts(news), row.texts) << row.hidden << " " << row.hiddenJpegs;
    }
    EXPECT_EQ(folderHint(news.folders[0]), "新しい写真 24個");
    EXPECT_EQ(folderHint(news.folders[1]), "新しい写真はありません（すべてコピー済み）");
    EXPECT_EQ(folderHint({"103CANON", "", 0, 0}), "この種類のファイルはありません");
    news.folders[0].fresh = 0;
    news.folders[2].fresh = 0;
    EXPECT_TRUE(elsewhereTexts(news).empty());
}

TEST(CardNewsTexts, TheDcimFolderOfAFolder)
{
    const test::TempFolder card;
    card.makeFolder("dcim/100msdcf");
    card.makeFolder("PRIVATE/M4ROOT");
    // The folder is found though written in small letters, and given back as the card spells it.
    // M4ROOT neither holds a dcim nor lies in one, so it takes the one at the mount point; with a
    // mount point that is empty or does not hold the folder, the answer is empty.
    const struct {
        std::string folder;
        std::string mountPoint;
        std::string dcim;
    } cases[] = {
        {card / "dcim/100msdcf", card.path(), card / "dcim"},
        {card / "dcim", card.path(), card / "dcim"},
        {card.path(), card.path(), card / "dcim"},
        {card / "PRIVATE/M4ROOT", card.path(), card / "dcim"},
        // Beside a card whose volume is not known: only what lies in the folder or holds it.
        {card / "PRIVATE/M4ROOT", "", ""},
        {card / "PRIVATE", "/nowhere", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dcimFolderOf(c.folder, c.mountPoint), c.dcim) << c.folder << " on " << c.mountPoint;
}

}  // namespace
}  // namespace vellicot
