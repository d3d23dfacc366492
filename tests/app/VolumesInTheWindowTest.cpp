/*
 * Drives a TForm1 built by the fixture's open() through volumes that come and go, and checks its
 * folder trees, drive boxes, labels, dialogs and saved settings. A test lays out a card or disk
 * with TmpfsMount, ImageMount or a plain temporary folder, opens the form with a settings text,
 * and then clicks, presses keys or calls handlers. Questions are answered by the shared
 * ScriptedDialogs instance: an answer has to be queued before the action that raises its dialog,
 * and may carry a function that changes the mounts while the dialog is up. As that instance
 * outlives a single form, tests that open several forms or count from zero reset it first. Where
 * mounting is not possible, the tests that need it skip.
 */
#include "AutoSizeLabel.h"
#include "ClickableImage.h"
#include "DirectoryListBox.h"
#include "DriveComboBox.h"
#include "FileListBox.h"
#include "FilterComboBox.h"
#include "FormFixture.h"
#include "ImageMount.h"
#include "PhotoFixtures.h"
#include "ScriptedDialogs.h"
#include "TmpfsMount.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace vellicot {
namespace {

using VolumesInTheWindowTest = FormFixture;

// Gives the names in row order, so a comparison with a QStringList checks the sorting as well as
// which files are listed.
QStringList fileNames(const FileListBox& list)
{
    QStringList names;
    for (int i = 0; i < list.count(); ++i)
        names << QString::fromStdString(list.itemName(i));
    return names;
}

// Goes through a real press and release on the picture, so the wiring from Image3 to its handler
// is tested along with the rereading.
void clickRefresh(TForm1& form)
{
    QTest::mouseClick(form.Image3, Qt::LeftButton);
}

TEST_F(VolumesInTheWindowTest, StartUpReadsTheMountTableOnce)
{
    const test::TempFolder card;
    card.makeFolder("DCIM");
    // The counter keeps running across forms, so only differences from this value mean anything: 1
    // after start-up, then 2 once the popup has caused one more reading.
    const int before = mountTableReadings();
    const auto form = open("[PATH]\nSaveFolder=" + program.path() + "\nLoadFolder=" + card / "DCIM" + "\n");
    EXPECT_EQ(mountTableReadings() - before, 1);
    EXPECT_EQ(form->DirectoryListBox2->Directory(), card / "DCIM");
    // Later on, the drive box lists the volumes mounted by then.
    form->DriveComboBox1->showPopup();
    form->DriveComboBox1->hidePopup();
    EXPECT_EQ(mountTableReadings() - before, 2);
}

TEST_F(VolumesInTheWindowTest, ARetryAtStartUpReadsTheMountTableAgain)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "playing a card needs root";
    // The card is mounted on this folder itself, so media and card name the same place: what media
    // writes lands on the card while it is mounted, and in the bare folder otherwise.
    const test::TempFolder media("/media");
    test::TmpfsMount card(media.path(), "size=64k");
    VELLICOT_SKIP_UNLESS_MOUNTED(card);
    // Mounting once and taking the card out again proves that mounting works here before the test
    // relies on it, and leaves an empty mount point for the start.
    ASSERT_TRUE(card.unmount());
    auto& dialogs = test::ScriptedDialogs::instance();
    // Runs while the question is up, so the retry that follows finds the card. The mount has to
    // come before makeFolder: a DCIM made first would lie in the folder beneath and be hidden by
    // the mount.
    dialogs.answerNext(mrRetry, [&card, &media] {
        card.mount();
        media.makeFolder("DCIM");
    });
    const auto form = open("[PATH]\nLoadFolder=" + card.path() + "/DCIM\n");
    // A single dialog means the one retry was enough; a start that still missed the card would
    // have asked a second time.
    EXPECT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(form->DirectoryListBox2->Directory(), card.path() + "/DCIM");
    // Comparing the mount point, not just the folder, shows that the volume was looked up anew: a
    // stale one would name the file system beneath the card.
    EXPECT_EQ(form->DirectoryListBox2->volume().mountPoint, card.path());
    // The drive box, filled before the card was in, shows the card's volume.
    EXPECT_EQ(form->DriveComboBox2->currentText(),
              QString::fromStdString(std::filesystem::path(card.path()).filename().string() + " (" + card.path() + ")"));
    EXPECT_EQ(form->DriveComboBox2->Drive(), card.path());
}

TEST_F(VolumesInTheWindowTest, ASavedCardThatIsOutIsAskedForBeforeTheWindowShows)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "playing a card needs root";
    // Where the desktop mounts cards, so that the card's place is known while it is out.
    const test::TempFolder media("/media");
    test::TmpfsMount card(media.path(), "size=64k");
    VELLICOT_SKIP_UNLESS_MOUNTED(card);
    // DCIM is made on the mounted card and goes with it, since a tmpfs loses its contents when
    // unmounted; the saved LoadFolder therefore does not exist at start-up.
    media.makeFolder("DCIM");
    ASSERT_TRUE(card.unmount());
    auto& dialogs = test::ScriptedDialogs::instance();
    // The check sits in the answer's function because the question comes up inside open(); once
    // open() has returned it would be too late to see whether a window was showing.
    dialogs.answerNext(mrAbort, [] {
        for (const QWidget* window : QApplication::topLevelWidgets())
            EXPECT_FALSE(window->isVisible());
    });
    const auto form = open("[PATH]\nLoadFolder=" + card.path() + "/DCIM\n");
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].buttons, DialogButtons(mbAbort | mbRetry));
    // Giving up leaves the tree at the folder the test started in, with no message on the status
    // line.
    EXPECT_EQ(form->DirectoryListBox2->Directory(), startFolder);
    EXPECT_EQ(form->Label5->text(), "");
}

// The saved destination lies on a disk that is not connected (its folder below
// /media gone, or left empty): the status line says so at once, and the copy
// button asks for the disk, never copying into the folder shown meanwhile nor into
// the folder the disk was mounted on; the saved folder stays in the settings.
TEST_F(VolumesInTheWindowTest, ASavedDestinationOnADiskNotConnectedIsAskedForNeverCopiedBeside)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "playing a disk needs root";
    std::filesystem::create_directories("/media");
    const test::TempFolder user("/media");
    const test::TempFolder card;
    card.write("DCIM/IMG_0001.JPG", "one");
    card.write("DCIM/IMG_0002.JPG", "two");
    auto& dialogs = test::ScriptedDialogs::instance();
    // Three nested choices give 2 x 2 x 2 = 8 rounds, each with its own mount and form;
    // SCOPED_TRACE names the round in a failure.
    for (const bool folderLeft : {false, true}) {
        for (const char* inside : {"/写真", ""}) {
            for (const bool comesBack : {false, true}) {
                SCOPED_TRACE(std::string(folderLeft ? "its folder left empty" : "its folder gone") +
                             (*inside ? ", a folder in it" : ", the disk's own") +
                             (comesBack ? ", then connected" : ", given up"));
                // Drops the dialogs of the round before, so that the count of 2 below covers this
                // round alone.
                dialogs.reset();
                test::TmpfsMount usb(user / "USBDISK", "size=1m");
                VELLICOT_SKIP_UNLESS_MOUNTED(usb);
                // With an empty inside, the saved folder is the mount point itself, which still
                // exists after unmounting when folderLeft is true. Then the folder's existence
                // alone cannot tell that the disk is away.
                const std::string saved = usb.path() + inside;
                std::filesystem::create_directories(saved);
                ASSERT_TRUE(usb.unmount());
                // Has to follow the unmount: a mount point in use cannot be removed, and remove()
                // takes a folder only when it is empty.
                if (!folderLeft)
                    std::filesystem::remove(usb.path());
                // The quoted 'run' in FolderNameFormat gives the run folder a fixed name, so the
                // checks below can look for "/run" without working out a date.
                const std::string settings = "[PATH]\nSaveFolder=" + saved + "\nLoadFolder=" + (card / "DCIM") +
                                             "\n[Settings]\nFolderNameFormat=\"'run'\"\n";
                const auto form = open(settings);
                EXPECT_EQ(form->Label5->text(), "コピー先のディスク「USBDISK」が接続されていません");
                EXPECT_NE(form->DirectoryListBox1->Directory(), saved);
                const std::string question = "コピー先のディスク「USBDISK」が接続されていません。\n"
                                             "ディスクを接続して［再試行］を押してください。";
                dialogs.answerNext(mrRetry);  // not there yet: asked again
                if (comesBack) {
                    // The order matters: the mount point may have been removed, so it is made
                    // first; the new tmpfs starts empty, so the saved folder is made again after
                    // mounting. The ASSERT_TRUE in here leaves only this function, not the test.
                    dialogs.answerNext(mrRetry, [&] {
                        std::filesystem::create_directories(usb.path());
                        ASSERT_TRUE(usb.mount());
                        std::filesystem::create_directories(saved);
                    });
                } else {
                    dialogs.answerNext(mrAbort);
                }
                QTest::mouseClick(form->Button1, Qt::LeftButton);
                // Two questions in both cases: the first retry finds nothing, and the second
                // answer either brings the disk back or gives up.
                ASSERT_EQ(dialogs.shown().size(), 2u);
                EXPECT_EQ(dialogs.shown()[0].text, question);
                EXPECT_EQ(dialogs.shown()[0].buttons, DialogButtons(mbAbort | mbRetry));
                // The folder the window fell back to must stay untouched, whether or not the disk
                // came back.
                EXPECT_FALSE(std::filesystem::exists(startFolder + "/run"));
                if (comesBack) {
                    EXPECT_EQ(test::contentsOf(saved + "/run").size(), 2u);
                    EXPECT_EQ(form->DirectoryListBox1->Directory(), saved);
                    EXPECT_EQ(form->Label5->text(), "2個のファイルをコピーしました。");
                } else {
                    // With the disk away this path lies on the file system beneath, so a run
                    // folder here would mean photos copied into the bare mount point.
                    EXPECT_FALSE(std::filesystem::exists(saved + "/run"));
                    EXPECT_EQ(form->Label5->text(), "コピー先のディスク「USBDISK」が接続されていません");
                }
                // The settings are read back only after FormDestroy, which is when the form has
                // written them.
                form->FormDestroy();
                const std::string written = test::readFile(program / "vellicot.ini");
                EXPECT_NE(written.find("SaveFolder=" + saved + "\n"), std::string::npos) << written;
                // Puts the current folder back, so the next round's form starts from the same
                // place and not from this round's folders.
                changeDirectory(startFolder);
            }
        }
    }
}

// The desktop opens the program for a card: the saved card, which is out, is not
// asked for; the tree opens at the given card's newest photos, and that is saved.
TEST_F(VolumesInTheWindowTest, ACardGivenAtLaunchIsTheOneOpenedAndAskedFor)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "playing a card needs root";
    // Two separate folders below /media keep the saved card and the given one apart, each with its
    // own mount.
    const test::TempFolder oldMedia("/media");
    test::TmpfsMount oldCard(oldMedia.path(), "size=64k");
    VELLICOT_SKIP_UNLESS_MOUNTED(oldCard);
    oldMedia.makeFolder("DCIM");
    ASSERT_TRUE(oldCard.unmount());
    const test::TempFolder media("/media");
    test::TmpfsMount card(media.path(), "size=1m");
    VELLICOT_SKIP_UNLESS_MOUNTED(card);
    media.write("DCIM/100CANON/IMG_0001.JPG", "one");
    media.write("DCIM/101CANON/IMG_0002.JPG", "two");
    // The last camera folder by name holds no photo, so the form must pass over it and open at
    // 101CANON, the last one with a photo in it.
    media.makeFolder("DCIM/102CANON");
    auto& dialogs = test::ScriptedDialogs::instance();
    const auto form = open("[PATH]\nSaveFolder=" + program.path() + "\nLoadFolder=" + oldCard.path() + "/DCIM\n",
                           card.path());
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_EQ(form->DirectoryListBox2->Directory(), card.path() + "/DCIM/101CANON");
    EXPECT_EQ(form->DriveComboBox2->Drive(), card.path());
    EXPECT_EQ(fileNames(*form->FileListBox1), QStringList{"IMG_0002.JPG"});
    form->FormDestroy();
    EXPECT_NE(test::readFile(program / "vellicot.ini").find("LoadFolder=" + card.path() + "/DCIM/101CANON\n"),
              std::string::npos);

    // A card taken out before its folder is opened (one handed over during a run)
    // is asked for.
    ASSERT_TRUE(card.unmount());
    dialogs.answerNext(mrAbort);
    // The launch path is now a folder on the card, not its mount point, and the absent card must
    // still be recognised from it.
    const auto again = open({}, card.path() + "/DCIM");
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].buttons, DialogButtons(mbAbort | mbRetry));
}

// A folder handed over on the bus with a NUL byte in it, which the system would
// read only up to the NUL (here the program's folder), is no folder.
TEST_F(VolumesInTheWindowTest, AFolderHandedOverWithANulByteIsNoFolder)
{
    const test::TempFolder card;
    card.write("DCIM/IMG_0001.JPG", "one");
    auto& dialogs = test::ScriptedDialogs::instance();
    const auto form = open("[PATH]\nLoadFolder=" + (card / "DCIM") + "\n");
    // The length is given because a string built from the bare literal would end at its first
    // byte, the NUL. The 8 bytes are the NUL, "/", "..", "/" and "etc".
    form->openCard(program.path() + std::string("\0/../etc", 8));
    ASSERT_EQ(dialogs.shown().size(), 1u);
    // The whole name is shown, with the NUL written as %00, so the message does not stop at the
    // program's folder.
    EXPECT_EQ(dialogs.shown()[0].text, "「" + program.path() + "%00/../etc」はフォルダではありません。");
    EXPECT_EQ(form->DirectoryListBox2->Directory(), card / "DCIM");
}

TEST_F(VolumesInTheWindowTest, TheFreeSpaceLabelShowsTheDestinationVolume)
{
    test::TmpfsMount disk(program / "disk", "size=1m");
    VELLICOT_SKIP_UNLESS_MOUNTED(disk);
    const auto form = open("[PATH]\nSaveFolder=" + disk.path() + "\n");
    EXPECT_EQ(form->Label2->text(), "ディスク空き：1,024 KB.");
    // Written through the program's folder but landing on the mounted disk: 1 MB is 1,024 KB, and
    // 1,024 - 300 leaves the 724 KB expected below.
    program.write("disk/IMG_0001.JPG", std::string(300 * 1024, 'x'));
    form->DriveComboBox1Change();
    EXPECT_EQ(form->Label2->text(), "ディスク空き：724 KB.");
    EXPECT_GE(form->Label2->width(), form->Label2->sizeHint().width()) << "the figure is clipped";
    // Taken away, the volume leaves its empty mount point on the disk beneath.
    ASSERT_TRUE(disk.unmount());
    // The path still exists, so asking for its free space would give the figure of the disk
    // beneath; 0 KB shows that the label does not take it for the volume.
    form->DriveComboBox1Change();
    EXPECT_EQ(form->Label2->text(), "ディスク空き：0 KB.");
}

TEST_F(VolumesInTheWindowTest, ChoosingADestinationVolumeShowsItsFreeSpace)
{
    // Where the desktop mounts media: a RAM disk elsewhere is no drive of the box's.
    const test::TempFolder media("/media");
    test::TmpfsMount disk(media / "disk", "size=2m", "DISK");
    VELLICOT_SKIP_UNLESS_MOUNTED(disk);
    const auto form = open();
    form->DriveComboBox1->showPopup();
    form->DriveComboBox1->hidePopup();
    // The entry is the volume's name followed by its mount point. The name given to the mount,
    // DISK, is used here and not the folder's name, disk.
    const int index = form->DriveComboBox1->findText(QString::fromStdString("DISK (" + disk.path() + ")"));
    ASSERT_NE(index, -1);
    form->DriveComboBox1->chooseDrive(disk.path());
    EXPECT_EQ(form->DirectoryListBox1->Directory(), disk.path());
    EXPECT_EQ(form->Label2->text(), "ディスク空き：2,048 KB.");
}

// F5 does what a click on the picture does, from any control that has the focus.
TEST_F(VolumesInTheWindowTest, F5RereadsTheSourceListsAsTheRefreshIconDoes)
{
    const test::TempFolder card;
    card.write("DCIM/A.jpg");
    const auto form = open("[PATH]\nLoadFolder=" + (card / "DCIM") + "\n");
    // A.jpg is there from the start and each turn adds one file, so after the n-th key press the
    // list holds n + 1: 2, 3 and 4.
    int n = 0;
    // The element type is spelled out because the three pointers have different classes, from
    // which a braced list could not deduce a common one.
    for (QWidget* focus : std::initializer_list<QWidget*>{form->FileListBox1, form->DirectoryListBox2, form->Edit1}) {
        card.write("DCIM/new" + std::to_string(++n) + ".jpg");
        QTest::keyClick(focus, Qt::Key_F5);
        EXPECT_EQ(form->FileListBox1->count(), n + 1) << focus->metaObject()->className();
    }
    // F5 pressed in the edit box must refresh the lists without changing the text there.
    EXPECT_EQ(form->Edit1->text(), "yyyymmdd-hhnnss");
}

TEST_F(VolumesInTheWindowTest, TheRefreshIconReReadsTheSourceLists)
{
    const test::TempFolder card;
    for (const char* name : {"DCIM/A.jpg", "DCIM/B.jpg", "DCIM/x.MOV"})
        card.write(name);
    const auto form = open("[PATH]\nLoadFolder=" + (card / "DCIM") + "\n");
    // Row 1 is B.jpg, which stays on the card, so the selection count of 0 below comes from the
    // rereading and not from the file's removal.
    form->FileListBox1->item(1)->setSelected(true);
    std::filesystem::remove(card / "DCIM/A.jpg");
    card.write("DCIM/C.JPG");
    card.makeFolder("DCIM/101NEW");

    clickRefresh(*form);
    // C.JPG shows that the mask ignores case, while x.MOV is present but filtered out until the
    // mask is widened.
    EXPECT_EQ(fileNames(*form->FileListBox1), (QStringList{"B.jpg", "C.JPG"}));
    EXPECT_EQ(form->FileListBox1->GetSelCount(), 0);
    EXPECT_FALSE(form->DirectoryListBox2->findItems("101NEW", Qt::MatchExactly).isEmpty());
    EXPECT_EQ(currentDirectory(), card / "DCIM");

    form->FileListBox1->setMask("*.*");
    card.write("DCIM/y.MOV");
    clickRefresh(*form);
    EXPECT_EQ(fileNames(*form->FileListBox1), (QStringList{"B.jpg", "C.JPG", "x.MOV", "y.MOV"}));
    EXPECT_TRUE(test::ScriptedDialogs::instance().shown().empty());
}

TEST_F(VolumesInTheWindowTest, AVanishedSourceFolderIsReportedAndTheListKeepsItsEntries)
{
    // The message depends on how much is gone: the folder alone, or its parent with it.
    const struct {
        const char* removed;
        const char* message;
    } cases[] = {
        {"DCIM/100TEST", "ファイルが見つかりません."},
        {"DCIM", "不正なファイル名です."},
    };
    for (const auto& c : cases) {
        const test::TempFolder card;
        card.write("DCIM/100TEST/IMG_0001.JPG");
        const auto form = open("[PATH]\nLoadFolder=" + (card / "DCIM/100TEST") + "\n");
        std::filesystem::remove_all(card / c.removed);
        auto& dialogs = test::ScriptedDialogs::instance();
        // Clears what the round before left, so that exactly one dialog belongs to this click.
        dialogs.reset();
        clickRefresh(*form);
        ASSERT_EQ(dialogs.shown().size(), 1u) << c.removed;
        EXPECT_EQ(dialogs.shown()[0].kind, test::ScriptedDialogs::Shown::Kind::Error);
        EXPECT_EQ(dialogs.shown()[0].text, c.message);
        EXPECT_EQ(fileNames(*form->FileListBox1), QStringList{"IMG_0001.JPG"}) << c.removed;
        changeDirectory(startFolder);
    }
}

TEST_F(VolumesInTheWindowTest, RefreshingWithTheCardOutAsksForItAndReadsItWhenItIsBack)
{
    test::TmpfsMount card(program / "CARD", "size=64k", "CARD");
    VELLICOT_SKIP_UNLESS_MOUNTED(card);
    program.write("CARD/DCIM/IMG_0001.JPG");
    const auto form = open("[PATH]\nSaveFolder=" + program.path() + "\nLoadFolder=" + card.path() + "/DCIM\n");
    EXPECT_EQ(form->DriveComboBox2->Drive(), card.path());
    // The name first, which a narrow box shows; the whole mount point as its hint.
    EXPECT_EQ(form->DriveComboBox2->currentText(), QString::fromStdString("CARD (" + card.path() + ")"));
    EXPECT_EQ(form->DriveComboBox2->toolTip(), QString::fromStdString(card.path()));
    // The entries carry the mount point as raw bytes, so the lookup uses a QByteArray and not the
    // displayed text.
    const int listed = form->DriveComboBox2->findData(QByteArray::fromStdString(card.path()));
    EXPECT_EQ(form->DriveComboBox2->itemData(listed, Qt::ToolTipRole).toString(), QString::fromStdString(card.path()));
    ASSERT_TRUE(card.unmount());
    auto& dialogs = test::ScriptedDialogs::instance();

    dialogs.answerNext(mrAbort);
    clickRefresh(*form);
    // Giving up leaves the old entries in place although the card is out.
    EXPECT_EQ(fileNames(*form->FileListBox1), QStringList{"IMG_0001.JPG"});

    // The tmpfs comes back empty and gets only IMG_0002.JPG, so a list holding that name alone
    // proves the card was read again and not merged with the old entries.
    dialogs.answerNext(mrRetry, [this, &card] {
        card.mount();
        program.write("CARD/DCIM/IMG_0002.JPG");
    });
    clickRefresh(*form);
    EXPECT_EQ(fileNames(*form->FileListBox1), QStringList{"IMG_0002.JPG"});
    // One question per click, counted over both: the retry found the card and did not ask again.
    EXPECT_EQ(dialogs.shown().size(), 2u);
}

// Neither the card nor the destination disk the window shows is held busy by it:
// each comes off with a plain umount while the window is open, as the desktop's
// eject does it, and the window then tells each as gone: F5 asks for the card, the
// copy button says the disk is not connected.
TEST_F(VolumesInTheWindowTest, TheCardAndTheDiskShownComeOffWithAPlainUmount)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a card needs root";
    const test::TempFolder place;
    const std::string cardImage = place / "card.img";
    // Held by pointer so that the card can be released and mounted again halfway through the test.
    auto card = std::make_unique<test::ImageMount>(place / "card", cardImage, 16, test::ImageMount::Format::Exfat);
    if (!card->mounted())
        GTEST_SKIP() << card->reason();
    auto disk =
        std::make_unique<test::ImageMount>(place / "disk", place / "disk.img", 16, test::ImageMount::Format::Exfat);
    // Fails where the card's mount merely skips: the first mount has shown that this machine can
    // do it, so a second that does not work is an error.
    ASSERT_TRUE(disk->mounted()) << disk->reason();
    const std::string photos = card->path() + "/DCIM/100CANON";
    std::filesystem::create_directories(photos);
    std::ofstream(photos + "/IMG_0001.JPG", std::ios::binary) << test::photo('1', 1000);
    const auto form = open("[PATH]\nSaveFolder=" + disk->path() + "\nLoadFolder=" + photos + "\n");
    settle(*form);
    showActive(*form);
    ASSERT_EQ(form->DirectoryListBox2->Directory(), photos);
    ASSERT_EQ(form->DirectoryListBox1->Directory(), disk->path());

    // A plain umount is refused as busy while a process has a file open on the volume or stands in
    // it, so its success is the proof.
    EXPECT_TRUE(test::runTool({"umount", card->path()})) << "the card is held busy";
    EXPECT_TRUE(test::runTool({"umount", disk->path()})) << "the disk is held busy";
    auto& dialogs = test::ScriptedDialogs::instance();
    dialogs.reset();
    dialogs.answerNext(mrAbort);
    QTest::keyClick(form->FileListBox1, Qt::Key_F5);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].text, "メディアがセットされていないか、ドライブの準備ができていません。\n"
                                       "メディアをセットして「再試行」ボタンを押して下さい。");

    // The card back in, the disk still off.
    card.reset();
    // The old object is released before this line because the assignment alone would build the new
    // mount while the old one still held the same path.
    card = std::make_unique<test::ImageMount>(place / "card", cardImage, 16, test::ImageMount::Format::Exfat);
    ASSERT_TRUE(card->mounted()) << card->reason();
    dialogs.reset();
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    // Keeps the event loop running until the run has ended; the dialogs are complete only then.
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->CopyState == RunState::Idle; }));
    ASSERT_FALSE(dialogs.shown().empty());
    EXPECT_EQ(dialogs.shown().back().text, "コピー先のディスク「disk」が接続されていません。\n処理を中止します。");
    // With the disk off, this looks at the bare mount point, where a stray copy would have ended
    // up.
    EXPECT_TRUE(std::filesystem::is_empty(disk->path()));
}

}  // namespace
}  // namespace vellicot
