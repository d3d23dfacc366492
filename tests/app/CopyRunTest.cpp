/*
 * Presses the copy button of a real TForm1 over temporary card and destination folders, then
 * compares the files, the status line, the dialogs and what the desktop was told. A test writes
 * the photos first, opens the window so that it reads them, queues the dialog answers and clicks.
 * The click returns when the run is over, so the checks can follow at once. Whatever has to happen
 * in the middle of a run goes through whileCopying, which hangs it on the progress bar. Small
 * tmpfs mounts play full, read-only and removed volumes.
 */
#include "Announcer.h"
#include "AutoSizeLabel.h"
#include "Clock.h"
#include "CurrentLocale.h"
#include "OtherPhotoQuestion.h"
#include "DirectoryListBox.h"
#include "DriveComboBox.h"
#include "FaultyFileSystem.h"
#include "FileListBox.h"
#include "FilterComboBox.h"
#include "FormFixture.h"
#include "ScriptedDialogs.h"
#include "TmpfsMount.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <filesystem>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace vellicot {
namespace {

namespace fs = std::filesystem;
using Shown = test::ScriptedDialogs::Shown;

using test::contentsOf;
using test::photo;

class CopyRunTest : public FormFixture {
protected:
    // The expected captions, messages and number formats are those of the default locale, so it is
    // set before a window is built.
    CopyRunTest() { CurrentLocale::set(LocaleValues::defaults()); }

    // Opens the window on the card's DCIM folder and the destination.
    std::unique_ptr<TForm1> openOn(const std::string& source, const std::string& destination,
                                   const std::string& pattern = "yyyymmdd-hhnnss")
    {
        // The folders reach the window through its settings text, as saved ones would. The pattern
        // is typed in afterwards and names the run folder: the default one gives 19991110-184332
        // under the test's clock, and quoted text such as 'run' is taken literally.
        auto form = open("[PATH]\nSaveFolder=" + destination + "\nLoadFolder=" + source + "\n");
        form->Edit1->setText(QString::fromStdString(pattern));
        return form;
    }

    // What a run has to restore however it ends: the state, the copy caption, the second button,
    // the cursor and an empty progress bar.
    static void expectIdleLook(const TForm1& form)
    {
        EXPECT_EQ(form.CopyState, RunState::Idle);
        EXPECT_EQ(form.Button1->text(), ">> コピー(&C)");
        EXPECT_TRUE(form.Button2->isEnabled());
        EXPECT_EQ(form.cursor().shape(), Qt::ArrowCursor);
        EXPECT_EQ(form.ProgressBar1->value(), 0);
    }

    // The kinds in the order they were shown, so that a test can tell a beep before a notice from
    // the reverse.
    std::vector<Shown::Kind> kindsShown() const
    {
        std::vector<Shown::Kind> kinds;
        for (const Shown& shown : dialogs.shown())
            kinds.push_back(shown.kind);
        return kinds;
    }

    // One instance serves the whole process, so answers and shown dialogs pile up until reset() is
    // called.
    test::ScriptedDialogs& dialogs = test::ScriptedDialogs::instance();
    // The two folders must stay declared before source and runFolder, whose initializers use them.
    const test::TempFolder card;
    const test::TempFolder disk;
    const std::string source = card / "DCIM";
    const std::string runFolder = disk / "19991110-184332";
};

TEST_F(CopyRunTest, CopiesEveryListedPhotoByteForByteWithItsTimeAndPermissions)
{
    card.write("DCIM/IMG_0001.JPG", photo('a', 300000));
    card.write("DCIM/img_0002.jpg", photo('b', 1));
    // The list shows JPEG files by default, so this one is not copied but counted in the status
    // line.
    card.write("DCIM/IMG_0003.CR2", photo('c', 10));
    card.write("DCIM/empty.jpg", "");
    fs::permissions(card / "DCIM/img_0002.jpg", fs::perms(0640));
    // The first entry is the access time, the second the modification time. Their nanoseconds
    // differ, so a copy that kept whole seconds, or took the wrong one of the two, would fail
    // below.
    const timespec times[2] = {{981173106, 123456789}, {981173106, 987654321}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (card / "DCIM/IMG_0001.JPG").c_str(), times, 0), 0);

    const auto form = openOn(source, disk.path());
    form->Button1->click();

    // Compared inside EXPECT_TRUE, so that a failure does not print 300,000 bytes.
    EXPECT_TRUE(contentsOf(runFolder) == (std::map<std::string, std::string>{{"IMG_0001.JPG", photo('a', 300000)},
                                                                              {"empty.jpg", ""},
                                                                              {"img_0002.jpg", photo('b', 1)}}));
    struct stat original {}, copy {};
    ASSERT_EQ(::stat((card / "DCIM/IMG_0001.JPG").c_str(), &original), 0);
    ASSERT_EQ(::stat((runFolder + "/IMG_0001.JPG").c_str(), &copy), 0);
    EXPECT_EQ(copy.st_mtim.tv_sec, original.st_mtim.tv_sec);
    EXPECT_EQ(copy.st_mtim.tv_nsec, original.st_mtim.tv_nsec);
    EXPECT_EQ(fs::status(runFolder + "/img_0002.jpg").permissions(), fs::perms(0640));
    // The RAW file the JPEG entry leaves out is told after the result.
    EXPECT_EQ(form->Label5->text(), "3個のファイルをコピーしました。　JPEG以外 1個");
    EXPECT_EQ(form->Label5->toolTip(), "JPEG以外の写真・動画が 1 個あります（種類「写真と動画」で表示）");
    // The destination tree has been read again and lists the new folder without any action by the
    // user.
    EXPECT_FALSE(form->DirectoryListBox1->findItems("19991110-184332", Qt::MatchExactly).isEmpty());
    // The card still holds its four files: a run copies and does not move.
    EXPECT_EQ(contentsOf(source).size(), 4u);
    expectIdleLook(*form);
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(CopyRunTest, WithCopyAllOffOnlyTheSelectedFilesAreCopied)
{
    // Each file contains its own name, so the contents tell which photo a copy came from.
    for (const char* name : {"DCIM/IMG_0001.JPG", "DCIM/IMG_0002.JPG", "DCIM/IMG_0003.JPG"})
        card.write(name, name);
    const auto form = openOn(source, disk.path());
    form->CheckBox1->setChecked(false);
    form->Button1->click();
    // Nothing chosen: the line says how to copy the new photos.
    EXPECT_EQ(form->Label5->text(), "選ばれたファイルがありません（新しい写真 3個）。");
    // The run folder is not made until there is something to copy.
    EXPECT_FALSE(fs::exists(runFolder));

    form->FileListBox1->item(0)->setSelected(true);
    form->FileListBox1->item(2)->setSelected(true);
    form->Button1->click();
    // Rows 0 and 2 were selected, so IMG_0002 is the one photo of the three that the line reports
    // as not copied.
    EXPECT_EQ(contentsOf(runFolder), (std::map<std::string, std::string>{{"IMG_0001.JPG", "DCIM/IMG_0001.JPG"},
                                                                           {"IMG_0003.JPG", "DCIM/IMG_0003.JPG"}}));
    EXPECT_EQ(form->Label5->text(), "2個のファイルをコピーしました。　未コピー 1個");
}

TEST_F(CopyRunTest, AnEmptyListHasNothingToCopy)
{
    card.makeFolder("DCIM");
    const auto form = openOn(source, disk.path());
    form->Button1->click();
    EXPECT_EQ(form->Label5->text(), "コピーするデータがありません。");
    EXPECT_FALSE(fs::exists(runFolder));
    expectIdleLook(*form);
}

TEST_F(CopyRunTest, TheOverwriteQuestionDecidesFileByFile)
{
    const struct {
        const char* what;
        // The answers in the order the questions come. Only files 1 and 3 exist at the
        // destination, so a case needs two at most.
        std::vector<int> answers;
        const char* kept;  // per file 1..4: n new, o old, - absent
        // The number of files written in the run, which the status line gives. For "no, then yes
        // to all", file 1 stays old, file 2 is new without a question, and file 3 is replaced:
        // "onnn" and 3 copied. With "abort" the first question ends the run, so files 2 and 4
        // never appear.
        int copied;
    } cases[] = {
        {"yes", {mrYes, mrYes}, "nnnn", 4},
        {"no", {mrNo, mrNo}, "onon", 2},
        {"close box", {mrCancel, mrCancel}, "onon", 2},
        {"abort", {mrAbort}, "o-o-", 0},
        {"no to all", {mrNoToAll}, "onon", 2},
        {"yes to all", {mrYesToAll}, "nnnn", 4},
        {"no, then yes to all", {mrNo, mrYesToAll}, "onnn", 3},
    };
    for (const auto& c : cases) {
        const test::TempFolder cardNow, diskNow;
        for (char n : {'1', '2', '3', '4'})
            cardNow.write(std::string("DCIM/IMG_000") + n + ".JPG", std::string("new") + n);
        for (char n : {'1', '3'})
            diskNow.write(std::string("run/IMG_000") + n + ".JPG", std::string("old") + n);
        // Clears the dialogs of the case before, so that the counts below belong to this one.
        dialogs.reset();
        for (int answer : c.answers)
            dialogs.answerNext(answer);
        // A literal folder name makes the run land in the folder that already holds the old files.
        const auto form = openOn(cardNow / "DCIM", diskNow.path(), "'run'");
        form->Button1->click();

        const auto files = contentsOf(diskNow / "run");
        for (int i = 0; i < 4; ++i) {
            const std::string name = "IMG_000" + std::to_string(i + 1) + ".JPG";
            const char want = c.kept[i];
            const auto found = files.find(name);
            if (want == '-') {
                EXPECT_EQ(found, files.end()) << c.what << ' ' << name;
            } else {
                ASSERT_NE(found, files.end()) << c.what << ' ' << name;
                EXPECT_EQ(found->second, (want == 'n' ? "new" : "old") + std::to_string(i + 1)) << c.what;
            }
        }
        EXPECT_EQ(form->Label5->text(), QString::number(c.copied) + "個のファイルをコピーしました。") << c.what;
        // As many questions as answers: after a "to all" answer none follows for file 3.
        EXPECT_EQ(dialogs.shown().size(), c.answers.size()) << c.what;
        EXPECT_EQ(dialogs.unanswered(), 0u) << c.what;
        expectIdleLook(*form);
        // Puts the process back where it started, so that it does not stay in a folder of this
        // case, which goes out of scope here.
        changeDirectory(startFolder);
    }
    // The reset happens at the start of a round, so the dialogs of the last case are still there
    // to look at.
    const Shown& question = dialogs.shown().front();
    EXPECT_EQ(question.text, "コピー先に同名のファイルが存在します。\n"
                             "上書きした場合は、コピー先の同名ファイルは消去されます。\n"
                             "上書きしますか？");
    EXPECT_EQ(question.type, DialogType::Warning);
    EXPECT_EQ(question.buttons, DialogButtons(mbYes | mbNo | mbAbort | mbNoToAll | mbYesToAll));
}

TEST_F(CopyRunTest, TwoRunsInTheSameSecondShareTheirFolder)
{
    card.write("DCIM/IMG_0001.JPG", "one");
    card.write("DCIM/IMG_0002.JPG", "two");
    const auto form = openOn(source, disk.path());
    form->Button1->click();
    // Copied now, the photos are offered again only when the user asks for all.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->lookingUp(); }));
    ASSERT_FALSE(form->CheckBox1->isChecked());
    form->CheckBox1->click();
    // One answer covers both photos: the second run finds them in the same folder, asks once and
    // replaces neither.
    dialogs.answerNext(mrNoToAll);
    form->Button1->click();
    EXPECT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(form->Label5->text(), "0個のファイルをコピーしました。");
    EXPECT_EQ(contentsOf(runFolder).size(), 2u);
}

TEST_F(CopyRunTest, ADiskThatFillsUpStopsTheRunAndLosesNothing)
{
    // The volume holds 1,024 KB. The old file takes 200 and the first two photos 600, which leaves
    // 224 KB, too little for a third photo of 300.
    test::TmpfsMount full(disk / "full", "size=1m");
    VELLICOT_SKIP_UNLESS_MOUNTED(full);
    for (char n : {'1', '2', '3', '4'})
        card.write(std::string("DCIM/IMG_000") + n + ".JPG", photo(n, 300 * 1024));
    const std::string old = photo('o', 200 * 1024);
    disk.write("full/run/IMG_0003.JPG", old);
    dialogs.answerNext(mrYes);  // to copy what fits
    // Answers the question about IMG_0003, the one name already taken. Although replacing is
    // agreed to, the old file must survive the copy that does not fit.
    dialogs.answerNext(opReplace);
    const auto form = openOn(source, full.path(), "'run'");
    form->Button1->click();

    // Compared whole, so that a failure does not print a megabyte.
    EXPECT_TRUE(contentsOf(full.path() + "/run") == (std::map<std::string, std::string>{
                                                         {"IMG_0001.JPG", photo('1', 300 * 1024)},
                                                         {"IMG_0002.JPG", photo('2', 300 * 1024)},
                                                         {"IMG_0003.JPG", old}}));
    // The two questions answered above, then the notice about the full disk. The fourth photo
    // brings no further dialog.
    ASSERT_EQ(kindsShown(),
              (std::vector<Shown::Kind>{Shown::Kind::Question, Shown::Kind::Question, Shown::Kind::Notice}));
    EXPECT_EQ(dialogs.shown()[2].text, "コピーできません。コピー先ディスクの空き容量を確認してください。");
    EXPECT_EQ(form->Label5->text(), "2個のファイルをコピーしました。");
    expectIdleLook(*form);
}

TEST_F(CopyRunTest, TheFreeSpaceLabelShowsTheFigureTakenBeforeTheLastCopy)
{
    test::TmpfsMount small(disk / "small", "size=1m");
    VELLICOT_SKIP_UNLESS_MOUNTED(small);
    card.write("DCIM/IMG_0001.JPG", photo('1', 100 * 1024));
    card.write("DCIM/IMG_0002.JPG", photo('2', 200 * 1024));
    const auto form = openOn(source, small.path());
    EXPECT_EQ(form->Label2->text(), "ディスク空き：1,024 KB.");
    form->Button1->click();
    EXPECT_EQ(contentsOf(small.path() + "/19991110-184332").size(), 2u);
    // 1,024 KB less the first photo's 100. The figure was taken before the second photo, so its
    // 200 KB are not yet in it.
    EXPECT_EQ(form->Label2->text(), "ディスク空き：924 KB.");
}

TEST_F(CopyRunTest, AReadOnlyDestinationCannotTakeTheRunFolder)
{
    test::TmpfsMount readOnly(disk / "ro", "ro,size=64k");
    VELLICOT_SKIP_UNLESS_MOUNTED(readOnly);
    card.write("DCIM/IMG_0001.JPG", "x");
    const auto form = openOn(source, readOnly.path());
    form->Button1->click();
    ASSERT_EQ(kindsShown(), std::vector<Shown::Kind>{Shown::Kind::Notice});
    EXPECT_EQ(dialogs.shown()[0].text, "フォルダが作成できません");
    // The status line is left with the path of the folder that could not be made.
    EXPECT_EQ(form->Label5->text(), QString::fromStdString(readOnly.path() + "/19991110-184332"));
    EXPECT_TRUE(contentsOf(readOnly.path()).empty());
    expectIdleLook(*form);
}

TEST_F(CopyRunTest, APhotoDeletedAfterTheListWasReadStopsTheRunWithABeep)
{
    for (const char* name : {"DCIM/IMG_0001.JPG", "DCIM/IMG_0002.JPG", "DCIM/IMG_0003.JPG"})
        card.write(name, name);
    const auto form = openOn(source, disk.path());
    // Removed after the window has read its list, so the run still comes to this name.
    fs::remove(card / "DCIM/IMG_0002.JPG");
    form->Button1->click();
    // The beep comes before the notice, which waits for the user.
    ASSERT_EQ(kindsShown(), (std::vector<Shown::Kind>{Shown::Kind::Beep, Shown::Kind::Notice}));
    EXPECT_EQ(dialogs.shown()[1].text, card / "DCIM/IMG_0002.JPG" + "が見つかりません。\n処理を中止します。");
    // The photo copied before the missing one stays, and the one after it is not tried.
    EXPECT_EQ(contentsOf(runFolder), (std::map<std::string, std::string>{{"IMG_0001.JPG", "DCIM/IMG_0001.JPG"}}));
    EXPECT_EQ(form->Label5->text(), "1個のファイルをコピーしました。");
    expectIdleLook(*form);
}

// Runs action as an event that arrives while file n (from 1) is being copied:
// the run sees it when it next lets events through.
template <typename Action>
void whileCopying(TForm1& form, int n, Action action)
{
    // The bar reaches n when file n begins. The queued call keeps the action out of the signal
    // itself, so it runs when the copy loop next handles events. The connection lives as long as
    // the form: a second run on the same form would trigger the action again.
    QObject::connect(form.ProgressBar1, &QProgressBar::valueChanged, &form, [n, action](int value) {
        if (value == n)
            QMetaObject::invokeMethod(qApp, action, Qt::QueuedConnection);
    });
}

// Counts the paint events a widget gets.
class PaintCounter : public QObject {
public:
    // The counter is borrowed, so the int must outlive this object.
    explicit PaintCounter(int* paints) : paints_(paints) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        *paints_ += event->type() == QEvent::Paint;
        // False passes the event on, so the widget still paints.
        return false;
    }

private:
    int* paints_;
};

TEST_F(CopyRunTest, AStopPressEndsTheRunAfterTheFileInHand)
{
    for (const char* name : {"DCIM/IMG_0001.JPG", "DCIM/IMG_0002.JPG", "DCIM/IMG_0003.JPG"})
        card.write(name, name);
    const auto form = openOn(source, disk.path());
    QString captionDuringRun;
    // Button1 starts a run when idle and stops it while one goes on, so the same click here is a
    // stop. It arrives during file 2, which is finished, and file 3 is left.
    whileCopying(*form, 2, [&form, &captionDuringRun] {
        captionDuringRun = form->Button1->text();
        EXPECT_FALSE(form->Button2->isEnabled());
        form->Button1->click();
    });
    form->Button1->click();
    EXPECT_EQ(captionDuringRun, "中止(&S)");
    EXPECT_EQ(contentsOf(runFolder).size(), 2u);
    // Said in full to a screen reader, in the room there is on the line.
    EXPECT_EQ(form->Label5->text(), "中止：2個コピー、1個は未コピー。");
    // The label has the short form, the announcer the full sentence.
    EXPECT_EQ(form->findChild<Announcer*>()->accessibleName(),
              "中止しました。2個のファイルをコピーしました。残りの1個はコピーしていません。");
    expectIdleLook(*form);
}

TEST_F(CopyRunTest, APressWhileTheLastFileIsCopiedStartsNoNewRun)
{
    card.write("DCIM/IMG_0001.JPG", "one");
    card.write("DCIM/IMG_0002.JPG", "two");
    const auto form = openOn(source, disk.path());
    // File 2 is the last, so the stop comes with nothing left to stop and the run reports a normal
    // end.
    whileCopying(*form, 2, [&form] { form->Button1->click(); });
    form->Button1->click();
    // Handles whatever is still queued: a press left over from the run would start a second one
    // here, before the checks.
    QCoreApplication::processEvents();
    EXPECT_EQ(form->Label5->text(), "2個のファイルをコピーしました。");
    EXPECT_TRUE(dialogs.shown().empty());
    expectIdleLook(*form);
}

// The press lands between two chunks of a large file, where the window lets events
// through while it copies: it must still stop the run after that file.
TEST_F(CopyRunTest, AStopPressedDuringALargeFileEndsTheRunAfterIt)
{
    // 20 MiB, large enough to be copied in several chunks with events handled between them.
    card.write("DCIM/IMG_0001.JPG", photo('m', 20 << 20));
    card.write("DCIM/IMG_0002.JPG", "next");
    const auto form = openOn(source, disk.path());
    // Starts as true, so the test also fails if the press never happens.
    bool namedWhenPressed = true;
    whileCopying(*form, 1, [&] {
        // While its bytes are being written, the copy does not yet have its final name, so a
        // half-written photo cannot be taken for a whole one.
        namedWhenPressed = fs::exists(runFolder + "/IMG_0001.JPG");
        form->Button1->click();
    });
    form->Button1->click();
    EXPECT_FALSE(namedWhenPressed);
    EXPECT_TRUE(contentsOf(runFolder) == (std::map<std::string, std::string>{{"IMG_0001.JPG", photo('m', 20 << 20)}}));
    EXPECT_EQ(form->Label5->text(), "中止：1個コピー、1個は未コピー。");
    expectIdleLook(*form);
}

// Verify in the settings file: read back before the name (the default), or not.
// What the desktop hears of runs that end each way: suspend is held off from the
// start of the run to its end, the icon shows the progress, and a run of 10 s or
// more ends with a notice of the status line and the run's folder.
TEST_F(CopyRunTest, TheDesktopHearsOfEveryRunFromItsStartToItsEnd)
{
    // For two files the bar goes through 0, 1/2 and 2/2, then back to 0 before it is cleared. The
    // release comes last, after the progress is gone.
    const std::vector<std::string> twoCopied = {"inhibit", "progress 0.000000", "progress 0.500000",
        "progress 1.000000", "progress 0.000000", "progress cleared", "release"};
    // A stop during file 1 ends the run before the second step, so 1.000000 is missing. A missing
    // second photo does reach it, since the bar moves before the file is opened.
    const std::vector<std::string> oneCopied = {"inhibit", "progress 0.000000", "progress 0.500000",
        "progress 0.000000", "progress cleared", "release"};
    enum class Ending { Copied, Stopped, PhotoGone };
    const struct {
        const char* name;
        Ending ending;
        double seconds;
        std::vector<std::string> told;
        // Null where no notice is due: 9.9 s is just short of the limit, 10 s just meets it.
        const char* notice;
    } cases[] = {
        {"copied in 9.9 s", Ending::Copied, 9.9, twoCopied, nullptr},
        {"copied in 10 s", Ending::Copied, 10, twoCopied, "2個のファイルをコピーしました。"},
        {"stopped after 30 s", Ending::Stopped, 30, oneCopied,
         "中止しました。1個のファイルをコピーしました。残りの1個はコピーしていません。"},
        {"a photo gone", Ending::PhotoGone, 1, twoCopied, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const test::TempFolder from, to;
        from.write("IMG_0001.JPG", "one");
        from.write("IMG_0002.JPG", "two");
        const auto form = openOn(from.path(), to.path());
        if (c.ending == Ending::PhotoGone)
            fs::remove(from / "IMG_0002.JPG");
        // Forgets what opening the window may have told, so that the list starts with the run.
        desktop.told.clear();
        system.clock.seconds = 100;
        whileCopying(*form, 1, [&] {
            // The clock is moved once, during file 1, so the run lasts c.seconds without any real
            // waiting.
            system.clock.seconds += c.seconds;
            if (c.ending == Ending::Stopped)
                form->Button1->click();
        });
        form->Button1->click();
        std::vector<std::string> told = c.told;
        // Appended at the end: the notice has to come after the release, as the lists are compared
        // in order.
        if (c.notice)
            told.push_back(std::string("notify ") + c.notice + " in " + (to / "19991110-184332"));
        EXPECT_EQ(desktop.told, told);
        expectIdleLook(*form);
    }
}

// A card the desktop opens while a run goes on waits for the run's end: the run
// keeps its list, and the card's newest photos show after it.
TEST_F(CopyRunTest, ACardHandedOverDuringARunOpensWhenTheRunEnds)
{
    card.write("DCIM/IMG_0001.JPG", "one");
    card.write("DCIM/IMG_0002.JPG", "two");
    const test::TempFolder other;
    other.write("DCIM/100CANON/IMG_0100.JPG", "new");
    const auto form = openOn(source, disk.path());
    std::string sourceDuringRun;
    whileCopying(*form, 1, [&] {
        form->openCard(other.path());
        // Read straight after the handover, while the run still goes on: the source must not have
        // moved.
        sourceDuringRun = form->DirectoryListBox2->Directory();
    });
    form->Button1->click();
    EXPECT_EQ(sourceDuringRun, source);
    EXPECT_EQ(contentsOf(runFolder).size(), 2u);
    // Once the run is over the window goes to the folder of photos inside the card, not to the
    // root it was given.
    EXPECT_EQ(form->DirectoryListBox2->Directory(), other / "DCIM/100CANON");
    EXPECT_EQ(form->FileListBox1->count(), 1);
}

TEST_F(CopyRunTest, TheVerifySettingDecidesWhetherCopiesAreReadBack)
{
    using Kind = test::FaultyFileSystem::Event::Kind;
    card.write("DCIM/IMG_0001.JPG", "one");
    card.write("DCIM/IMG_0002.JPG", "two");
    const struct {
        const char* line;
        int readBack;
    } cases[] = {{"", 2}, {"Verify=1\n", 2}, {"Verify=0\n", 0}};
    for (const auto& c : cases) {
        const test::TempFolder destination;
        // The settings are written by hand because the window is built here with its own file
        // system, one that records what is done to each file. A missing Verify line must act like
        // Verify=1.
        program.write("vellicot.ini", "[PATH]\nSaveFolder=" + destination.path() + "\nLoadFolder=" + source +
                                          "\n[Settings]\n" + c.line);
        test::FaultyFileSystem files;
        TForm1 form(Services{dialogs, system.clock, system.drives, files, system.record}, desktop.services(),
                    AppFolders{program.path(), program / "config"});
        form.Button1->click();
        int readBack = 0, named = 0;
        for (const auto& event : files.events()) {
            // The comparison adds 1 or 0, so both kinds are counted in one pass.
            readBack += event.kind == Kind::ReadBack;
            named += event.kind == Kind::Named;
        }
        EXPECT_EQ(readBack, c.readBack) << c.line;
        EXPECT_EQ(named, 2) << c.line;
        EXPECT_EQ(form.Label5->text(), "2個のファイルをコピーしました。") << c.line;
        changeDirectory(startFolder);
    }
}

// The window paints nothing else while a file is copied: the figure shows at once.
TEST_F(CopyRunTest, TheFreeSpaceFigureOfARunIsPaintedAtOnce)
{
    card.makeFolder("DCIM");
    const auto form = openOn(source, disk.path());
    showActive(*form);
    // Lets the paints from showing the window happen first, so that they are not counted.
    QCoreApplication::processEvents();
    int paints = 0;
    PaintCounter counter(&paints);
    form->Label2->installEventFilter(&counter);
    // No events are handled between this call and the check, so the paint has to happen inside it.
    // 5 << 20 bytes are 5,120 KB.
    form->showFreeSpace(5 << 20);
    EXPECT_EQ(paints, 1);
    EXPECT_EQ(form->Label2->text(), "ディスク空き：5,120 KB.");
}

// Alt+S, the stop button's accelerator, as a real key: during the first of two
// files it stops the run after that file; during the last it is a late stop, and
// no second run starts a moment later.
TEST_F(CopyRunTest, TheStopAcceleratorStopsAtTheKeyAndNeverStartsARun)
{
    card.write("DCIM/IMG_0001.JPG", "one");
    card.write("DCIM/IMG_0002.JPG", "two");
    for (int during : {1, 2}) {
        const test::TempFolder destination;
        const auto form = openOn(source, destination.path(), "'run'");
        showActive(*form);
        // Starts as Idle, so a key that is never sent cannot pass the check.
        RunState stateAfterKey = RunState::Idle;
        whileCopying(*form, during, [&form, &stateAfterKey] {
            // Sent to the edit field, not to the button: the accelerator must work wherever the
            // focus is.
            QTest::keyClick(form->Edit1, Qt::Key_S, Qt::AltModifier);
            // Read right after the key, since the stop must be taken at once and not when an
            // animated click ends.
            stateAfterKey = form->CopyState;
        });
        form->Button1->click();
        QTest::qWait(300);  // longer than an animated press
        EXPECT_EQ(stateAfterKey, RunState::StopRequested) << during;
        // The key during file 1 leaves one copy, during file 2 both, so the count equals the file
        // it was pressed in.
        EXPECT_EQ(contentsOf(destination / "run").size(), static_cast<size_t>(during)) << during;
        EXPECT_EQ(form->Label5->text(), during == 1 ? QStringLiteral("中止：1個コピー、1個は未コピー。")
                                                    : QStringLiteral("2個のファイルをコピーしました。"))
            << during;
        EXPECT_TRUE(dialogs.shown().empty()) << during;
        expectIdleLook(*form);
        changeDirectory(startFolder);
    }
}

// Alt with a letter that no button claims (all but C and Q, and S while no run goes
// on) only beeps, whichever control has the focus, idle and right after a run: no
// control's value changes, and the settings file stays as it was.
TEST_F(CopyRunTest, AnAltLetterNoButtonClaimsOnlyBeeps)
{
    card.write("DCIM/IMG_0001.JPG", "one");
    card.write("DCIM/IMG_0002.JPG", "two");
    const auto form = openOn(source, disk.path(), "'run'");
    showActive(*form);
    // Puts the values of all the controls into one string, so that a single comparison shows
    // whether a key changed a selection, a highlight, a text or a box.
    const auto values = [&form] {
        std::string shown;
        for (const QComboBox* box : {static_cast<QComboBox*>(form->DriveComboBox1),
                                     static_cast<QComboBox*>(form->DriveComboBox2),
                                     static_cast<QComboBox*>(form->FilterComboBox1)})
            shown += box->currentText().toStdString() + "|";
        for (const DirectoryListBox* tree : {form->DirectoryListBox1, form->DirectoryListBox2})
            shown += tree->Directory() + ":" + std::to_string(tree->currentRow()) + "|";
        for (int row = 0; row < form->FileListBox1->count(); ++row)
            shown += form->FileListBox1->Selected(row) ? "s" : "-";
        shown += std::to_string(form->FileListBox1->currentRow()) + "|" + form->Edit1->text().toStdString() + "|";
        shown += std::string(form->CheckBox1->isChecked() ? "1" : "0") + (form->CheckBox2->isChecked() ? "1" : "0");
        return shown;
    };
    QWidget* const controls[] = {form->DriveComboBox1, form->DirectoryListBox1, form->DriveComboBox2,
                                 form->Button1,        form->Button2,           form->Edit1,
                                 form->DirectoryListBox2, form->FileListBox1,   form->FilterComboBox1,
                                 form->CheckBox1,      form->CheckBox2};
    for (const bool afterRun : {false, true}) {
        SCOPED_TRACE(afterRun ? "right after a run" : "idle");
        if (afterRun) {
            // Alt+C from the edit field runs the copy, which brings about the state right after a
            // run.
            QTest::keyClick(form->Edit1, Qt::Key_C, Qt::AltModifier);
            ASSERT_EQ(contentsOf(disk / "run").size(), 2u);
        }
        // Focus alone moves a list's highlight to its first row.
        for (QWidget* control : controls)
            control->setFocus();
        // Called by hand so that the settings file is written with the present state; the same
        // call after the keys then gives a file that can be compared with it.
        form->FormDestroy();
        const std::string settings = test::readFile(form->SettingsPath);
        const std::string before = values();
        dialogs.reset();
        size_t presses = 0;
        for (QWidget* control : controls) {
            control->setFocus();
            // Five letters are skipped, which leaves 21 for each of the 11 controls, 231 presses
            // in a pass.
            for (int key = Qt::Key_A; key <= Qt::Key_Z; ++key) {
                // The copy, quit and erase buttons' letters, and the backup row's.
                if (key == Qt::Key_C || key == Qt::Key_Q || key == Qt::Key_E || key == Qt::Key_B || key == Qt::Key_F)
                    continue;
                QTest::keyClick(control, static_cast<Qt::Key>(key), Qt::AltModifier);
                ++presses;
            }
        }
        EXPECT_EQ(values(), before);
        // One dialog for each press, no more. It is an assertion because the next line reads the
        // last entry, which must exist.
        ASSERT_EQ(dialogs.shown().size(), presses);
        EXPECT_EQ(dialogs.shown().back().kind, test::ScriptedDialogs::Shown::Kind::Beep);
        EXPECT_TRUE(form->isVisible());
        form->FormDestroy();
        EXPECT_EQ(test::readFile(form->SettingsPath), settings);
    }
}

TEST_F(CopyRunTest, AListThatGrowsShorterDuringTheRunEndsIt)
{
    for (const char* name : {"DCIM/IMG_0001.JPG", "DCIM/IMG_0002.JPG", "DCIM/IMG_0003.JPG"})
        card.write(name, name);
    const std::string other = card.makeFolder("OTHER");
    const auto form = openOn(source, disk.path());
    // The other folder is empty, so after file 1 the list has no second entry. The run ends there
    // with the ordinary line, not the one for a stop.
    whileCopying(*form, 1, [&form, other] { form->DirectoryListBox2->setDirectory(other); });
    form->Button1->click();
    EXPECT_EQ(contentsOf(runFolder).size(), 1u);
    EXPECT_EQ(form->Label5->text(), "1個のファイルをコピーしました。");
    expectIdleLook(*form);
}

TEST_F(CopyRunTest, ClosingTheWindowDuringARunLetsItFinishWithoutQuestions)
{
    for (const char* name : {"DCIM/IMG_0001.JPG", "DCIM/IMG_0002.JPG", "DCIM/IMG_0003.JPG"})
        card.write(name, "new");
    // This name would normally bring up the overwrite question. With the window closed during file
    // 1 nobody is asked, and the old file is kept while file 3 is still copied.
    disk.write("run/IMG_0002.JPG", "old");
    const auto form = openOn(source, disk.path(), "'run'");
    showActive(*form);
    whileCopying(*form, 1, [&form] { form->close(); });
    form->Button1->click();
    EXPECT_EQ(contentsOf(disk / "run"), (std::map<std::string, std::string>{
                                            {"IMG_0001.JPG", "new"}, {"IMG_0002.JPG", "old"}, {"IMG_0003.JPG", "new"}}));
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_FALSE(form->isVisible());
}

TEST_F(CopyRunTest, ACardThatIsOutAndAbortedMeansNoRun)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "playing a card needs root";
    const test::TempFolder media("/media");
    test::TmpfsMount cardVolume(media.path(), "size=64k");
    VELLICOT_SKIP_UNLESS_MOUNTED(cardVolume);
    media.write("DCIM/IMG_0001.JPG", "x");
    const auto form = openOn(cardVolume.path() + "/DCIM", disk.path());
    // The window has read its list by now, so the card goes missing between the listing and the
    // click.
    ASSERT_TRUE(cardVolume.unmount());
    // Answers the request to put the card back. The run is given up before its folder is made, and
    // the status line stays empty.
    dialogs.answerNext(mrAbort);
    form->Button1->click();
    EXPECT_FALSE(fs::exists(runFolder));
    EXPECT_EQ(form->Label5->text(), "");
    expectIdleLook(*form);
}

}  // namespace
}  // namespace vellicot
