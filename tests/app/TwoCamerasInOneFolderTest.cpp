#include "AutoSizeLabel.h"
#include "FileListBox.h"
#include "FormFixture.h"
#include "ImageMount.h"
#include "InTimeZone.h"
#include "MessageDialog.h"
#include "PhotoFixtures.h"
#include "WindowDialogs.h"

#include <QPushButton>
#include <QTimer>

#include <deque>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace vellicot {
namespace {

namespace fs = std::filesystem;

// Answers each real box as it opens with the next key, as the user presses it,
// and keeps what the box said.
class KeysForBoxes {
public:
    explicit KeysForBoxes(std::deque<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys) : keys_(std::move(keys))
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<MessageDialog*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || keys_.empty())
                return;
            texts.push_back(box->text().toStdString());
            const auto [key, modifiers] = keys_.front();
            keys_.pop_front();
            QWidget* focus = box->focusWidget() ? box->focusWidget() : box;
            QTest::keyClick(focus, key, modifiers);
        });
        timer_.start(20);
    }

    size_t unpressed() const { return keys_.size(); }
    std::vector<std::string> texts;

private:
    std::deque<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys_;
    QTimer timer_;
};

// Two camera bodies that number their photos alike, shooting the same day; their
// cards go one after the other into one reader, copied by shooting day into a
// folder named by the date alone.
class TwoCamerasInOneFolderTest : public FormFixture {
protected:
    TwoCamerasInOneFolderTest() { test::ScriptedDialogs::instance().reset(); }

    // Four JPEGs and a RAW beside the last, each file at its moment of the morning;
    // the other camera's are of the same sizes, shot later.
    static void fillCard(const std::string& card, int minute)
    {
        const std::string folder = card + "/DCIM/100CANON";
        fs::create_directories(folder);
        for (int n = 1; n <= 4; ++n) {
            const test::TempFolder made;
            const std::string name = "IMG_000" + std::to_string(n) + ".JPG";
            const std::string path = made.write(name, test::jpegPhoto(30'000));
            char taken[32];
            std::snprintf(taken, sizeof taken, "2026:12:20 09:%02d:%02d", minute + n, n);
            test::setExif(path, {{"Exif.Photo.DateTimeOriginal", taken}});
            fs::copy_file(path, folder + "/" + name);
        }
        std::string raw = test::cr3File("", "", 20'000);
        raw.back() = static_cast<char>(minute);  // each camera's RAW its own bytes
        std::ofstream(folder + "/IMG_0004.CR3", std::ios::binary) << raw;
        // 2026-12-20 09:00 UTC, on from the minute
        for (const auto& entry : fs::directory_iterator(folder)) {
            const timespec when{1797757200 + minute * 60 + entry.path().filename().string()[7] - '0', 0};
            const timespec times[2] = {when, when};
            ::utimensat(AT_FDCWD, entry.path().c_str(), times, 0);
        }
    }

    std::unique_ptr<TForm1> openWithRealBoxes()
    {
        const Services services{boxes, system.clock, system.drives, system.files, system.record};
        return std::make_unique<TForm1>(services, desktop.services(), AppFolders{program.path(), program / "config"},
                                        std::string());
    }

    // The names of the listed files that are marked copied, and of those that are not.
    static std::pair<std::vector<std::string>, std::vector<std::string>> marks(const TForm1& form)
    {
        std::pair<std::vector<std::string>, std::vector<std::string>> found;
        const std::vector<std::string> names = form.FileListBox1->names();
        for (size_t row = 0; row < names.size(); ++row)
            (form.FileListBox1->isDimmed(static_cast<int>(row)) ? found.first : found.second).push_back(names[row]);
        return found;
    }

    void press(TForm1& form)
    {
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        settle(form);
    }

    const test::InTimeZone utc{"UTC"};
    WindowDialogs boxes;
    const test::TempFolder disk;
    const test::TempFolder images;
    const std::string reader = images / "reader";
    const std::string day = disk / "2026-12-20";
};

TEST_F(TwoCamerasInOneFolderTest, NoCameraLosesAPhotoToTheOthersOfTheSameNameAndNoneIsMarkedForTheOthersCopy)
{
    const std::vector<std::string> all = {"IMG_0001.JPG", "IMG_0002.JPG", "IMG_0003.JPG", "IMG_0004.CR3",
                                          "IMG_0004.JPG"};
    std::map<std::string, std::string> cameraA, cameraB;
    program.write("vellicot.ini", "[PATH]\nSaveFolder=" + disk.path() + "\nLoadFolder=" + reader +
                                      "/DCIM/100CANON\n[Settings]\nAskToErase=0\nFilterIndex=2\nFolderNameFormat=yyyy-mm-dd\n"
                                      "ByShootingDay=1\n");
    {
        test::ImageMount card(reader, images / "a.img", 16, test::ImageMount::Format::Exfat, {}, "1111AAAA");
        if (!card.mounted())
            GTEST_SKIP() << "no exFAT card here: " << card.reason();
        fillCard(card.path(), 10);
        cameraA = test::contentsOf(card.path() + "/DCIM/100CANON");
        const auto form = openWithRealBoxes();
        settle(*form);
        press(*form);
        EXPECT_EQ(form->Label5->text(), "5個のファイルをコピーしました。撮影日ごとに1フォルダ。");
        form->FormDestroy();
    }
    {
        test::ImageMount card(reader, images / "b.img", 16, test::ImageMount::Format::Exfat, {}, "2222BBBB");
        ASSERT_TRUE(card.mounted()) << card.reason();
        fillCard(card.path(), 40);
        cameraB = test::contentsOf(card.path() + "/DCIM/100CANON");
        const auto form = openWithRealBoxes();
        settle(*form);
        EXPECT_EQ(marks(*form).second, all) << "another camera's photos are new";
        // Enter for the first three, the RAW replaced, then both kept for the rest.
        KeysForBoxes keys({{Qt::Key_Return, Qt::NoModifier},
                           {Qt::Key_Return, Qt::NoModifier},
                           {Qt::Key_Return, Qt::NoModifier},
                           {Qt::Key_R, Qt::AltModifier},
                           {Qt::Key_L, Qt::AltModifier}});
        press(*form);
        EXPECT_EQ(keys.unpressed(), 0u);
        ASSERT_EQ(keys.texts.size(), 5u);
        for (size_t n = 0; n < all.size(); ++n)
            EXPECT_EQ(keys.texts[n].rfind("コピー先に同じ名前の別の写真があります：" + all[n] + "\n", 0), 0u)
                << keys.texts[n];
        EXPECT_EQ(form->Label5->text(), "5個のファイルをコピーしました。撮影日ごとに1フォルダ。");
        EXPECT_EQ(marks(*form).first, all);
        form->FormDestroy();
    }
    std::map<std::string, std::string> expected = {
        {"IMG_0001.JPG", cameraA["IMG_0001.JPG"]},   {"IMG_0002.JPG", cameraA["IMG_0002.JPG"]},
        {"IMG_0003.JPG", cameraA["IMG_0003.JPG"]},   {"IMG_0004.JPG", cameraA["IMG_0004.JPG"]},
        {"IMG_0004.CR3", cameraB["IMG_0004.CR3"]},   {"IMG_0001_2.JPG", cameraB["IMG_0001.JPG"]},
        {"IMG_0002_2.JPG", cameraB["IMG_0002.JPG"]}, {"IMG_0003_2.JPG", cameraB["IMG_0003.JPG"]},
        {"IMG_0004_2.JPG", cameraB["IMG_0004.JPG"]},
    };
    EXPECT_TRUE(test::contentsOf(day) == expected);
    {
        // The first camera's card again: its RAW's copy was replaced, so that RAW
        // alone is new; copied now, it is kept beside the other's.
        test::ImageMount card(reader, images / "a.img", 16, test::ImageMount::Format::Exfat);
        ASSERT_TRUE(card.mounted()) << card.reason();
        const auto form = openWithRealBoxes();
        settle(*form);
        EXPECT_EQ(marks(*form).second, std::vector<std::string>{"IMG_0004.CR3"});
        KeysForBoxes keys({{Qt::Key_Return, Qt::NoModifier}});
        press(*form);
        EXPECT_EQ(keys.unpressed(), 0u);
        EXPECT_EQ(form->Label5->text(), "1個のファイルをコピーしました。撮影日ごとに1フォルダ。");
        EXPECT_EQ(marks(*form).first, all);
        form->FormDestroy();
    }
    expected["IMG_0004_2.CR3"] = cameraA["IMG_0004.CR3"];
    EXPECT_TRUE(test::contentsOf(day) == expected);
    EXPECT_EQ(test::foldersIn(disk.path()).size(), 1u);
    {
        // And the second's: every photo of it is known by its own copy.
        test::ImageMount card(reader, images / "b.img", 16, test::ImageMount::Format::Exfat);
        ASSERT_TRUE(card.mounted()) << card.reason();
        const auto form = openWithRealBoxes();
        settle(*form);
        EXPECT_EQ(marks(*form).first, all);
        form->FormDestroy();
    }
}

}  // namespace
}  // namespace vellicot
