#include "Announcer.h"
#include "AutoSizeLabel.h"
#include "DirectoryListBox.h"
#include "FileListBox.h"
#include "FormFixture.h"
#include "ImageMount.h"
#include "PhotoFixtures.h"
#include "TmpfsMount.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <utility>

namespace vellicot {
namespace {

namespace fs = std::filesystem;

// An exFAT card through FUSE with four photos, a destination disk and a backup
// disk, each a tmpfs of its own.
class BackupInTheWindowTest : public FormFixture {
protected:
    BackupInTheWindowTest()
    {
        test::ScriptedDialogs::instance().reset();
        if (!ready())
            return;
        fs::create_directories(folder);
        for (int n = 1; n <= 4; ++n) {
            const std::string name = "IMG_000" + std::to_string(n) + ".JPG";
            std::ofstream(folder + "/" + name, std::ios::binary) << test::jpegPhoto(static_cast<std::size_t>(20000 + n * 1000));
            names.push_back(name);
        }
    }

    bool ready() const { return exfat.mounted() && disk.mounted() && backup->mounted(); }

    // Asked to erase the card only where a test is about it.
    std::unique_ptr<TForm1> openWithBackup(bool on, bool askToErase = false)
    {
        return open("[PATH]\nSaveFolder=" + disk.path() + "\nLoadFolder=" + folder + "\nBackupFolder=" +
                    backup->path() + "\n[Settings]\nBackup=" + (on ? "1" : "0") +
                    "\nAskToErase=" + (askToErase ? "1" : "0") + "\n");
    }

    // The photos of the card found byte for byte in that folder.
    int wholeCopiesIn(const std::string& copies) const
    {
        int whole = 0;
        for (const std::string& name : names)
            whole += fs::exists(copies + "/" + name) && test::readFile(copies + "/" + name) == test::readFile(folder + "/" + name);
        return whole;
    }

    // What a screen reader was told at the end of the last run.
    static std::string spoken(const TForm1& form)
    {
        return form.findChild<Announcer*>()->accessibleName().toStdString();
    }

    // One letter a listed photo: o dimmed (copied), - offered.
    static std::string marks(const TForm1& form)
    {
        std::string text;
        for (int row = 0; row < form.FileListBox1->count(); ++row)
            text += form.FileListBox1->isDimmed(row) ? 'o' : '-';
        return text;
    }

    test::ScriptedDialogs& dialogs = test::ScriptedDialogs::instance();
    const test::TempFolder places;
    test::ImageMount exfat{places / "card", places / "card.img", 16, test::ImageMount::Format::Exfat};
    test::TmpfsMount disk{places / "disk", "size=8m", "disk"};
    std::unique_ptr<test::TmpfsMount> backup = std::make_unique<test::TmpfsMount>(places / "BACKUP", "size=8m", "BACKUP");
    const std::string folder = exfat.path() + "/DCIM/100CANON";
    std::vector<std::string> names;
};

#define SKIP_UNLESS_READY()                                                                 \
    do {                                                                                    \
        if (!ready())                                                                       \
            GTEST_SKIP() << "no exFAT card or tmpfs here: " << exfat.reason() << disk.reason(); \
    } while (false)

// Backups turned on by the keyboard, their folder chosen in the chooser: the run puts
// every photo on both disks, says so, and the next press finds nothing new.
TEST_F(BackupInTheWindowTest, ARunWithBackupsOnPutsEveryPhotoOnBothDisks)
{
    SKIP_UNLESS_READY();
    const auto form = open("[PATH]\nSaveFolder=" + disk.path() + "\nLoadFolder=" + folder + "\n");
    settle(*form);
    showActive(*form);
    EXPECT_FALSE(form->CheckBox4->isChecked());
    EXPECT_TRUE(form->Label6->text().isEmpty());
    // After the pattern box, by the keyboard; with no folder yet, the box opens the chooser.
    form->Edit1->setFocus();
    QTest::keyClick(form->Edit1, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), form->CheckBox4);
    dialogs.chooseNext(backup->path());
    QTest::keyClick(form->CheckBox4, Qt::Key_Space);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].kind, test::ScriptedDialogs::Shown::Kind::FolderChooser);
    EXPECT_TRUE(form->CheckBox4->isChecked());
    EXPECT_EQ(form->CheckBox4->toolTip(), QString::fromStdString("バックアップ先：" + backup->path()));
    EXPECT_TRUE(form->Label6->toolTip().startsWith(QString::fromStdString("バックアップ先：" + backup->path() + "（空き ")))
        << form->Label6->toolTip().toStdString();
    EXPECT_FALSE(form->Label6->text().isEmpty());

    const std::string runFolder = nextRunFolder(disk.path());
    const std::string backupRun = backup->path() + runFolder.substr(disk.path().size());
    dialogs.answerNext(mrNo);
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    settle(*form);
    EXPECT_EQ(wholeCopiesIn(runFolder), 4);
    EXPECT_EQ(wholeCopiesIn(backupRun), 4);
    EXPECT_EQ(form->Label5->text(), "4個のファイルをコピーしました。両方のディスクにある写真 4個。");
    EXPECT_EQ(spoken(*form), "4個のファイルをコピーしました。両方のディスクにある写真 4個。");
    // Every photo of the card is on both disks: shown, and the card may be cleared.
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(dialogs.shown()[1].text, "このカードの写真 4個には検証済みのコピーがあります。カードから消去しますか？\n"
                                       "消去する前に、コピーをディスクから読み直して確かめます。");
    EXPECT_EQ(dialogs.shown()[1].escapeAnswer, mrNo);
    EXPECT_EQ(wholeCopiesIn(folder), 4);
    EXPECT_EQ(marks(*form), "oooo");
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    settle(*form);
    EXPECT_EQ(form->Label5->text(), "コピーするデータがありません。　すべてコピー済み");
    form->FormDestroy();
    const std::string settings = test::readFile(form->SettingsPath);
    EXPECT_NE(settings.find("BackupFolder=" + backup->path() + "\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("Backup=1\n"), std::string::npos) << settings;
}

// The backup disk gone before a run: asked, and copied onto the main disk alone; once
// it is back, the photos are offered again for their backups, which the next run
// copies from the card into the folder of the same name.
TEST_F(BackupInTheWindowTest, ABackupDiskAwayBeforeARunIsAskedAboutAndTheBackupsFollowLater)
{
    SKIP_UNLESS_READY();
    const auto form = openWithBackup(true);
    settle(*form);
    ASSERT_TRUE(form->CheckBox4->isChecked());
    ASSERT_TRUE(backup->unmount());
    dialogs.answerNext(mrYes);
    const std::string runFolder = nextRunFolder(disk.path());
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    settle(*form);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].text, "バックアップ先のディスク「BACKUP」が接続されていません。\nバックアップなしでコピーしますか？");
    EXPECT_EQ(wholeCopiesIn(runFolder), 4);
    EXPECT_TRUE(fs::is_empty(backup->path()));  // nothing under the mount point it left
    EXPECT_EQ(spoken(*form).rfind("4個のファイルをコピーしました。両方のディスクにある写真 0個。"
                                  "バックアップできなかった写真 4個（",
                                  0),
              0u)
        << spoken(*form);
    EXPECT_EQ(marks(*form), "----");
    EXPECT_TRUE(hintOver(*form->FileListBox1, 0).startsWith("バックアップなし\nコピー済み："));

    ASSERT_TRUE(backup->mount());
    dialogs.reset();
    const std::string laterRun = nextRunFolder(disk.path());
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    settle(*form);
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_EQ(wholeCopiesIn(backup->path() + runFolder.substr(disk.path().size())), 4);
    EXPECT_FALSE(fs::exists(laterRun));  // no second main copy
    EXPECT_EQ(spoken(*form), "4個のファイルをコピーしました。両方のディスクにある写真 4個。");
    EXPECT_EQ(form->Label5->text(), "4個のファイルをコピーしました。両方のディスクにある写真 4個。");
    EXPECT_EQ(marks(*form), "oooo");
}

// The backup disk pulled or filled by another program during the run: the main
// copies are whole, the photos without a backup are named in the status line's
// hint, and they get their backups from the card at the next run.
TEST_F(BackupInTheWindowTest, ABackupDiskPulledOrFullDuringARunLeavesTheMainCopiesWhole)
{
    SKIP_UNLESS_READY();
    const std::string filler = backup->path() + "/filler";
    const struct {
        const char* what;
        std::function<void()> atSecondPhoto;
        std::function<void()> beforeNextRun;
        const char* why;
        bool allLack;  // a pulled disk keeps none of its run's backups
    } cases[] = {
        {"pulled",
         [&] {
             backup->unmount();
             system.clock.seconds += 1.5;  // the next look at the volumes is due
         },
         [&] { ASSERT_TRUE(backup->mount()); }, "バックアップ先のディスク「BACKUP」が取り外されました", true},
        {"filled",
         [&] {
             std::ofstream fill(filler, std::ios::binary);
             const std::string block(4096, 'x');
             while (fill.write(block.data(), block.size()) && fill.flush()) {
             }
         },
         [&] { fs::remove(filler); }, "バックアップ先のディスク「BACKUP」がいっぱいです", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        backup.reset();  // a disk of its own for each case, not one mounted over the last
        backup = std::make_unique<test::TmpfsMount>(places / "BACKUP", "size=8m", "BACKUP");
        const auto form = openWithBackup(true);
        settle(*form);
        bool done = false;
        QObject::connect(form->ProgressBar1, &QProgressBar::valueChanged, [&](int value) {
            if (value == 2 && !std::exchange(done, true))
                c.atSecondPhoto();
        });
        const std::string runFolder = nextRunFolder(disk.path());
        const std::string backupRun = backup->path() + runFolder.substr(disk.path().size());
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        settle(*form);
        EXPECT_TRUE(dialogs.shown().empty());
        EXPECT_EQ(wholeCopiesIn(runFolder), 4);
        const std::string said = spoken(*form);
        const int lacking = c.allLack ? 4 : 4 - wholeCopiesIn(backupRun);
        ASSERT_GE(lacking, 2);
        EXPECT_NE(said.find("バックアップできなかった写真 " + std::to_string(lacking) + "個（" + c.why + "）。"),
                  std::string::npos)
            << said;
        // Each by name in the line's hint.
        const std::string hint = form->Label5->toolTip().toStdString();
        EXPECT_NE(hint.find("IMG_0004.JPG"), std::string::npos) << hint;
        EXPECT_EQ(marks(*form).substr(2), "--");

        c.beforeNextRun();
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        settle(*form);
        EXPECT_EQ(wholeCopiesIn(backupRun), 4);
        EXPECT_EQ(marks(*form), "oooo");
        form->FormDestroy();
        fs::remove_all(runFolder);
    }
}

// Photos copied with backups off, then a window opened with them on: from its first
// look-up the photos are offered again for their backups, which a press copies alone.
TEST_F(BackupInTheWindowTest, AWindowOpenedWithBackupsOnOffersThePhotosWithoutOne)
{
    SKIP_UNLESS_READY();
    const std::string runFolder = nextRunFolder(disk.path());
    {
        const auto form = openWithBackup(false);
        settle(*form);
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        settle(*form);
        ASSERT_EQ(wholeCopiesIn(runFolder), 4);
        EXPECT_EQ(marks(*form), "oooo");
        form->FormDestroy();
    }
    const auto form = openWithBackup(true);
    settle(*form);
    EXPECT_EQ(marks(*form), "----");
    EXPECT_TRUE(hintOver(*form->FileListBox1, 0).startsWith("バックアップなし\n"));
    nextRunFolder(disk.path());
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    settle(*form);
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_EQ(wholeCopiesIn(backup->path() + runFolder.substr(disk.path().size())), 4);
    EXPECT_EQ(marks(*form), "oooo");
}

// A folder that cannot take backups is told and never taken: the destination, a
// folder inside it, the card.
TEST_F(BackupInTheWindowTest, TheDestinationOrTheCardIsNoBackupFolder)
{
    SKIP_UNLESS_READY();
    const auto form = open("[PATH]\nSaveFolder=" + disk.path() + "\nLoadFolder=" + folder + "\n");
    settle(*form);
    fs::create_directories(disk.path() + "/inside");
    const std::pair<std::string, std::string> cases[] = {
        {disk.path(), "コピー先と同じフォルダは、バックアップ先にできません。"},
        {disk.path() + "/inside", "コピー先フォルダの中は、バックアップ先にできません。"},
        {exfat.path() + "/DCIM", "メモリカードの中は、バックアップ先にできません。"},
    };
    for (const auto& [chosen, told] : cases) {
        dialogs.reset();
        dialogs.chooseNext(chosen);
        QTest::mouseClick(form->Button3, Qt::LeftButton);
        ASSERT_EQ(dialogs.shown().size(), 2u) << chosen;
        EXPECT_EQ(dialogs.shown()[1].text, told);
        EXPECT_FALSE(form->CheckBox4->isChecked()) << chosen;
    }
    // Chosen before, the destination moved into it since: the press says so, and nothing runs.
    dialogs.reset();
    dialogs.chooseNext(backup->path());
    QTest::mouseClick(form->Button3, Qt::LeftButton);
    ASSERT_TRUE(form->CheckBox4->isChecked());
    form->DirectoryListBox1->setDirectory(backup->path());
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    settle(*form);
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(dialogs.shown()[1].text, "コピー先と同じフォルダは、バックアップ先にできません。");
    EXPECT_FALSE(form->CheckBox4->isChecked());
    EXPECT_TRUE(fs::is_empty(backup->path()));
}

// After a run, the erase button takes off the card what has its proven copies, onto
// one disk or two; a photo whose copy changed since stays, and is named.
TEST_F(BackupInTheWindowTest, TheEraseButtonTakesOffTheCardOnlyWhatIsProvenOnEachDisk)
{
    SKIP_UNLESS_READY();
    for (const bool withBackup : {false, true}) {
        SCOPED_TRACE(withBackup ? "two disks" : "one disk");
        const auto form = openWithBackup(withBackup, true);
        settle(*form);
        const std::string runFolder = nextRunFolder(disk.path());
        const std::string backupRun = backup->path() + runFolder.substr(disk.path().size());
        dialogs.reset();
        dialogs.answerNext(mrNo);  // not at the end of the run
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        settle(*form);
        ASSERT_EQ(wholeCopiesIn(runFolder), 4);
        ASSERT_EQ(dialogs.unanswered(), 0u);
        std::map<std::string, std::string> photos;
        for (const std::string& name : names)
            photos[name] = test::readFile(folder + "/" + name);
        // The third photo's copy changed on the disk since the run.
        {
            std::fstream copy(runFolder + "/" + names[2], std::ios::in | std::ios::out | std::ios::binary);
            copy.seekp(100);
            copy.put('#');
        }
        // No is the default: Esc erases nothing.
        dialogs.reset();
        dialogs.answerNext(mrNo);
        QTest::mouseClick(form->Button4, Qt::LeftButton);
        ASSERT_EQ(dialogs.shown().size(), 1u);
        // The record's count: the change is found when each copy is read back.
        EXPECT_EQ(dialogs.shown()[0].text.rfind("このカードの写真 4個には検証済みのコピーがあります。", 0), 0u);
        EXPECT_EQ(dialogs.shown()[0].escapeAnswer, mrNo);
        EXPECT_EQ(dialogs.shown()[0].choices.front(), "消去しない(&N)");
        EXPECT_EQ(wholeCopiesIn(folder), 4);

        dialogs.answerNext(mrYes);
        QTest::mouseClick(form->Button4, Qt::LeftButton);
        settle(*form);
        for (const std::string& name : names) {
            const bool kept = name == names[2];
            EXPECT_EQ(fs::exists(folder + "/" + name), kept) << name;
            if (kept)
                continue;
            EXPECT_EQ(test::readFile(runFolder + "/" + name), photos[name]) << name;
            if (withBackup) {
                EXPECT_EQ(test::readFile(backupRun + "/" + name), photos[name]) << name;
            }
        }
        EXPECT_TRUE(fs::is_directory(folder));
        EXPECT_EQ(spoken(*form).rfind("3個をカードから消去しました。1個は消去していません（コピーが変わっています：", 0), 0u)
            << spoken(*form);
        EXPECT_NE(form->Label5->toolTip().toStdString().find(names[2]), std::string::npos);
        EXPECT_TRUE(QTest::qWaitFor([&] { return form->FileListBox1->count() == 1; }));
        form->FormDestroy();
        // The card as it was, for the next case.
        for (const auto& [name, bytes] : photos)
            std::ofstream(folder + "/" + name, std::ios::binary) << bytes;
        fs::remove_all(runFolder);
    }
}

// The files below a folder, by their paths below it, with their bytes.
std::map<std::string, std::string> treeOf(const std::string& folder)
{
    std::map<std::string, std::string> files;
    std::error_code missing;
    for (const auto& entry : fs::recursive_directory_iterator(folder, missing)) {
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), folder).string()] = test::readFile(entry.path().string());
    }
    return files;
}

// A run of the whole card, every kind, from its DCIM folder: once each photo has its
// copies the run asks to clear the card, No by default; yes erases each photo, its
// copies proven byte for byte first, and the card listed again holds nothing. With
// AskToErase=0, nothing is asked.
TEST_F(BackupInTheWindowTest, ARunThatLeavesTheCardCopiedAsksToClearItAndYesDoes)
{
    SKIP_UNLESS_READY();
    const std::string movies = exfat.path() + "/DCIM/101CANON";
    int shot = 0;
    for (const auto& [withBackup, ask] : {std::pair(false, true), std::pair(true, true), std::pair(true, false)}) {
        SCOPED_TRACE(std::string(withBackup ? "two disks" : "one disk") + (ask ? "" : ", not asked"));
        // A card of new photos and a video with its thumbnail.
        ++shot;
        fs::create_directories(movies);
        for (const std::string& name : names)
            std::ofstream(folder + "/" + name, std::ios::binary) << test::jpegPhoto(static_cast<std::size_t>(20000 + shot));
        std::ofstream(movies + "/MVI_0005.MOV", std::ios::binary) << std::string(70000 + shot, 'm');
        std::ofstream(movies + "/MVI_0005.THM", std::ios::binary) << test::jpegPhoto(static_cast<std::size_t>(9000 + shot));
        const std::map<std::string, std::string> before = treeOf(exfat.path() + "/DCIM");
        program.write("vellicot.ini", "[PATH]\nSaveFolder=" + disk.path() + "\nLoadFolder=" + exfat.path() +
                                          "/DCIM\nBackupFolder=" + backup->path() + "\n[Settings]\nFilterIndex=2\nBackup=" +
                                          (withBackup ? "1" : "0") + (ask ? "" : "\nAskToErase=0") + "\n");
        const auto form = open();
        settle(*form);
        const std::string runFolder = nextRunFolder(disk.path());
        const std::string backupRun = backup->path() + runFolder.substr(disk.path().size());
        dialogs.reset();
        // What the disks hold when the question comes.
        std::map<std::string, std::string> onDisk, onBackup;
        dialogs.answerNext(mrYes, [&] {
            onDisk = treeOf(runFolder);
            onBackup = treeOf(backupRun);
        });
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        settle(*form);
        if (!ask) {
            EXPECT_TRUE(dialogs.shown().empty());
            EXPECT_TRUE(treeOf(exfat.path() + "/DCIM") == before);
            EXPECT_EQ(form->Label5->text(), "6個のファイルをコピーしました。両方のディスクにある写真 6個。");
            EXPECT_EQ(form->Label5->toolTip(), "カードの写真はすべてコピー済みです（2台のディスクで確認）");
            form->FormDestroy();
            continue;
        }
        ASSERT_EQ(dialogs.shown().size(), 1u);
        EXPECT_EQ(dialogs.shown()[0].text, "このカードの写真 6個には検証済みのコピーがあります。カードから消去しますか？\n"
                                           "消去する前に、コピーをディスクから読み直して確かめます。");
        EXPECT_EQ(dialogs.shown()[0].escapeAnswer, mrNo);
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->CopyState == RunState::Idle && !form->lookingAtCard(); }));
        // Each photo left the card with its copies whole on each disk.
        for (const auto& [path, bytes] : before) {
            const std::string name = path.substr(path.rfind('/') + 1);  // the run's folder takes them all
            EXPECT_FALSE(fs::exists(exfat.path() + "/DCIM/" + path)) << path;
            EXPECT_TRUE(onDisk[name] == bytes) << path;
            EXPECT_TRUE(test::readFile(runFolder + "/" + name) == bytes) << path;
            if (withBackup) {
                EXPECT_TRUE(onBackup[name] == bytes) << path;
                EXPECT_TRUE(test::readFile(backupRun + "/" + name) == bytes) << path;
            }
        }
        EXPECT_TRUE(fs::is_directory(folder));
        EXPECT_TRUE(fs::is_directory(movies));
        EXPECT_EQ(spoken(*form), "6個をカードから消去しました。");
        form->DirectoryListBox2->setDirectory(folder);
        EXPECT_TRUE(QTest::qWaitFor([&] { return form->FileListBox1->count() == 0; }));
        form->FormDestroy();
    }
}

}  // namespace
}  // namespace vellicot
