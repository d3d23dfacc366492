#include "Announcer.h"
#include "AutoSizeLabel.h"
#include "ClickableImage.h"
#include "CurrentLocale.h"
#include "DirectoryListBox.h"
#include "FaultyFileSystem.h"
#include "EarlierCopies.h"
#include "FileListBox.h"
#include "FormFixture.h"
#include "ScriptedDialogs.h"
#include "SqliteCopyRecord.h"
#include "TmpfsMount.h"
#include "Volumes.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <sqlite3.h>

namespace vellicot {
namespace {

namespace fs = std::filesystem;
using test::contentsOf;
using test::photo;
using Contents = std::map<std::string, std::string>;

// Another program holding the record locked while it lives, or until let go.
class RecordLock {
public:
    explicit RecordLock(const std::string& path, bool locked = true)
    {
        if (!locked)
            return;
        ::sqlite3_open(path.c_str(), &other_);
        ::sqlite3_exec(other_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    }
    ~RecordLock() { letGo(); }
    RecordLock(const RecordLock&) = delete;
    RecordLock& operator=(const RecordLock&) = delete;

    void letGo()
    {
        ::sqlite3_close(other_);
        other_ = nullptr;
    }

private:
    sqlite3* other_ = nullptr;
};

// A card of ten photos, IMG_0001.JPG to IMG_0010.JPG, and a disk to copy them to.
class NewPhotosTest : public FormFixture {
protected:
    NewPhotosTest()
    {
        // The fixed clock's local time is its time in UTC.
        ::setenv("TZ", "UTC0", 1);
        ::tzset();
        CurrentLocale::set(LocaleValues::defaults());
        dialogs.reset();
        for (int n = 1; n <= 10; ++n)
            card.write("DCIM/" + name(n), photo(static_cast<char>('@' + n), 2000 + n));
    }

    static std::string name(int n)
    {
        char text[16];
        std::snprintf(text, sizeof text, "IMG_%04d.JPG", n);
        return text;
    }

    std::unique_ptr<TForm1> openCard(const std::string& extra = {})
    {
        auto form = open("[PATH]\nSaveFolder=" + disk.path() + "\nLoadFolder=" + (card / "DCIM") +
                         "\n[Settings]\nFolderNameFormat=yyyymmdd-hhnnss\n" + extra);
        waitForMarks(*form);
        return form;
    }

    // The marks come from a thread of their own, while the window goes on.
    static void waitForMarks(const TForm1& form)
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !form.lookingUp(); }));
    }

    static void press(TForm1& form)
    {
        form.Button1->click();
        waitForMarks(form);
    }

    std::string nextRunFolder() { return FormFixture::nextRunFolder(disk.path()); }

    // The window with a record of the test's own, and a card handed to it.
    std::unique_ptr<TForm1> openWith(CopyRecord& record, const std::string& cardFolder = {})
    {
        return std::make_unique<TForm1>(Services{dialogs, system.clock, system.drives, system.files, record},
                                        desktop.services(), AppFolders{program.path(), program / "config"}, cardFolder);
    }

    static void clickRow(TForm1& form, int row)
    {
        FileListBox& list = *form.FileListBox1;
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(row)).center());
    }

    // One letter a listed file: o dimmed (copied before), s selected, - neither,
    // S both.
    static std::string rows(const TForm1& form)
    {
        std::string text;
        for (int row = 0; row < form.FileListBox1->count(); ++row) {
            const bool dimmed = form.FileListBox1->isDimmed(row), selected = form.FileListBox1->Selected(row);
            text += dimmed ? (selected ? 'S' : 'o') : (selected ? 's' : '-');
        }
        return text;
    }

    Contents photos(std::initializer_list<int> numbers) const
    {
        Contents expected;
        for (int n : numbers)
            expected[name(n)] = photo(static_cast<char>('@' + n), 2000 + n);
        return expected;
    }


    // The darkest grey of a row's pixels, its text.
    static int darkestOf(TForm1& form, int row)
    {
        const QImage picture = form.FileListBox1->viewport()->grab().toImage();
        const QRect box = form.FileListBox1->visualItemRect(form.FileListBox1->item(row));
        int darkest = 255;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                darkest = std::min(darkest, qGray(picture.pixel(x * picture.width() / form.FileListBox1->viewport()->width(),
                                                                y * picture.height() / form.FileListBox1->viewport()->height())));
        return darkest;
    }

    test::ScriptedDialogs& dialogs = test::ScriptedDialogs::instance();
    const test::TempFolder card;
    const test::TempFolder disk;
};

TEST_F(NewPhotosTest, OnlyTheNewPhotosAreOfferedUntilTheUserAsksForOthers)
{
    const std::string first = nextRunFolder();
    {
        // Nothing copied yet: the window is as it always was.
        const auto form = openCard();
        EXPECT_EQ(rows(*form), "----------");
        EXPECT_TRUE(form->CheckBox1->isChecked());
        EXPECT_EQ(form->Label5->text(), "");
        for (int row : {0, 1, 2})
            clickRow(*form, row);
        press(*form);
        EXPECT_EQ(contentsOf(first), photos({1, 2, 3}));
        // Marked at once, and no longer selected.
        EXPECT_EQ(rows(*form), "ooo-------");
        EXPECT_EQ(form->Label5->text(), "3個のファイルをコピーしました。　未コピー 7個");
        EXPECT_GT(darkestOf(*form, 0), darkestOf(*form, 3) + 40) << "a copied file is drawn dimmed";
        EXPECT_EQ(hintOver(*form->FileListBox1, 0), QString::fromUtf8("コピー済み：") + "1999/11/10 18:44\n" +
                                          QString::fromStdString(first) + "/IMG_0001.JPG");
    }
    const std::string second = nextRunFolder();
    {
        // The next time the card is opened: the new ones selected, the box unticked.
        const auto form = openCard();
        EXPECT_EQ(rows(*form), "ooosssssss");
        EXPECT_FALSE(form->CheckBox1->isChecked());
        EXPECT_EQ(form->Label5->text(), "新しいファイル 7個、コピー済み 3個");
        press(*form);
        EXPECT_EQ(contentsOf(second), photos({4, 5, 6, 7, 8, 9, 10}));
        EXPECT_EQ(rows(*form), "oooooooooo");

        // A second press finds nothing new.
        const std::string third = nextRunFolder();
        press(*form);
        EXPECT_EQ(form->Label5->text(), "コピーするデータがありません。");
        EXPECT_FALSE(fs::exists(third));

        // An old photo chosen by hand, and the box ticked: copied again.
        clickRow(*form, 4);
        EXPECT_EQ(rows(*form), "ooooSooooo");
        press(*form);
        EXPECT_EQ(contentsOf(third), photos({5}));
        // Every run's result is announced, the session's first and the later ones.
        EXPECT_EQ(form->findChild<Announcer*>()->accessibleName(), "1個のファイルをコピーしました。");
        const std::string fourth = nextRunFolder();
        form->CheckBox1->click();
        press(*form);
        EXPECT_EQ(contentsOf(fourth), photos({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    }
}

// The copy button pressed before the marks came waits for them: with every photo
// copied before, no run starts and no dated folder is made. The look-up is held
// back, so that the press always comes first.
TEST_F(NewPhotosTest, APressBeforeTheMarksCameWaitsForThem)
{
    press(*openCard());
    const std::string run = nextRunFolder();
    test::FaultyFileSystem slow;
    slow.slowFirstStatus(300);
    program.write("vellicot.ini", "[PATH]\nSaveFolder=" + disk.path() + "\nLoadFolder=" + (card / "DCIM") + "\n");
    const auto form = std::make_unique<TForm1>(Services{dialogs, system.clock, system.drives, slow, system.record},
                                               desktop.services(), AppFolders{program.path(), program / "config"});
    ASSERT_TRUE(form->lookingUp());
    form->Button1->click();
    EXPECT_EQ(form->Label5->text(), "コピーするデータがありません。");
    EXPECT_FALSE(fs::exists(run));
}

// While a press waits for marks slow to come (a large record not in memory), the
// window paints and answers, and a second press stops: no run starts.
TEST_F(NewPhotosTest, APressWaitingForTheMarksKeepsTheWindowAliveAndAStopStops)
{
    // One photo copied before: the look-up of the others then asks the disk, and
    // the first look is held back.
    {
        const auto form = openCard();
        clickRow(*form, 0);
        press(*form);
        form->FormDestroy();
        changeDirectory(startFolder);
    }
    // Stopped first: without the stop, that run would copy the nine new photos.
    for (const bool stop : {true, false}) {
        test::FaultyFileSystem slow;
        slow.slowFirstStatus(600);
        const std::string run = nextRunFolder();
        program.write("vellicot.ini", "[PATH]\nSaveFolder=" + disk.path() + "\nLoadFolder=" + (card / "DCIM") + "\n");
        const auto form = std::make_unique<TForm1>(Services{dialogs, system.clock, system.drives, slow, system.record},
                                                   desktop.services(), AppFolders{program.path(), program / "config"});
        showActive(*form);
        ASSERT_TRUE(form->lookingUp());
        // Paints asked for while the press waits.
        int paints = 0;
        struct PaintCounter : QObject {
            int& count;
            explicit PaintCounter(int& c) : count(c) {}
            bool eventFilter(QObject*, QEvent* event) override
            {
                count += event->type() == QEvent::Paint;
                return false;
            }
        } counter(paints);
        qApp->installEventFilter(&counter);
        QTimer::singleShot(100, form.get(), [&] { form->Label5->update(); });
        QTimer::singleShot(250, form.get(), [&] { form->Label5->update(); });
        if (stop)
            QTimer::singleShot(300, form.get(), [&] { QTest::mouseClick(form->Button1, Qt::LeftButton); });
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        EXPECT_GE(paints, 2) << stop;
        if (stop) {
            EXPECT_FALSE(form->lookingUp());
        }
        EXPECT_EQ(form->CopyState, RunState::Idle) << stop;
        EXPECT_EQ(fs::exists(run), !stop) << stop;
        qApp->removeEventFilter(&counter);
        form->FormDestroy();
        changeDirectory(startFolder);
    }
}

// With the box ticked the whole list is copied; at the end all of it is marked and
// the box unticked, so that the next press copies nothing twice.
TEST_F(NewPhotosTest, ARunOfTheWholeListLeavesNothingNewToCopy)
{
    const auto form = openCard();
    const std::string first = nextRunFolder();
    press(*form);
    EXPECT_EQ(contentsOf(first).size(), 10u);
    EXPECT_EQ(rows(*form), "oooooooooo");
    EXPECT_FALSE(form->CheckBox1->isChecked());
    const std::string second = nextRunFolder();
    press(*form);
    EXPECT_EQ(form->Label5->text(), "コピーするデータがありません。");
    EXPECT_FALSE(fs::exists(second));

    // Another folder with nothing copied from it: the box is ticked again.
    card.write("DCIM/101CANON/IMG_0011.JPG", photo('k', 10));
    form->DirectoryListBox2->setDirectory(card / "DCIM/101CANON");
    waitForMarks(*form);
    EXPECT_EQ(rows(*form), "-");
    EXPECT_TRUE(form->CheckBox1->isChecked());
    // What a press said of the other folder's list went with it.
    EXPECT_EQ(form->Label5->text(), "");
}

// Copies on a USB disk that is not connected now: the photos are new again, and the
// status line says why.
TEST_F(NewPhotosTest, PhotosCopiedToADiskNotConnectedStayNewAndTheLineSaysWhy)
{
    fs::create_directories("/media");
    const test::TempFolder user("/media");  // the desktop mounts a user's disks in a folder of theirs
    test::TmpfsMount usb(user / "USBDISK", "size=4m");
    VELLICOT_SKIP_UNLESS_MOUNTED(usb);
    {
        const auto form = open("[PATH]\nSaveFolder=" + usb.path() + "\nLoadFolder=" + (card / "DCIM") + "\n");
        waitForMarks(*form);
        press(*form);
        EXPECT_EQ(rows(*form), "oooooooooo");
        form->FormDestroy();
    }
    changeDirectory(startFolder);
    ASSERT_TRUE(usb.unmount());
    // The user copies to another disk now.
    const auto form = open("[PATH]\nSaveFolder=" + disk.path() + "\nLoadFolder=" + (card / "DCIM") + "\n");
    waitForMarks(*form);
    EXPECT_EQ(rows(*form), "----------");
    EXPECT_TRUE(form->CheckBox1->isChecked());
    EarlierCopies away;
    away.away = 10;
    away.awayDisk = "USBDISK";
    const std::vector<std::string> forms = awayTexts(away);
    EXPECT_NE(std::find(forms.begin(), forms.end(), form->Label5->text().toStdString()), forms.end())
        << form->Label5->text().toStdString();
    EXPECT_LE(form->Label5->x() + form->Label5->width(), form->Label4->x());
}

TEST_F(NewPhotosTest, NewOnlyOffMarksNothingButTheRecordIsKept)
{
    const std::string first = nextRunFolder();
    {
        const auto form = openCard("NewOnly=0\n");
        press(*form);
        EXPECT_EQ(rows(*form), "----------");
        EXPECT_TRUE(form->CheckBox1->isChecked());
    }
    {
        const auto form = openCard("NewOnly=0\n");
        EXPECT_EQ(rows(*form), "----------");
        EXPECT_TRUE(form->CheckBox1->isChecked());
    }
    const auto form = openCard();
    EXPECT_EQ(rows(*form), "oooooooooo");
    EXPECT_EQ(form->Label5->text(), "新しいファイル 0個、コピー済み 10個");
}

// A record that cannot take a run's rows (locked by another program for the whole
// run): the status line says so, the run's copies are marked all the same, so that
// a second press finds nothing new, and the rows go into the record at close.
TEST_F(NewPhotosTest, ARunTheRecordCouldNotTakeIsToldAndStaysMarked)
{
    const std::string first = nextRunFolder();
    const test::TempFolder home;
    const std::string path = home / "copies.sqlite";
    SqliteCopyRecord record(path, SqliteCopyRecord::Waits{100, 100});
    program.write("vellicot.ini", "[PATH]\nSaveFolder=" + disk.path() + "\nLoadFolder=" + (card / "DCIM") + "\n");
    TForm1 form(Services{dialogs, system.clock, system.drives, system.files, record}, desktop.services(),
                AppFolders{program.path(), program / "config"});
    waitForMarks(form);
    sqlite3* other = nullptr;
    ::sqlite3_open(path.c_str(), &other);
    ::sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    press(form);
    EXPECT_EQ(contentsOf(first).size(), 10u);
    EXPECT_EQ(form.Label5->text(), "10個コピー、コピーの記録を書き込めませんでした。");
    EXPECT_EQ(form.findChild<Announcer*>()->accessibleName(),
              "10個のファイルをコピーしました。コピーの記録を書き込めませんでした。");
    EXPECT_EQ(rows(form), "oooooooooo");
    EXPECT_FALSE(form.CheckBox1->isChecked());
    const std::string second = nextRunFolder();
    press(form);
    EXPECT_EQ(form.Label5->text(), "コピーするデータがありません。");
    EXPECT_FALSE(fs::exists(second));
    // Another photo, copied while the record is still locked: the rows of both runs
    // are kept.
    card.write("DCIM/" + name(11), photo('K', 2011));
    QTest::mouseClick(form.Image3, Qt::LeftButton);
    waitForMarks(form);
    EXPECT_EQ(rows(form), "oooooooooos");
    const std::string third = nextRunFolder();
    press(form);
    EXPECT_EQ(contentsOf(third).size(), 1u);
    EXPECT_EQ(rows(form), "ooooooooooo");
    ::sqlite3_close(other);
    form.FormDestroy();
    const PhotoFolder photos = photoFolderOf(volumeOf(card.path()), card / "DCIM");
    EXPECT_EQ(record.copiesFrom(photos.card, photos.relative).value().size(), 11u);
    changeDirectory(startFolder);
}

// The look at the card's other folders knows the copies the record could not take:
// a folder copied while the record was locked is not told as new once the record
// answers again, before its rows are written.
TEST_F(NewPhotosTest, AFolderCopiedWhileTheRecordIsLockedIsNotToldAsNew)
{
    const test::TempFolder camera;
    for (int n = 1; n <= 3; ++n)
        camera.write("DCIM/100CANON/" + name(n), photo(static_cast<char>('@' + n), 2000 + n));
    camera.write("DCIM/101CANON/" + name(4), photo('D', 2004));
    const test::TempFolder home;
    const std::string path = home / "copies.sqlite";
    SqliteCopyRecord record(path, SqliteCopyRecord::Waits{100, 100});
    program.write("vellicot.ini",
                  "[PATH]\nSaveFolder=" + disk.path() + "\nLoadFolder=" + (camera / "DCIM/100CANON") + "\n");
    const auto form = openWith(record);
    settle(*form);
    RecordLock lock(path);
    nextRunFolder();
    press(*form);
    settle(*form);
    EXPECT_EQ(rows(*form), "ooo");
    lock.letGo();
    form->DirectoryListBox2->setDirectory(camera / "DCIM/101CANON");
    settle(*form);
    ASSERT_EQ(form->FileListBox1->names(), std::vector<std::string>{name(4)});
    EXPECT_EQ(form->Label5->toolTip(), "");
    EXPECT_EQ(form->Label5->text().indexOf("100CANON"), -1) << form->Label5->text().toStdString();
    changeDirectory(startFolder);
}

// A record that is damaged, locked or read-only never stops the list or the copy:
// every file is new, the status line says so once, and the count is the photos
// named, with a word when their rows could not be written.
TEST_F(NewPhotosTest, ARecordThatCannotBeUsedLeavesTheListAndTheCopyWorking)
{
    const std::string first = nextRunFolder();
    {
        // Copied once, so that a record that answered would mark them.
        const auto form = openCard();
        press(*form);
    }
    const test::TempFolder temp;
    test::TmpfsMount readOnly(temp / "ro", "size=1m");
    VELLICOT_SKIP_UNLESS_MOUNTED(readOnly);
    fs::copy_file(system.recordFolder / "copies.sqlite", readOnly.path() + "/copies.sqlite");
    ASSERT_TRUE(readOnly.remountReadOnly());
    const struct {
        const char* what;
        std::string path;
        bool locked;
        const char* result;  // the status line after the run
    } cases[] = {
        // Set aside: a new record takes the run's rows.
        {"damaged", temp.write("damaged/copies.sqlite", std::string(8192, 'x')), false,
         "10個のファイルをコピーしました。"},
        {"locked by another program", system.recordFolder / "copies.sqlite", true,
         "10個コピー、コピーの記録を書き込めませんでした。"},
        {"on a read-only medium", readOnly.path() + "/copies.sqlite", false,
         "10個コピー、コピーの記録を書き込めませんでした。"},
    };
    for (const auto& c : cases) {
        SqliteCopyRecord record(c.path, SqliteCopyRecord::Waits{100, 100});
        sqlite3* other = nullptr;
        if (c.locked) {
            ::sqlite3_open(c.path.c_str(), &other);
            ::sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
        }
        program.write("vellicot.ini", "[PATH]\nSaveFolder=" + disk.path() + "\nLoadFolder=" + (card / "DCIM") + "\n");
        TForm1 form(Services{dialogs, system.clock, system.drives, system.files, record}, desktop.services(),
                    AppFolders{program.path(), program / "config"});
        waitForMarks(form);
        EXPECT_EQ(rows(form), "----------") << c.what;
        EXPECT_TRUE(form.CheckBox1->isChecked()) << c.what;
        EXPECT_EQ(form.Label5->text(), "コピーの記録を使用できません。") << c.what;
        form.Label5->setText(QString());
        QTest::mouseClick(form.Image3, Qt::LeftButton);  // the list read again: said once
        waitForMarks(form);
        EXPECT_EQ(form.Label5->text(), "") << c.what;
        const std::string run = nextRunFolder();
        press(form);
        EXPECT_EQ(contentsOf(run).size(), 10u) << c.what;
        EXPECT_EQ(form.Label5->text(), c.result) << c.what;
        ::sqlite3_close(other);
        changeDirectory(startFolder);
    }
}

// A card opens at its oldest folder with new photos only when the record can tell
// which are new: a damaged or locked record leaves it at its newest.
TEST_F(NewPhotosTest, ARecordThatCannotBeUsedLeavesTheCardAtItsNewestFolder)
{
    const test::TempFolder camera;
    camera.write("DCIM/100CANON/" + name(1), photo('A', 2001));
    camera.write("DCIM/101CANON/" + name(2), photo('B', 2002));
    const test::TempFolder home;
    const struct {
        const char* what;
        std::string path;
        bool locked;
        const char* handed;  // below the card's root
        const char* opened;
    } cases[] = {
        {"usable", home / "usable.sqlite", false, "", "DCIM/100CANON"},
        {"usable, handed DCIM", home / "usable.sqlite", false, "DCIM", "DCIM/100CANON"},
        {"usable, handed a camera folder, which opens as named", home / "usable.sqlite", false, "DCIM/101CANON",
         "DCIM/101CANON"},
        {"damaged", home.write("damaged.sqlite", std::string(8192, 'x')), false, "", "DCIM/101CANON"},
        {"locked", home / "locked.sqlite", true, "", "DCIM/101CANON"},
    };
    for (const auto& c : cases) {
        SqliteCopyRecord record(c.path, SqliteCopyRecord::Waits{100, 100});
        const RecordLock lock(c.path, c.locked);
        // Found damaged (and set aside) before the card is looked at, as another
        // card's look may have found it.
        record.copiesFrom("serial:0000-0000", "");
        program.write("vellicot.ini", "[PATH]\nSaveFolder=" + disk.path() + "\n");
        const auto form = openWith(record, *c.handed ? camera / c.handed : camera.path());
        settle(*form);
        EXPECT_EQ(form->DirectoryListBox2->Directory(), camera / c.opened) << c.what;
        changeDirectory(startFolder);
    }
}

// A file clicked while the card's folders are still being looked at (the record is
// slow to answer) stays chosen: the look's answer opens no other folder.
TEST_F(NewPhotosTest, AChoiceMadeBeforeTheCardsLookAnswersStands)
{
    const test::TempFolder camera;
    camera.write("DCIM/100CANON/" + name(1), photo('A', 2001));
    camera.write("DCIM/101CANON/" + name(2), photo('B', 2002));
    camera.write("DCIM/101CANON/" + name(3), photo('C', 2003));
    const test::TempFolder home;
    const std::string path = home / "copies.sqlite";
    SqliteCopyRecord record(path, SqliteCopyRecord::Waits{5000, 5000});
    record.copiesFrom("serial:0000-0000", "");  // made, so that it can be locked
    for (const bool click : {false, true}) {
        RecordLock lock(path);
        program.write("vellicot.ini", "[PATH]\nSaveFolder=" + disk.path() + "\n");
        const auto form = openWith(record, camera.path());
        form->show();
        ASSERT_EQ(form->DirectoryListBox2->Directory(), camera / "DCIM/101CANON");
        ASSERT_TRUE(form->lookingAtCard());
        if (click)
            clickRow(*form, 1);
        lock.letGo();
        settle(*form);
        EXPECT_EQ(form->DirectoryListBox2->Directory(), camera / (click ? "DCIM/101CANON" : "DCIM/100CANON")) << click;
        if (click) {
            EXPECT_EQ(rows(*form), "-s");
            EXPECT_FALSE(form->CheckBox1->isChecked());
        }
        changeDirectory(startFolder);
    }
}

// A click to look at a photo chooses it alone: the run says what it left of the
// folder's new photos, and a second press, finding none chosen, says how to copy them.
TEST_F(NewPhotosTest, ARunOfAClickedPhotoSaysWhatItLeftAndHowToCopyIt)
{
    const auto form = openCard();
    showActive(*form);
    clickRow(*form, 2);
    EXPECT_FALSE(form->CheckBox1->isChecked());
    const std::string first = nextRunFolder();
    press(*form);
    EXPECT_EQ(contentsOf(first), photos({3}));
    EXPECT_EQ(form->Label5->text(), "1個のファイルをコピーしました。　未コピー 9個");
    EXPECT_EQ(form->findChild<Announcer*>()->accessibleName(),
              "1個のファイルをコピーしました。\nこのフォルダの新しい写真 9個はコピーしていません");
    EXPECT_EQ(rows(*form), "--o-------");
    const std::string second = nextRunFolder();
    press(*form);
    EXPECT_FALSE(fs::exists(second));
    EXPECT_TRUE(form->Label5->text() == "コピーするデータがありません。新しい写真 9個は、選ぶか「全てコピーする」でコピーできます。" ||
                form->Label5->text() == "選ばれたファイルがありません（新しい写真 9個）。")
        << form->Label5->text().toStdString();
    // The whole list ticked: nothing is left, nothing said of it.
    form->CheckBox1->click();
    const std::string third = nextRunFolder();
    press(*form);
    EXPECT_EQ(contentsOf(third).size(), 10u);
    EXPECT_EQ(form->Label5->text(), "10個のファイルをコピーしました。");
}

// The record renamed over (a restore) or deleted while the window is open: the next
// run's rows go into the record at its path, and its photos are marked copied.
TEST_F(NewPhotosTest, ARecordReplacedOrDeletedWhileTheWindowIsOpenTakesTheNextRun)
{
    for (const bool deleted : {false, true}) {
        SCOPED_TRACE(deleted ? "deleted" : "renamed over");
        const test::TempFolder home;
        const std::string path = home / "copies.sqlite";
        SqliteCopyRecord record(path);
        program.write("vellicot.ini", "[PATH]\nSaveFolder=" + disk.path() + "\nLoadFolder=" + (card / "DCIM") + "\n");
        fs::remove(card / ("DCIM/" + name(11)));
        const auto form = openWith(record);
        waitForMarks(*form);
        nextRunFolder();
        press(*form);
        ASSERT_EQ(rows(*form), "oooooooooo");
        if (deleted) {
            fs::remove(path);
        } else {
            // An empty record of a backup put back.
            SqliteCopyRecord(home / "restored.sqlite").copiesFrom("serial:0000-0000", "");
            fs::rename(home / "restored.sqlite", path);
        }
        card.write("DCIM/" + name(11), photo('K', 2011));
        QTest::mouseClick(form->Image3, Qt::LeftButton);
        waitForMarks(*form);
        nextRunFolder();
        press(*form);
        EXPECT_EQ(form->Label5->text().indexOf("記録"), -1) << form->Label5->text().toStdString();
        const PhotoFolder photos = photoFolderOf(volumeOf(card.path()), card / "DCIM");
        const auto rowsThere = SqliteCopyRecord(path).copiesFrom(photos.card, photos.relative);
        ASSERT_TRUE(rowsThere.has_value());
        // The record at the path knew none of them: all were new, and all are in it now.
        EXPECT_EQ(rowsThere->size(), 11u);
        EXPECT_EQ(rows(*form), "ooooooooooo");
        form->FormDestroy();
        changeDirectory(startFolder);
    }
}

}  // namespace
}  // namespace vellicot
