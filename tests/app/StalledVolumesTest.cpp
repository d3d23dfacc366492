#include "AutoSizeLabel.h"
#include "DirectoryListBox.h"
#include "DriveComboBox.h"
#include "FileListBox.h"
#include "FormFixture.h"
#include "ImageMount.h"
#include "PhotoFixtures.h"
#include "PreviewBox.h"
#include "ScriptedDialogs.h"
#include "Volumes.h"

#include <QPushButton>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <thread>
#include <unistd.h>

namespace vellicot {
namespace {

namespace fs = std::filesystem;
using Contents = std::map<std::string, std::string>;

// The ways the user reaches a card whose reader stops answering.
enum class Reach { StartUp, Refresh, DriveBox, FolderOpened, CopyButton, DestinationDriveBox, Preview };
// What the card does after ten seconds of silence.
enum class Ending { AnswersAgain, Dies };

struct Stall {
    const char* name;
    Reach reach;
    Ending ending;
};

void PrintTo(const Stall& stall, std::ostream* out)
{
    *out << stall.name;
}

// Every way, each ending once at least.
const Stall stalls[] = {
    {"StartUp", Reach::StartUp, Ending::AnswersAgain},
    {"F5", Reach::Refresh, Ending::Dies},
    {"DriveBox", Reach::DriveBox, Ending::AnswersAgain},
    {"FolderOpened", Reach::FolderOpened, Ending::AnswersAgain},
    {"FolderOpenedThenDead", Reach::FolderOpened, Ending::Dies},
    {"CopyButton", Reach::CopyButton, Ending::AnswersAgain},
    // The card's reader as the destination disk: its free space too is asked.
    {"DestinationDriveBox", Reach::DestinationDriveBox, Ending::AnswersAgain},
    // A photo clicked for its preview.
    {"Preview", Reach::Preview, Ending::AnswersAgain},
};

// The longest time the window's thread went without an event, as a timer that
// asks every 20 ms sees it.
class GapProbe {
public:
    GapProbe()
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const auto now = std::chrono::steady_clock::now();
            longest = std::max(longest, std::chrono::duration<double>(now - last_).count());
            last_ = now;
        });
        timer_.start(20);
    }

    double longest = 0;

private:
    QTimer timer_;
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

// Lets a held card go on after 15 s from another thread, should the window's thread
// wait on it (the test then fails rather than hangs), or when it ends.
class LetGoLater {
public:
    explicit LetGoLater(test::ImageMount& card)
        : thread_([this, &card] {
              for (int tenths = 0; tenths < 150 && !ended_; ++tenths)
                  std::this_thread::sleep_for(std::chrono::milliseconds(100));
              card.hold(false);
          })
    {
    }
    ~LetGoLater()
    {
        ended_ = true;
        thread_.join();
    }
    LetGoLater(const LetGoLater&) = delete;
    LetGoLater& operator=(const LetGoLater&) = delete;

private:
    std::atomic<bool> ended_{false};
    std::thread thread_;
};

// A card in a reader whose FUSE daemon is held (SIGSTOP) for ten seconds, reached
// through the real window in each of the user's ways.
class StalledVolumesTest : public FormFixture, public testing::WithParamInterface<Stall> {
protected:
    StalledVolumesTest() { test::ScriptedDialogs::instance().reset(); }

    std::string settings(const std::string& source) const
    {
        return "[PATH]\nSaveFolder=" + disk.path() + "\nLoadFolder=" + source + "\n";
    }

    const test::TempFolder place;
    const test::TempFolder disk;
};

TEST_P(StalledVolumesTest, TheWindowAnswersThroughoutSaysSoClosesByEscAndLosesNothing)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a card needs root";
    const Stall& stall = GetParam();
    const std::string root = place / "card";
    const std::string image = place / "card.img";
    auto card = std::make_unique<test::ImageMount>(root, image, 16, test::ImageMount::Format::Exfat);
    if (!card->mounted())
        GTEST_SKIP() << card->reason();
    const std::string photos = root + "/DCIM/100CANON";
    fs::create_directories(photos);
    for (const char* name : {"IMG_0001.JPG", "IMG_0002.JPG", "IMG_0003.JPG"})
        std::ofstream(photos + "/" + name, std::ios::binary) << test::jpegPhoto(40'000 + name[7]);
    const Contents originals = test::contentsOf(photos);
    ASSERT_EQ(originals.size(), 3u);
    // Mounted again, so that nothing of the card is known before the window asks.
    card.reset();
    card = std::make_unique<test::ImageMount>(root, image, 16, test::ImageMount::Format::Exfat);
    ASSERT_TRUE(card->mounted()) << card->reason();
    const std::string silent = root + " が応答しません。\n"
                                      "カメラやディスクを確かめて「再試行」ボタンを押して下さい。";
    auto& dialogs = test::ScriptedDialogs::instance();

    const std::string diskDrive = driveRootOf(disk.path(), mountedVolumes());
    std::unique_ptr<TForm1> form;
    if (stall.reach != Reach::StartUp) {
        const std::string source = stall.reach == Reach::FolderOpened ? root
                                   : stall.reach == Reach::DriveBox    ? disk.path()
                                                                       : photos;
        form = open(settings(source));
        settle(*form);
        showActive(*form);
        ASSERT_EQ(form->DirectoryListBox2->Directory(), source);
    }

    const auto held = std::chrono::steady_clock::now();
    const auto since = [&held] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - held).count(); };
    card->hold(true);
    auto release = std::make_unique<LetGoLater>(*card);
    GapProbe probe;
    // The user acts a while after the card stopped: what the system knew of it has
    // gone stale by then (FUSE keeps a file's attributes for a second).
    QTest::qWait(1500);
    // The question the readiness check asks is answered as the user would: Abort.
    dialogs.answerNext(mrAbort);
    switch (stall.reach) {
    case Reach::StartUp:
        form = open(settings(photos));
        showActive(*form);
        break;
    case Reach::Refresh:
        QTest::keyClick(form->FileListBox1, Qt::Key_F5);
        break;
    case Reach::DriveBox:
    case Reach::DestinationDriveBox: {
        DriveComboBox& box = stall.reach == Reach::DriveBox ? *form->DriveComboBox2 : *form->DriveComboBox1;
        const int cardEntry = box.findData(QByteArray::fromStdString(root));
        ASSERT_GT(cardEntry, 0);
        box.setCurrentIndex(cardEntry - 1);
        box.setFocus();
        QTest::keyClick(&box, Qt::Key_Down);
        break;
    }
    case Reach::FolderOpened: {
        DirectoryListBox& tree = *form->DirectoryListBox2;
        const auto rows = tree.findItems(QStringLiteral("DCIM"), Qt::MatchExactly);
        ASSERT_EQ(rows.size(), 1);
        tree.setCurrentItem(rows[0]);
        tree.setFocus();
        QTest::keyClick(&tree, Qt::Key_Space);
        break;
    }
    case Reach::CopyButton:
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        break;
    case Reach::Preview: {
        FileListBox& files = *form->FileListBox1;
        QTest::mouseClick(files.viewport(), Qt::LeftButton, {}, files.visualItemRect(files.item(1)).center());
        break;
    }
    }
    const double actionSeconds = since();
    QTest::qWait(static_cast<int>(std::max(0.0, 10.0 - since()) * 1000));
    EXPECT_LE(probe.longest, 0.5) << "the window's thread was held";
    EXPECT_LT(actionSeconds, 6.0);

    // The readiness check asks where it asks today; elsewhere the line says it.
    const bool asks = stall.reach == Reach::StartUp || stall.reach == Reach::Refresh ||
                      stall.reach == Reach::CopyButton;
    if (asks) {
        ASSERT_FALSE(dialogs.shown().empty());
        EXPECT_EQ(dialogs.shown()[0].text, silent);
    } else {
        EXPECT_TRUE(dialogs.shown().empty());
        // Named as the drive box names the card, where the line has the room.
        const QString said = QString::fromStdString(form->DriveComboBox2->nameOf(root)) + " が応答しません。";
        const QString line = form->Label5->text();
        EXPECT_TRUE(line.startsWith(said) || line.startsWith(QStringLiteral("カメラやディスクが応答しません。")))
            << line.toStdString();
        EXPECT_EQ(form->DriveComboBox2->Drive(), stall.reach == Reach::DriveBox ? diskDrive : root)
            << "the box moved before its tree";
        EXPECT_EQ(form->DriveComboBox1->Drive(), diskDrive) << "the box moved before its tree";
    }
    // Esc closes the window while the card still says nothing.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : form.get(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form->isVisible(); }, 1000));
    EXPECT_LT(since(), 11.5) << "Esc was not heard at once";

    if (stall.ending == Ending::Dies)
        card->killDaemon();
    release.reset();
    if (stall.ending == Ending::AnswersAgain) {
        // A late answer still wanted is used.
        if (stall.reach == Reach::Preview) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return form->Image4->picture() != nullptr; }, 5000));
            EXPECT_EQ(form->Label5->text().indexOf(QStringLiteral("が応答しません。")), -1);
        } else if (!asks) {
            const bool destination = stall.reach == Reach::DestinationDriveBox;
            const DirectoryListBox& tree = destination ? *form->DirectoryListBox1 : *form->DirectoryListBox2;
            // A drive opens at the folder last shown on it, by either tree.
            const std::string opened = stall.reach == Reach::FolderOpened ? root + "/DCIM"
                                       : destination                      ? photos
                                                                          : root;
            EXPECT_TRUE(QTest::qWaitFor([&] { return tree.Directory() == opened; }, 5000));
            EXPECT_EQ((destination ? form->DriveComboBox1 : form->DriveComboBox2)->Drive(), root);
            EXPECT_EQ(form->Label5->text().indexOf(QStringLiteral("が応答しません。")), -1);
        }
    } else {
        QTest::qWait(500);
    }
    // Nothing was copied, and the card holds every photo whole.
    EXPECT_TRUE(fs::is_empty(disk.path()));
    form.reset();
    card.reset();
    const test::ImageMount again(root, image, 16, test::ImageMount::Format::Exfat);
    ASSERT_TRUE(again.mounted()) << again.reason();
    EXPECT_EQ(test::contentsOf(photos), originals);
}

INSTANTIATE_TEST_SUITE_P(Stalls, StalledVolumesTest, testing::ValuesIn(stalls),
                         [](const testing::TestParamInfo<Stall>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vellicot
