#include "AutoSizeLabel.h"
#include "DirectoryListBox.h"
#include "FileListBox.h"
#include "FormFixture.h"
#include "ImageMount.h"
#include "InTimeZone.h"
#include "PhotoFixtures.h"

#include <QCheckBox>
#include <QPushButton>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace vellicot {
namespace {

namespace fs = std::filesystem;

// Three days of a trip on an exFAT card through FUSE, as a camera fills it: JPEGs
// whose moments the exiv2 tool set, a RAW file without one beside its JPEG, a
// video ffmpeg wrote with its creation time, and a photo with no EXIF at all.
class ShootingDaysInTheWindowTest : public FormFixture {
protected:
    ShootingDaysInTheWindowTest()
    {
        test::ScriptedDialogs::instance().reset();
        if (!exfat.mounted())
            return;
        fs::create_directories(folder);
        putJpeg("IMG_0001.JPG", "2026:12:09 08:15:02");
        putJpeg("IMG_0002.JPG", "2026:12:09 21:40:00");
        test::TempFolder made;
        std::ofstream(folder + "/IMG_0003.CR3", std::ios::binary) << test::cr3File("", "", 30'000);
        putJpeg("IMG_0003.JPG", "2026:12:10 06:47:33");
        test::runTool({"ffmpeg", "-loglevel", "error", "-f", "lavfi", "-i", "testsrc=duration=1:size=160x120",
                       "-c:v", "mpeg4", "-metadata", "creation_time=2026-12-11T01:30:00Z", made / "clip.mp4"});
        fs::copy_file(made / "clip.mp4", folder + "/MVI_0004.MP4");
        putJpeg("IMG_0005.JPG", "");
        const timespec times[2] = {{1797066000, 0}, {1797066000, 0}};  // 2026-12-12 09:00:00
        ::utimensat(AT_FDCWD, (folder + "/IMG_0005.JPG").c_str(), times, 0);
        // A phone's HEIF photo of the evening of the same day.
        const std::string jpeg = made.write("phone.jpg", test::jpegPhoto(0, 640, 480));
        test::setExif(jpeg, {{"Exif.Photo.DateTimeOriginal", "2026:12:12 18:00:00"}});
        test::runTool({"heif-enc", "-q", "50", jpeg, "-o", made / "phone.heic"});
        fs::copy_file(made / "phone.heic", folder + "/IMG_0006.HEIC");
    }
    ~ShootingDaysInTheWindowTest() override { changeDirectory(startFolder); }

    void putJpeg(const std::string& name, const std::string& taken)
    {
        const test::TempFolder made;
        const std::string path = made.write(name, test::jpegPhoto(40'000));
        if (!taken.empty())
            test::setExif(path, {{"Exif.Photo.DateTimeOriginal", taken}});
        fs::copy_file(path, folder + "/" + name);
    }


    std::map<std::string, std::vector<std::string>> foldersOnDisk() const { return test::foldersIn(disk.path()); }

    const test::InTimeZone utc{"UTC"};
    const test::TempFolder disk;
    const test::TempFolder cardImage;
    test::ImageMount exfat{cardImage / "card", cardImage / "card.img", 16, test::ImageMount::Format::Exfat};
    const std::string folder = exfat.path() + "/DCIM/100CANON";
};

TEST_F(ShootingDaysInTheWindowTest, TheBoxSortsARunIntoTheFoldersOfItsDaysAndTheHintsNameThem)
{
    if (!exfat.mounted())
        GTEST_SKIP() << "no exFAT card here: " << exfat.reason();
    {
        const auto form = open("[PATH]\nSaveFolder=" + disk.path() + "\nLoadFolder=" + folder +
                               "\n[Settings]\nAskToErase=0\nFilterIndex=2\nFolderNameFormat=yyyy-mm-dd hh.nn\n");
        settle(*form);
        showActive(*form);
        EXPECT_FALSE(form->CheckBox3->isChecked());
        // After the quit button, by the keyboard.
        form->Button2->setFocus();
        QTest::keyClick(form->Button2, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), form->CheckBox3);
        QTest::keyClick(form->CheckBox3, Qt::Key_Space);
        EXPECT_TRUE(form->CheckBox3->isChecked());

        QTest::mouseClick(form->Button1, Qt::LeftButton);
        settle(*form);
        const std::map<std::string, std::vector<std::string>> days = {
            {"2026-12-09 08.15", {"IMG_0001.JPG", "IMG_0002.JPG"}},
            {"2026-12-10 06.47", {"IMG_0003.CR3", "IMG_0003.JPG"}},
            {"2026-12-11 01.30", {"MVI_0004.MP4"}},
            {"2026-12-12 09.00", {"IMG_0005.JPG", "IMG_0006.HEIC"}},
        };
        EXPECT_EQ(foldersOnDisk(), days);
        for (const auto& [day, names] : days) {
            for (const std::string& name : names)
                EXPECT_TRUE(test::readFile(disk / day + "/" + name) == test::readFile(folder + "/" + name)) << name;
        }
        EXPECT_EQ(form->Label5->text(), "7個のファイルをコピーしました。撮影日ごとに4フォルダ。");
        EXPECT_LE(form->Label5->x() + form->Label5->width(), form->Label4->x());

        // Each copy's hint names the folder of its day, and says where the day came
        // from the file's time.
        const std::vector<std::string> names = form->FileListBox1->names();
        ASSERT_EQ(names.size(), 7u);
        for (int row = 0; row < 7; ++row) {
            const std::string hint = hintOver(*form->FileListBox1, row).toStdString();
            const std::string& name = names[static_cast<size_t>(row)];
            const auto day = std::find_if(days.begin(), days.end(), [&](const auto& d) {
                return std::count(d.second.begin(), d.second.end(), name) > 0;
            });
            EXPECT_NE(hint.find(disk / day->first + "/" + name), std::string::npos) << hint;
            EXPECT_EQ(hint.find("ファイルの日時で撮影日を決めました") != std::string::npos, name == "IMG_0005.JPG")
                << hint;
        }
        // The next press finds nothing new, and makes no folder.
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        settle(*form);
        EXPECT_EQ(form->Label5->text(), "コピーするデータがありません。　すべてコピー済み");
        EXPECT_EQ(foldersOnDisk(), days);
        form->FormDestroy();
    }
    EXPECT_NE(test::readFile(program / "vellicot.ini").find("ByShootingDay=1\n"), std::string::npos);
    // The card put in again: the box is still ticked, and nothing is new.
    const auto reopened = open({}, exfat.path());
    settle(*reopened);
    EXPECT_TRUE(reopened->CheckBox3->isChecked());
    EXPECT_EQ(reopened->DirectoryListBox2->Directory(), folder);
    QTest::mouseClick(reopened->Button1, Qt::LeftButton);
    settle(*reopened);
    EXPECT_EQ(reopened->Label5->text(), "コピーするデータがありません。　すべてコピー済み");
    EXPECT_EQ(foldersOnDisk().size(), 4u);
}

// A second import of a day (a photo shot later that day, on the card put in again)
// goes into that day's folder, though the pattern names the time of the first.
TEST_F(ShootingDaysInTheWindowTest, ASecondImportOfADayGoesIntoItsFolder)
{
    if (!exfat.mounted())
        GTEST_SKIP() << "no exFAT card here: " << exfat.reason();
    const std::string settings = "[PATH]\nSaveFolder=" + disk.path() + "\nLoadFolder=" + folder +
                                 "\n[Settings]\nAskToErase=0\nFilterIndex=2\nByShootingDay=1\n";
    {
        const auto form = open(settings);
        settle(*form);
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        settle(*form);
        form->FormDestroy();
    }
    const auto before = foldersOnDisk();
    ASSERT_EQ(before.size(), 4u);
    ASSERT_EQ(before.count("20261209-081502"), 1u);
    putJpeg("IMG_0007.JPG", "2026:12:09 22:30:00");
    const auto form = open({}, exfat.path());
    settle(*form);
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    settle(*form);
    EXPECT_EQ(form->Label5->text(), "1個のファイルをコピーしました。撮影日ごとに1フォルダ。");
    auto expected = before;
    expected["20261209-081502"].push_back("IMG_0007.JPG");
    EXPECT_EQ(foldersOnDisk(), expected);
    EXPECT_TRUE(test::readFile(disk / "20261209-081502/IMG_0007.JPG") == test::readFile(folder + "/IMG_0007.JPG"));
}

}  // namespace
}  // namespace vellicot
