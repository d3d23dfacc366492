#include "Announcer.h"
#include "AutoSizeLabel.h"
#include "DirectoryListBox.h"
#include "FaultyFileSystem.h"
#include "FileListBox.h"
#include "FilterComboBox.h"
#include "FormFixture.h"
#include "ImageMount.h"
#include "PhotoKinds.h"
#include "SqliteCopyRecord.h"
#include "TmpfsMount.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <filesystem>
#include <fstream>

namespace vellicot {
namespace {

using test::contentsOf;
using Contents = std::map<std::string, std::string>;

// The darkest grey of the text of a row (right of its picture, across the list).
int darkestTextOf(QListWidget& list, int row)
{
    const QImage picture = list.viewport()->grab().toImage();
    const double scale = double(picture.width()) / list.viewport()->width();
    const QRect box = list.visualItemRect(list.item(row));
    int darkest = 255;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left() + 40; x < list.viewport()->width(); ++x)
            darkest = std::min(darkest, qGray(picture.pixel(int(x * scale), int(y * scale))));
    return darkest;
}

int rowOf(const DirectoryListBox& tree, const std::string& path)
{
    for (int row = 0; row < tree.count(); ++row) {
        if (tree.rowPath(row) == path)
            return row;
    }
    return -1;
}

// A card as a camera set to RAW + JPEG fills it, on an exFAT disk through FUSE as
// cards are formatted: photos, their RAW files, videos and voice memos, in three
// camera folders.
class WholeCardTest : public FormFixture {
protected:
    WholeCardTest()
    {
        ::setenv("TZ", "UTC0", 1);
        ::tzset();
        test::ScriptedDialogs::instance().reset();
        if (!exfat.mounted())
            return;
        const char* files[] = {
            "100CANON/IMG_0001.JPG", "100CANON/IMG_0001.CR3", "100CANON/IMG_0002.JPG", "100CANON/MVI_0003.MP4",
            "100CANON/MVI_0003.WAV", "101CANON/IMG_0101.JPG", "101CANON/IMG_0101.CR3", "101CANON/IMG_0102.JPG",
            "101CANON/MVI_0103.MP4", "102CANON/IMG_0201.JPG", "102CANON/INDEX.DAT",
        };
        int n = 0;
        for (const std::string file : files) {
            std::filesystem::create_directories(std::filesystem::path(dcim + "/" + file).parent_path());
            std::ofstream(dcim + "/" + file, std::ios::binary) << test::photo(static_cast<char>('a' + n), 3000 + 700 * n);
            ++n;
        }
    }

    // The card is let go only once no one stands in it.
    ~WholeCardTest() override { changeDirectory(startFolder); }



    std::string pressCopy(TForm1& form)
    {
        const std::string run = nextRunFolder(disk.path());
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        settle(form);
        return run;
    }

    Contents cardFiles(const std::string& folder, std::initializer_list<const char*> names) const
    {
        Contents expected;
        for (const char* name : names)
            expected[name] = test::readFile(dcim + "/" + folder + "/" + name);
        return expected;
    }

    static int statusRoom(const TForm1& form) { return form.Label4->x() - form.Label5->x(); }

    const test::TempFolder disk;
    const test::TempFolder cardImage;
    test::ImageMount exfat{cardImage / "card", cardImage / "card.img", 16, test::ImageMount::Format::Exfat};
    const std::string dcim = exfat.path() + "/DCIM";
};

TEST_F(WholeCardTest, EveryKindAndEveryFolderOfTheCardIsSeenAndCopied)
{
    if (!exfat.mounted())
        GTEST_SKIP() << "no exFAT card here: " << exfat.reason();
    {
        // The user's last folder, the newest but one: the others are named, with
        // what the JPEG entry leaves out of this one.
        const auto form = open("[PATH]\nSaveFolder=" + disk.path() + "\nLoadFolder=" + dcim + "/101CANON\n");
        settle(*form);
        EXPECT_EQ(form->FilterComboBox1->currentText(), "JPEGファイル(*.jpg)");
        EXPECT_EQ(form->Label5->toolTip(),
                  "ほかのフォルダにも新しい写真があります：100CANON 2個、102CANON 1個\n"
                  "JPEG以外の写真・動画が 2 個あります（種類「写真と動画」で表示）");
        EXPECT_TRUE(form->Label5->text().startsWith("ほかのフォルダ")) << form->Label5->text().toStdString();
        EXPECT_LE(form->Label5->width(), statusRoom(*form)) << form->Label5->text().toStdString();
        EXPECT_EQ(form->findChild<Announcer*>()->accessibleName(), form->Label5->toolTip());

        // The JPEG files copied: the end of the run names the other folders again.
        const std::string jpegs = pressCopy(*form);
        EXPECT_EQ(contentsOf(jpegs), cardFiles("101CANON", {"IMG_0101.JPG", "IMG_0102.JPG"}));
        // Both notes follow the result, in the room there is.
        EXPECT_TRUE(form->Label5->text().startsWith("2個コピーしました。　ほか")) << form->Label5->text().toStdString();
        EXPECT_TRUE(form->Label5->text().contains("3個") || form->Label5->text().contains("100CANON 2個"));
        EXPECT_TRUE(form->Label5->text().endsWith("JPEG以外 2個")) << form->Label5->text().toStdString();
        EXPECT_LE(form->Label5->width(), statusRoom(*form));

        // Photos and videos, chosen with the keyboard: the RAW file and the video show,
        // the RAW file's hint says its JPEG was copied, and only they are offered.
        form->FilterComboBox1->setFocus();
        QTest::keyClick(form->FilterComboBox1, Qt::Key_End);
        settle(*form);
        EXPECT_EQ(form->FileListBox1->Mask(), photoAndVideoMask());
        ASSERT_EQ(form->FileListBox1->names(),
                  (std::vector<std::string>{"IMG_0101.CR3", "IMG_0101.JPG", "IMG_0102.JPG", "MVI_0103.MP4"}));
        EXPECT_EQ(hintOver(*form->FileListBox1, 0), "同じ写真の IMG_0101.JPG はコピー済みです");
        EXPECT_TRUE(hintOver(*form->FileListBox1, 1).endsWith("\n同じ写真の IMG_0101.CR3 はまだコピーしていません"));
        EXPECT_EQ(form->Label5->toolTip(), "ほかのフォルダにも新しい写真があります：100CANON 5個、102CANON 1個");
        const std::string others = pressCopy(*form);
        EXPECT_EQ(contentsOf(others), cardFiles("101CANON", {"IMG_0101.CR3", "MVI_0103.MP4"}));
        form->FormDestroy();
    }
    {
        // The card handed over again: the kind chosen stays, and it opens at the
        // oldest folder that still holds new photos, not at the newest. The look at
        // the other folders is slow to answer: a press right away waits for it.
        test::FaultyFileSystem slow;
        slow.slowFirstStatus(300);
        const auto form = std::make_unique<TForm1>(
            Services{test::ScriptedDialogs::instance(), system.clock, system.drives, slow, system.record},
            desktop.services(), AppFolders{program.path(), program / "config"}, exfat.path());
        EXPECT_EQ(form->DirectoryListBox2->Directory(), dcim + "/102CANON");
        const std::string all = pressCopy(*form);
        EXPECT_EQ(form->FilterComboBox1->currentIndex(), 2);
        EXPECT_EQ(form->DirectoryListBox2->Directory(), dcim + "/100CANON");
        EXPECT_EQ(form->Label5->toolTip(), "ほかのフォルダにも新しい写真があります：102CANON 1個");
        EXPECT_EQ(contentsOf(all), cardFiles("100CANON", {"IMG_0001.CR3", "IMG_0001.JPG", "IMG_0002.JPG",
                                                          "MVI_0003.MP4", "MVI_0003.WAV"}));

        // At DCIM the camera folders with nothing new are dimmed.
        showActive(*form);
        form->DirectoryListBox2->setDirectory(dcim);
        settle(*form);
        DirectoryListBox& tree = *form->DirectoryListBox2;
        const int copied = rowOf(tree, dcim + "/100CANON"), fresh = rowOf(tree, dcim + "/102CANON");
        ASSERT_GE(copied, 0);
        ASSERT_GE(fresh, 0);
        EXPECT_TRUE(tree.isDimmed(copied));
        EXPECT_TRUE(tree.isDimmed(rowOf(tree, dcim + "/101CANON")));
        EXPECT_FALSE(tree.isDimmed(fresh));
        EXPECT_GT(darkestTextOf(tree, copied), darkestTextOf(tree, fresh) + 40) << "a copied folder is drawn dimmed";
        EXPECT_EQ(hintOver(tree, copied), "新しい写真はありません（すべてコピー済み）");
        EXPECT_EQ(hintOver(tree, fresh), "新しい写真 1個");
        form->FormDestroy();
    }
    // The next time, the one folder with new photos.
    const auto form = open({}, exfat.path());
    settle(*form);
    EXPECT_EQ(form->DirectoryListBox2->Directory(), dcim + "/102CANON");
    EXPECT_EQ(form->Label5->toolTip(), "");
}

// Without the record's marks the card opens at its newest photos and no other
// folder is looked at; the kinds the entry hides are still told.
TEST_F(WholeCardTest, NewOnlyOffLooksAtNoOtherFolder)
{
    if (!exfat.mounted())
        GTEST_SKIP() << "no exFAT card here: " << exfat.reason();
    const auto form = open("[PATH]\nSaveFolder=" + disk.path() + "\n[Settings]\nNewOnly=0\n", exfat.path());
    settle(*form);
    EXPECT_EQ(form->DirectoryListBox2->Directory(), dcim + "/102CANON");
    EXPECT_EQ(form->Label5->toolTip(), "");
    form->DirectoryListBox2->setDirectory(dcim + "/101CANON");
    settle(*form);
    EXPECT_EQ(form->Label5->toolTip(), "JPEG以外の写真・動画が 2 個あります（種類「写真と動画」で表示）");
    EXPECT_EQ(form->Label5->text(), "JPEG以外の写真・動画が 2 個あります");
    form->DirectoryListBox2->setDirectory(dcim);
    settle(*form);
    for (int row = 0; row < form->DirectoryListBox2->count(); ++row)
        EXPECT_FALSE(form->DirectoryListBox2->isDimmed(row)) << form->DirectoryListBox2->rowPath(row);
}

// At the card's root or at DCIM, which list no photos, the copy button copies the
// new photos of every camera folder, in the folders' order, into the run folder;
// the next press finds nothing new.
TEST_F(WholeCardTest, APressAtTheTopOfTheCardCopiesTheNewPhotosOfEveryCameraFolder)
{
    if (!exfat.mounted())
        GTEST_SKIP() << "no exFAT card here: " << exfat.reason();
    for (const bool atRoot : {false, true}) {
        SCOPED_TRACE(atRoot ? "the card's root" : "DCIM");
        const test::TempFolder destination;
        const test::TempFolder record;
        SqliteCopyRecord copies(record / "copies.sqlite");
        program.write("vellicot.ini", "[PATH]\nSaveFolder=" + destination.path() + "\nLoadFolder=" +
                                          (atRoot ? exfat.path() : dcim) + "\n[Settings]\nFolderNameFormat=\"'run'\"\n");
        const auto form = std::make_unique<TForm1>(
            Services{test::ScriptedDialogs::instance(), system.clock, system.drives, system.files, copies},
            desktop.services(), AppFolders{program.path(), program / "config"});
        settle(*form);
        // The JPEGs of the three folders.
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        settle(*form);
        Contents expected = cardFiles("100CANON", {"IMG_0001.JPG", "IMG_0002.JPG"});
        for (const auto& [name, bytes] : cardFiles("101CANON", {"IMG_0101.JPG", "IMG_0102.JPG"}))
            expected[name] = bytes;
        expected["IMG_0201.JPG"] = test::readFile(dcim + "/102CANON/IMG_0201.JPG");
        EXPECT_TRUE(contentsOf(destination / "run") == expected);
        EXPECT_TRUE(form->Label5->text().startsWith("5個")) << form->Label5->text().toStdString();
        EXPECT_EQ(form->Label5->toolTip(), "");
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        settle(*form);
        EXPECT_EQ(form->Label5->text(), "コピーするデータがありません。");
        EXPECT_EQ(contentsOf(destination / "run").size(), 5u);
        changeDirectory(startFolder);
    }
}

// Runs the action once the run has taken its n-th file, at its next look at the window.
template <typename Action>
void whenTaken(TForm1& form, int n, Action action)
{
    QObject::connect(form.ProgressBar1, &QProgressBar::valueChanged, &form, [n, action](int value) {
        if (value == n)
            QMetaObject::invokeMethod(qApp, action, Qt::QueuedConnection);
    });
}

// A stop pressed once a RAW file is copied lets its JPEG follow, and the line says
// what was left; a destination disk pulled in a run is told as pulled, and at the
// next start as not connected.
TEST_F(WholeCardTest, AStopKeepsAPhotoWholeAndAPulledDiskIsToldAndAskedFor)
{
    if (!exfat.mounted())
        GTEST_SKIP() << "no exFAT card here: " << exfat.reason();
    const std::string settings = "[PATH]\nSaveFolder=" + disk.path() + "\nLoadFolder=" + dcim +
                                 "/100CANON\n[Settings]\nFilterIndex=2\nFolderNameFormat=\"'run'\"\n";
    {
        const auto form = open(settings);
        settle(*form);
        ASSERT_EQ(form->FileListBox1->names().front(), "IMG_0001.CR3");
        whenTaken(*form, 1, [&form] { form->Button1->click(); });
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        settle(*form);
        EXPECT_EQ(contentsOf(disk / "run"), cardFiles("100CANON", {"IMG_0001.CR3", "IMG_0001.JPG"}));
        EXPECT_TRUE(form->Label5->text().startsWith("中止")) << form->Label5->text().toStdString();
        EXPECT_TRUE(form->findChild<Announcer*>()->accessibleName().startsWith(
            "中止しました。2個のファイルをコピーしました。残りの3個はコピーしていません。"));
        form->FormDestroy();
    }
    changeDirectory(startFolder);
    std::filesystem::create_directories("/media");
    const test::TempFolder user("/media");
    test::TmpfsMount usb(user / "USBDISK", "size=8m");
    VELLICOT_SKIP_UNLESS_MOUNTED(usb);
    auto& dialogs = test::ScriptedDialogs::instance();
    dialogs.reset();
    const auto form = open("[PATH]\nSaveFolder=" + usb.path() + "\nLoadFolder=" + dcim +
                           "/100CANON\n[Settings]\nFilterIndex=2\nFolderNameFormat=\"'run'\"\n");
    settle(*form);
    whenTaken(*form, 2, [&] {
        usb.unmount();
        system.clock.seconds += 1.5;  // the run's next look at the volumes is due
    });
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    settle(*form);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].text, "コピー先のディスク「USBDISK」が取り外されました。\n処理を中止します。");
    EXPECT_TRUE(form->Label5->text().startsWith("コピー先のディスク「USBDISK」が取り外されました。"))
        << form->Label5->text().toStdString();
    EXPECT_TRUE(contentsOf(usb.path()).empty());
    form->FormDestroy();
    changeDirectory(startFolder);
    // The next start: the disk is still away, its folder left empty. It is said at
    // once, and the copy button asks for it and copies nothing beside it.
    dialogs.reset();
    dialogs.answerNext(mrAbort);
    const auto next = open();
    settle(*next);
    EXPECT_TRUE(next->Label5->text().startsWith("コピー先のディスク「USBDISK」が接続されていません"))
        << next->Label5->text().toStdString();
    QTest::mouseClick(next->Button1, Qt::LeftButton);
    settle(*next);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].buttons, DialogButtons(mbAbort | mbRetry));
    EXPECT_TRUE(contentsOf(usb.path()).empty());
    EXPECT_FALSE(std::filesystem::exists(startFolder + "/run"));
}

}  // namespace
}  // namespace vellicot
