#include "AutoSizeLabel.h"
#include "CurrentLocale.h"
#include "DirectoryListBox.h"
#include "DirectoryListing.h"
#include "DriveComboBox.h"
#include "FileListBox.h"
#include "FormFixture.h"
#include "SqliteCopyRecord.h"
#include "SystemFileSystem.h"
#include "GvfsSession.h"
#include "LocaleValues.h"
#include "Paths.h"
#include "PhotoFixtures.h"
#include "SlowCall.h"
#include "Volumes.h"

#include <QPushButton>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

namespace vellicot {
namespace {

namespace fs = std::filesystem;
using Contents = std::map<std::string, std::string>;

const char* const insertMedium = "メディアがセットされていないか、ドライブの準備ができていません。\n"
                                 "メディアをセットして「再試行」ボタンを押して下さい。";

// Devices the desktop mounted through its gvfs, on the test's private bus: cameras
// as zips of a card with a storage folder (the archive back end), and the
// localtest back end, which shows the whole system.
// Counts the paint events of the widget it watches.
struct PaintCounter : QObject {
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
    int paints = 0;
};

class DevicesInTheWindowTest : public FormFixture {
protected:
    // Whether gvfs holds a listing of the folder while its back ends are held, a
    // second and a half after they were (what the kernel kept has gone stale by
    // then). Among many other sessions' daemons gvfs has been seen to answer all
    // the same: the window's waits are then not tried here (the tests of a held
    // FUSE daemon try them).
    bool holdsAListing(const std::string& folder) const
    {
        QTest::qWait(1500);
        SlowCall<bool> listing([folder] { return !listSubfolders(folder).empty(); });
        return !listing.waitFor(std::chrono::milliseconds(300), {});
    }

    DevicesInTheWindowTest()
    {
        ::setenv("TZ", "UTC0", 1);
        ::tzset();
        CurrentLocale::set(LocaleValues::defaults());
        dialogs.reset();
        // Two card slots, a photo in the second.
        camera.write("store_00010001/DCIM/100NIKON/DSC_0001.JPG", test::jpegPhoto(30'000));
        camera.write("store_00010001/DCIM/100NIKON/DSC_0002.JPG", test::jpegPhoto(50'000));
        camera.write("store_00020001/DCIM/100NIKON/DSC_5000.JPG", test::jpegPhoto(40'000));
        test::zipFolder(camera.path(), zips / "camA.zip");
        test::zipFolder(camera.path(), zips / "camB.zip");
    }
    ~DevicesInTheWindowTest() override { changeDirectory(startFolder); }

    std::string mountCamera(const std::string& zip) { return gvfs.mount(test::GvfsSession::archiveLocation(zips / zip)); }

    std::unique_ptr<TForm1> openAt(const std::string& device, const std::string& loadFolder = {})
    {
        auto form = open("[PATH]\nSaveFolder=" + disk.path() + "\nLoadFolder=" + loadFolder + "\n", device);
        settle(*form);
        return form;
    }

    void press(TForm1& form)
    {
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        settle(form);
    }

    static std::string dimmedRows(const TForm1& form)
    {
        std::string rows;
        for (int row = 0; row < form.FileListBox1->count(); ++row)
            rows += form.FileListBox1->isDimmed(row) ? 'o' : '-';
        return rows;
    }

    // Whether a folder holds the camera's photos, byte for byte, and nothing else.
    bool holdsThePhotos(const std::string& folder) const
    {
        const Contents copied = test::contentsOf(folder);
        return copied == Contents{{"DSC_0001.JPG", test::readFile(camera / "store_00010001/DCIM/100NIKON/DSC_0001.JPG")},
                                  {"DSC_0002.JPG", test::readFile(camera / "store_00010001/DCIM/100NIKON/DSC_0002.JPG")}};
    }

    // Photos of 16 MB in DCIM/100CANON of the folder the localtest device shows, for
    // runs long enough to be broken into.
    Contents putLargePhotos(int count) const
    {
        Contents originals;
        for (int n = 1; n <= count; ++n) {
            const std::string name = "IMG_" + std::to_string(1000 + n) + ".JPG";
            originals[name] = test::photo(static_cast<char>('@' + n), 16'000'000);
            photos.write("DCIM/100CANON/" + name, originals[name]);
        }
        return originals;
    }

    test::ScriptedDialogs& dialogs = test::ScriptedDialogs::instance();
    const test::TempFolder camera, zips, disk, photos;
    test::GvfsSession gvfs;
};

TEST_F(DevicesInTheWindowTest, EachDeviceIsADriveByItsDesktopNameAndOpensAtItsNewestPhotos)
{
    const std::string local = gvfs.mount("localtest://" + photos.path());
    const std::string camA = mountCamera("camA.zip");
    const auto form = openAt(camA);

    // After the volumes, by the desktop's names, each with its folder as its hint;
    // the FUSE mount they share is none.
    const DriveComboBox& box = *form->DriveComboBox2;
    const int count = box.count();
    ASSERT_GE(count, 3);
    EXPECT_EQ(box.itemText(count - 2), "camA.zip");
    EXPECT_EQ(box.itemData(count - 2, Qt::ToolTipRole).toString().toStdString(), camA);
    EXPECT_EQ(box.itemText(count - 1), "localtest");
    EXPECT_EQ(box.itemData(count - 1, Qt::ToolTipRole).toString().toStdString(), local);
    for (int item = 0; item < count - 2; ++item)
        EXPECT_NE(box.itemData(item, Qt::ToolTipRole).toString().toStdString(), gvfs.fuseFolder());
    EXPECT_GT(desktop.deviceNamesAsked, 0);
    EXPECT_EQ(box.currentText(), "camA.zip");
    EXPECT_EQ(box.Drive(), camA);

    // Handed its root, the camera opens at its folder of photos, in its storage; the
    // tree starts at the device.
    EXPECT_EQ(form->DirectoryListBox2->Directory(), camA + "/store_00010001/DCIM/100NIKON");
    std::vector<std::string> tree;
    for (int row = 0; row < form->DirectoryListBox2->count(); ++row)
        tree.push_back(form->DirectoryListBox2->item(row)->text().toStdString());
    EXPECT_EQ(tree, (std::vector<std::string>{"camA.zip", "store_00010001", "DCIM", "100NIKON"}));
    EXPECT_EQ(form->FileListBox1->names(), (std::vector<std::string>{"DSC_0001.JPG", "DSC_0002.JPG"}));
    // The other slot's photo is not left unseen.
    EXPECT_EQ(form->Label5->toolTip(), "ほかのフォルダにも新しい写真があります：store_00020001/100NIKON 1個");

    showActive(*form);
    const std::string run = nextRunFolder(disk.path());
    press(*form);
    EXPECT_TRUE(holdsThePhotos(run));
    EXPECT_EQ(form->Label5->text().toStdString().rfind("2個のファイルをコピーしました。", 0), 0u);
    EXPECT_EQ(dimmedRows(*form), "oo");
}

// Two cameras with the same photos under the same names and times: what was copied
// from one is new on the other, and known again on the first after a new mount.
TEST_F(DevicesInTheWindowTest, TwoDevicesWithTheSamePhotosAreKeptApartInTheRecord)
{
    const std::string camA = mountCamera("camA.zip");
    const std::string camB = mountCamera("camB.zip");
    const auto form = openAt(camA);
    const std::string first = nextRunFolder(disk.path());
    press(*form);
    EXPECT_TRUE(holdsThePhotos(first));

    form->openCard(camB);
    settle(*form);
    EXPECT_EQ(form->DirectoryListBox2->Directory(), camB + "/store_00010001/DCIM/100NIKON");
    EXPECT_EQ(dimmedRows(*form), "--");
    const std::string second = nextRunFolder(disk.path());
    press(*form);
    EXPECT_TRUE(holdsThePhotos(second));

    ASSERT_TRUE(test::runTool({"gio", "mount", "-u", camA}));
    EXPECT_EQ(mountCamera("camA.zip"), camA);
    form->openCard(camA);
    settle(*form);
    EXPECT_EQ(dimmedRows(*form), "oo");
    const std::string third = nextRunFolder(disk.path());
    press(*form);
    // The camera's second slot still holds a new photo: the line says so after it.
    EXPECT_TRUE(form->Label5->text().startsWith("コピーするデータがありません。　ほか")) << form->Label5->text().toStdString();
    EXPECT_FALSE(fs::exists(third));
}

TEST_F(DevicesInTheWindowTest, ASavedFolderOnADeviceReopensAndADeviceAwayIsAskedForAsACard)
{
    const std::string camA = mountCamera("camA.zip");
    const std::string saved = camA + "/store_00010001/DCIM/100NIKON";
    EXPECT_EQ(openAt({}, saved)->DirectoryListBox2->Directory(), saved);

    ASSERT_TRUE(test::runTool({"gio", "mount", "-u", camA}));
    dialogs.answerNext(mrRetry, [this] { mountCamera("camA.zip"); });
    const auto form = openAt({}, saved);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].text, insertMedium);
    EXPECT_EQ(form->DirectoryListBox2->Directory(), saved);
    EXPECT_EQ(form->DriveComboBox2->Drive(), camA);

    // F5 with the device away asks for it as for a card, and reads it once it is back.
    ASSERT_TRUE(test::runTool({"gio", "mount", "-u", camA}));
    dialogs.reset();
    dialogs.answerNext(mrRetry, [this] { mountCamera("camA.zip"); });
    QTest::keyClick(form->FileListBox1, Qt::Key_F5);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].text, insertMedium);
    EXPECT_EQ(form->FileListBox1->names(), (std::vector<std::string>{"DSC_0001.JPG", "DSC_0002.JPG"}));
}

// The device stops answering in the middle of a run (its back end held): the window
// goes on painting and hears the stop, which ends the run once the device answers
// again.
TEST_F(DevicesInTheWindowTest, ADeviceHeldUpInARunLeavesTheWindowAlive)
{
    constexpr int photoCount = 6;
    const Contents originals = putLargePhotos(photoCount);
    const std::string local = gvfs.mount("localtest://" + photos.path());
    ASSERT_GE(gvfs.holdBackEnds(true), 1);
    const bool holds = holdsAListing(local + photos.path() + "/DCIM");
    gvfs.holdBackEnds(false);
    if (!holds)
        GTEST_SKIP() << "gvfs answered with its back ends held";
    const auto form = openAt({}, local + photos.path() + "/DCIM/100CANON");
    showActive(*form);

    PaintCounter counter;
    const std::string run = nextRunFolder(disk.path());
    std::atomic<bool> held{false};
    std::thread release;
    int paintsWhileHeld = -1;
    bool stopHeardWhileHeld = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // Held as soon as the run has made its folder, in the first photo's read.
        if (!release.joinable() && fs::exists(run)) {
            gvfs.holdBackEnds(true);
            held = true;
            form->installEventFilter(&counter);
            // Released from another thread: a window that waits on the device
            // gets it back all the same, and the test fails rather than hangs.
            release = std::thread([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(1500));
                paintsWhileHeld = counter.paints;
                held = false;
                gvfs.holdBackEnds(false);
            });
            QTimer::singleShot(500, form.get(), [&] { QTest::mouseClick(form->Button1, Qt::LeftButton); });
        }
        if (held) {
            form->update();
            stopHeardWhileHeld = stopHeardWhileHeld || form->CopyState == RunState::StopRequested;
        }
    });
    watch.start(10);
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    const bool ended = QTest::qWaitFor([&] { return form->CopyState == RunState::Idle; }, 60'000);
    watch.stop();
    if (release.joinable())
        release.join();
    ASSERT_TRUE(ended);
    ASSERT_GE(paintsWhileHeld, 0) << "the run ended before the device could be held";
    EXPECT_GE(paintsWhileHeld, 5) << "the window did not paint while the device was held";
    EXPECT_TRUE(stopHeardWhileHeld);
    const Contents named = test::contentsOf(run);
    EXPECT_LT(named.size(), static_cast<size_t>(photoCount));
    for (const auto& [name, bytes] : named)
        EXPECT_TRUE(originals.count(name) && originals.at(name) == bytes) << name << " is not a whole photo";
}

// gvfsd ends while a run reads the device: the run ends as for a card pulled out,
// with the photos copied whole named and recorded, and nothing else.
TEST_F(DevicesInTheWindowTest, AnEndedGvfsEndsTheRunAsAPulledCard)
{
    constexpr int photoCount = 16;
    const Contents originals = putLargePhotos(photoCount);
    const std::string local = gvfs.mount("localtest://" + photos.path());
    const std::string folder = local + photos.path() + "/DCIM/100CANON";
    const auto form = openAt({}, folder);
    ASSERT_EQ(form->DirectoryListBox2->Directory(), folder);
    showActive(*form);

    const std::string run = nextRunFolder(disk.path());
    bool killed = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(run, error)) {
            if (entry.path().filename().string()[0] != '.' && !killed) {
                gvfs.killDaemon();
                killed = true;
            }
        }
    });
    watch.start(1);
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->CopyState == RunState::Idle; }, 60'000));
    settle(*form);
    watch.stop();
    ASSERT_TRUE(killed) << "the run ended before gvfsd could be";
    EXPECT_FALSE(test::isGvfsMounted(gvfs.fuseFolder()));

    const Contents named = test::contentsOf(run);
    EXPECT_GE(named.size(), 1u);
    EXPECT_LT(named.size(), static_cast<size_t>(photoCount));
    for (const auto& [name, bytes] : named)
        EXPECT_TRUE(originals.count(name) && originals.at(name) == bytes) << name << " is not a whole photo";
    ASSERT_FALSE(dialogs.shown().empty());
    const std::string notice = dialogs.shown().back().text;
    EXPECT_EQ(notice.rfind(folder + "/IMG_", 0), 0u) << notice;
    EXPECT_NE(notice.find("が見つかりません。\n処理を中止します。"), std::string::npos) << notice;
    EXPECT_EQ(form->Label5->text().toStdString(), std::to_string(named.size()) + "個のファイルをコピーしました。");
    const auto recorded = system.record.copiesFrom("serial:localtest:", photos.path().substr(1) + "/DCIM/100CANON");
    ASSERT_TRUE(recorded.has_value());
    std::vector<std::string> copies;
    for (const RecordedCopy& copy : *recorded)
        copies.push_back(copy.copyPath);
    std::vector<std::string> expected;
    for (const auto& entry : named)
        expected.push_back(run + "/" + entry.first);
    std::sort(copies.begin(), copies.end());
    EXPECT_EQ(copies, expected);
}

// gvfs shows a camera's files to their owner alone (-r--------): copies from it get
// the mode of a new file, so that a media server or another account can read them.
TEST_F(DevicesInTheWindowTest, CopiesFromADeviceGetTheModeOfANewFile)
{
    const std::string camA = mountCamera("camA.zip");
    struct stat photo {};
    ASSERT_EQ(::stat((camA + "/store_00010001/DCIM/100NIKON/DSC_0001.JPG").c_str(), &photo), 0);
    EXPECT_EQ(photo.st_mode & 0077, 0u) << "gvfs grants the file to its owner alone";
    for (const mode_t mask : {mode_t(022), mode_t(077)}) {
        // The user's umask, as the program reads it when it starts.
        const mode_t before = ::umask(mask);
        SystemFileSystem files;
        ::umask(before);
        const test::TempFolder home;
        SqliteCopyRecord record(home / "copies.sqlite");
        program.write("vellicot.ini", "[PATH]\nSaveFolder=" + disk.path() + "\n");
        const auto form = std::make_unique<TForm1>(Services{dialogs, system.clock, system.drives, files, record},
                                                   desktop.services(), AppFolders{program.path(), program / "config"},
                                                   camA);
        settle(*form);
        const std::string run = nextRunFolder(disk.path());
        press(*form);
        ASSERT_TRUE(holdsThePhotos(run)) << std::oct << mask;
        for (const char* name : {"DSC_0001.JPG", "DSC_0002.JPG"}) {
            struct stat copy {};
            ASSERT_EQ(::stat((run + "/" + name).c_str(), &copy), 0);
            EXPECT_EQ(copy.st_mode & 07777, 0666 & ~mask) << std::oct << mask << " " << name;
        }
        changeDirectory(startFolder);
    }
}

// F5 on a device that has stopped answering (its back end held): the window goes on
// painting while the device is asked, says after 2 s that it does not answer (the
// readiness check asks; a device whose back end answers that check from what gvfs
// knows already but not the listing is said on the status line), and the device's
// late answer is taken once it answers again (by a retry, where it was asked).
TEST_F(DevicesInTheWindowTest, F5OnADeviceThatStopsAnsweringLeavesTheWindowAliveAndSaysSo)
{
    putLargePhotos(1);
    const std::string local = gvfs.mount("localtest://" + photos.path());
    const auto form = openAt({}, local + photos.path() + "/DCIM/100CANON");
    showActive(*form);
    PaintCounter counter;
    form->installEventFilter(&counter);
    QTimer repaint;
    QObject::connect(&repaint, &QTimer::timeout, [&] { form->update(); });
    repaint.start(10);
    int paintsBeforeTheAnswer = -1;
    dialogs.answerNext(mrRetry, [&] {
        paintsBeforeTheAnswer = counter.paints;
        gvfs.holdBackEnds(false);
    });
    ASSERT_GE(gvfs.holdBackEnds(true), 1);
    // The user presses a while after the device stopped.
    if (!holdsAListing(parentFolder(form->DirectoryListBox2->Directory()))) {
        gvfs.holdBackEnds(false);
        GTEST_SKIP() << "gvfs answered with its back ends held";
    }
    const auto pressed = std::chrono::steady_clock::now();
    QTest::keyClick(form->FileListBox1, Qt::Key_F5);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - pressed).count();
    if (dialogs.shown().empty()) {
        paintsBeforeTheAnswer = counter.paints;
        EXPECT_NE(form->Label5->text().indexOf(QStringLiteral("が応答しません。")), -1)
            << form->Label5->text().toStdString();
    } else {
        ASSERT_EQ(dialogs.shown().size(), 1u);
        EXPECT_EQ(dialogs.shown()[0].text, form->DriveComboBox2->Drive() + " が応答しません。\n"
                                           "カメラやディスクを確かめて「再試行」ボタンを押して下さい。");
        EXPECT_EQ(dialogs.shown()[0].buttons, DialogButtons(mbAbort | mbRetry));
    }
    repaint.stop();
    gvfs.holdBackEnds(false);
    // About 2 s of waiting, 10 ms a repaint asked for: the window painted throughout.
    EXPECT_GE(paintsBeforeTheAnswer, 50);
    EXPECT_GE(seconds, 2.0);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return form->FileListBox1->names() == std::vector<std::string>{"IMG_1001.JPG"}; }, 10'000));
    EXPECT_EQ(form->Label5->text().indexOf(QStringLiteral("が応答しません。")), -1);
}

}  // namespace
}  // namespace vellicot
