/*
 * Drives a folder tree, a file list, a filter box and a drive box, tied together, over a small
 * tree of sample files. The tree hands its folder on to the file list, the filter box sets that
 * list's mask, and the drive box and the tree move each other. All of this acts on the current
 * directory of the process, so the fixture notes it at the start and puts it back at the end.
 * Mouse and key events that open a folder need the event loop to run before the result is checked.
 */
#include "DirectoryListBox.h"
#include "DriveComboBox.h"
#include "FileListBox.h"
#include "FilterComboBox.h"
#include "InOutError.h"
#include "Paths.h"
#include "TempFolder.h"
#include "TmpfsMount.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace vellicot {
namespace {

QStringList rowTexts(const QListWidget& list)
{
    QStringList texts;
    for (int i = 0; i < list.count(); ++i)
        texts << list.item(i)->text();
    return texts;
}

// The rows the tree shows for an absolute path: "/tmp/x" gives "/", "tmp", "x". Without
// SkipEmptyParts the empty piece before the leading slash would add a row.
QStringList pathRows(const QString& path)
{
    QStringList rows{"/"};
    rows << path.split(u'/', Qt::SkipEmptyParts);
    return rows;
}

// Gives the first row with exactly this text, or -1 when there is none. The click helpers do not
// check for -1, so the text must be in the list when they are called.
int rowOf(const QListWidget& list, const QString& text)
{
    const auto found = list.findItems(text, Qt::MatchExactly);
    return found.isEmpty() ? -1 : list.row(found.front());
}

void clickRow(QListWidget& list, int row)
{
    // Item rectangles are in the viewport's coordinates, and the viewport is the widget that takes
    // the mouse, so the click goes there and not to the list itself.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(row)).center());
}

// What a mouse sends for a double-click: press, release, double-click, release.
void sendDoubleClick(QListWidget& list, int row)
{
    const QPoint centre = list.visualItemRect(list.item(row)).center();
    clickRow(list, row);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, centre);
}

// Double-clicks and then runs the pending events, since the folder is opened from the event loop
// and not within the mouse events.
void doubleClickRow(QListWidget& list, int row)
{
    sendDoubleClick(list, row);
    QCoreApplication::processEvents();
}

// A card of sample files with the three controls already tied together. The names mix upper and
// lower case, a film, hidden entries and a text file, so that mask, order and hiding show in the
// rows.
class FileControlsTest : public testing::Test {
protected:
    FileControlsTest()
    {
        for (const char* name : {"DCIM/100TEST/IMG_0001.JPG", "DCIM/100TEST/img_0002.jpg", "DCIM/100TEST/MVI_0003.MOV",
                                 "DCIM/100TEST/.thumb.jpg", "DCIM/101TEST/IMG_0100.JPG", "MISC/readme.txt"})
            card.write(name, "data");
        card.makeFolder("DCIM/.hidden");
        tree.resize(200, 300);
        files.resize(200, 300);
        tree.setFileList(&files);
        // Texts and masks alternate between the bars, and the first pair is the one in force at
        // the start, so the tests begin with *.jpg.
        filter.setFilter("JPEGファイル(*.jpg)|*.jpg|すべてのファイル (*.*)|*.*");
        filter.setFileList(&files);
    }
    // The body runs before the members are destroyed, so the process has left the card's folder by
    // the time the card goes.
    ~FileControlsTest() override { changeDirectory(startFolder); }

    // Declared first so that it is read before the controls are made and can move the current
    // directory.
    const std::string startFolder = currentDirectory();
    test::TempFolder card;
    DirectoryListBox tree;
    FileListBox files;
    FilterComboBox filter;
};

TEST_F(FileControlsTest, TheTreeShowsTheWayDownThenTheSubfolders)
{
    tree.setDirectory(card / "DCIM");
    QStringList expected = pathRows(QString::fromStdString(card / "DCIM"));
    // Taken before the subfolders are added: for a path of four rows the open folder is row 3 and
    // its first subfolder row 4.
    const int current = static_cast<int>(expected.size()) - 1;
    expected << "100TEST" << "101TEST";
    EXPECT_EQ(rowTexts(tree), expected);
    EXPECT_EQ(tree.currentRow(), current);
    EXPECT_EQ(tree.rowPath(current + 1), card / "DCIM/100TEST");
    EXPECT_EQ(currentDirectory(), card / "DCIM");
}

TEST_F(FileControlsTest, DoubleClickOpensAFolderAndTheFileListFollows)
{
    tree.setDirectory(card / "DCIM");
    // Made after setDirectory, so the count below holds just the change that the double-click
    // brings.
    QSignalSpy changes(&tree, &DirectoryListBox::directoryChanged);
    // A single click merely highlights the row; the folder open stays DCIM.
    clickRow(tree, rowOf(tree, "100TEST"));
    EXPECT_EQ(tree.Directory(), card / "DCIM");
    doubleClickRow(tree, rowOf(tree, "100TEST"));

    EXPECT_EQ(tree.Directory(), card / "DCIM/100TEST");
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(files.Directory(), card / "DCIM/100TEST");
    // The film fails the mask and .thumb.jpg is hidden, while IMG_0001.JPG passes *.jpg in spite
    // of its capitals.
    EXPECT_EQ(rowTexts(files), (QStringList{"IMG_0001.JPG", "img_0002.jpg"}));
    EXPECT_EQ(currentDirectory(), card / "DCIM/100TEST");
}

// For the keyboard: the arrows highlight a row and Space opens it, below or above.
TEST_F(FileControlsTest, SpaceOpensTheHighlightedFolder)
{
    tree.setDirectory(card / "DCIM");
    // The open folder's row is the current one, so one Down lands on its first subfolder, 100TEST.
    QTest::keyClick(&tree, Qt::Key_Down);
    EXPECT_EQ(tree.Directory(), card / "DCIM");
    QTest::keyClick(&tree, Qt::Key_Space);
    QCoreApplication::processEvents();
    EXPECT_EQ(tree.Directory(), card / "DCIM/100TEST");
    EXPECT_EQ(rowTexts(files), (QStringList{"IMG_0001.JPG", "img_0002.jpg"}));
    // Once opened, 100TEST is the current row at the end of the path, so Up lands on DCIM, its
    // parent.
    QTest::keyClick(&tree, Qt::Key_Up);
    QTest::keyClick(&tree, Qt::Key_Space);
    QCoreApplication::processEvents();
    EXPECT_EQ(tree.Directory(), card / "DCIM");
    QTest::keyClick(&tree, Qt::Key_Space, Qt::ShiftModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(tree.Directory(), card / "DCIM");
}

TEST_F(FileControlsTest, DoubleClickOnARowAboveGoesUp)
{
    tree.setDirectory(card / "DCIM/100TEST");
    doubleClickRow(tree, rowOf(tree, "DCIM"));
    EXPECT_EQ(tree.Directory(), card / "DCIM");
    // DCIM itself holds only folders, so the file list must empty and not keep the rows of
    // 100TEST.
    EXPECT_TRUE(rowTexts(files).isEmpty());
}

TEST_F(FileControlsTest, TwoDoubleClicksBeforeTheFirstOpensAreBothCarriedOut)
{
    tree.setDirectory(card / "DCIM");
    sendDoubleClick(tree, rowOf(tree, "101TEST"));
    // No events have run yet, so the tree still shows DCIM's rows and 100TEST can be found. Had
    // 101TEST opened at once, that row would be gone. The last double-click decides the folder in
    // the end.
    sendDoubleClick(tree, rowOf(tree, "100TEST"));
    QCoreApplication::processEvents();
    EXPECT_EQ(tree.Directory(), card / "DCIM/100TEST");
    EXPECT_EQ(rowTexts(files), (QStringList{"IMG_0001.JPG", "img_0002.jpg"}));
}

TEST_F(FileControlsTest, TheFilterChoosesTheMask)
{
    tree.setDirectory(card / "DCIM/100TEST");
    QTest::keyClick(&filter, Qt::Key_Down);
    EXPECT_EQ(files.Mask(), "*.*");
    // The film appears under *.*, but .thumb.jpg stays hidden whatever the mask.
    EXPECT_EQ(rowTexts(files), (QStringList{"IMG_0001.JPG", "img_0002.jpg", "MVI_0003.MOV"}));
    QTest::keyClick(&filter, Qt::Key_Up);
    EXPECT_EQ(files.Mask(), "*.jpg");
    EXPECT_EQ(rowTexts(files), (QStringList{"IMG_0001.JPG", "img_0002.jpg"}));
}

TEST_F(FileControlsTest, EachClickTogglesAnItemAndFileNameNamesTheSelectedFocusItem)
{
    tree.setDirectory(card / "DCIM/100TEST");
    files.show();
    QSignalSpy clicks(&files, &FileListBox::clicked);

    clickRow(files, 1);
    EXPECT_TRUE(files.Selected(1));
    EXPECT_EQ(files.FileName(), card / "DCIM/100TEST/img_0002.jpg");
    clickRow(files, 0);
    EXPECT_EQ(files.GetSelCount(), 2);
    EXPECT_EQ(files.FileName(), card / "DCIM/100TEST/IMG_0001.JPG");
    clickRow(files, 0);
    EXPECT_FALSE(files.Selected(0));
    EXPECT_TRUE(files.Selected(1));
    // The focus is on row 0, which is no longer selected, so there is no name even though row 1
    // still is selected.
    EXPECT_EQ(files.FileName(), "");
    // Taking a selection back raises a click just as making one does.
    EXPECT_EQ(clicks.count(), 3);
}

// Right and middle clicks, Ctrl+A and a drag across rows select nothing and raise
// no click: the window would clear its copy-all box for them.
TEST_F(FileControlsTest, NothingButALeftClickOrSpaceSelects)
{
    tree.setDirectory(card / "DCIM/100TEST");
    files.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&files));
    QSignalSpy clicks(&files, &FileListBox::clicked);
    const QPoint first = files.visualItemRect(files.item(0)).center();
    const QPoint second = files.visualItemRect(files.item(1)).center();
    for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton})
        QTest::mouseClick(files.viewport(), button, {}, first);
    QTest::keyClick(&files, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(files.GetSelCount(), 0);
    EXPECT_EQ(clicks.count(), 0);

    // The drag counts as one click on the row where it was pressed: row 0 is toggled, row 1 is
    // left alone.
    QTest::mousePress(files.viewport(), Qt::LeftButton, {}, first);
    QTest::mouseMove(files.viewport(), second);
    QTest::mouseRelease(files.viewport(), Qt::LeftButton, {}, second);
    EXPECT_TRUE(files.Selected(0));
    EXPECT_FALSE(files.Selected(1));
    EXPECT_EQ(clicks.count(), 1);
    // Space toggles the focus row, which is still row 0, and so takes back what the press
    // selected.
    QTest::keyClick(&files, Qt::Key_Space);
    EXPECT_FALSE(files.Selected(0));
    EXPECT_EQ(clicks.count(), 2);
}

TEST_F(FileControlsTest, TheCurrentDirectoryFollowsWhicheverControlActedLast)
{
    DirectoryListBox other;
    tree.setDirectory(card / "DCIM/100TEST");
    other.setDirectory(card / "MISC");
    EXPECT_EQ(currentDirectory(), card / "MISC");
    // The other tree has moved the process to MISC. Update goes back to the list's own folder
    // before reading it, so the list does not depend on where another control left the process.
    files.Update();
    EXPECT_EQ(currentDirectory(), card / "DCIM/100TEST");
}

TEST_F(FileControlsTest, AFolderThatCannotBeEnteredLeavesEverythingAsItWas)
{
    tree.setDirectory(card / "DCIM/100TEST");
    const QStringList rows = rowTexts(tree);
    // The failure must come before any state changes: rows, folder and file list are compared with
    // those from before the call.
    EXPECT_THROW(tree.setDirectory(card / "DCIM/gone"), InOutError);
    EXPECT_EQ(rowTexts(tree), rows);
    EXPECT_EQ(tree.Directory(), card / "DCIM/100TEST");
    EXPECT_EQ(rowTexts(files), (QStringList{"IMG_0001.JPG", "img_0002.jpg"}));
}

TEST_F(FileControlsTest, TheDriveBoxFollowsTheTreeAcrossVolumesAndReturnsToTheLastFolder)
{
    // Where the desktop mounts media: a RAM disk elsewhere is no drive of the box's.
    const test::TempFolder media("/media");
    test::TmpfsMount medium(media / "mnt", "size=1m");
    VELLICOT_SKIP_UNLESS_MOUNTED(medium);
    const std::string photos = medium.path() + "/DCIM";
    changeDirectory(card.path());
    // Made after the mount, so that it lies on the medium; made earlier, it would be covered by
    // the mount.
    media.makeFolder("mnt/DCIM");

    DriveComboBox drive;
    drive.setDirList(&tree);
    tree.setDirectory(card / "MISC");
    const std::string home = drive.Drive();
    QSignalSpy changes(&drive, &DriveComboBox::changed);

    tree.setDirectory(photos);
    EXPECT_EQ(drive.Drive(), medium.path());
    EXPECT_EQ(changes.count(), 1);

    tree.setDirectory(card / "MISC");
    EXPECT_EQ(drive.Drive(), home);
    // The volumes are read again before the medium is looked up among the entries, which carry
    // their mount points as bytes.
    drive.refreshVolumes();
    EXPECT_NE(drive.findData(QByteArray::fromStdString(medium.path())), -1);
    drive.chooseDrive(medium.path());
    // The drive box remembers the folder last open on each volume, so choosing the medium gives
    // DCIM and not its root.
    EXPECT_EQ(tree.Directory(), photos);
    EXPECT_EQ(drive.currentData().toByteArray().toStdString(), medium.path());
    // One change each for going to the medium, coming home and choosing the medium; refreshing the
    // volumes raises none.
    EXPECT_EQ(changes.count(), 3);
}

}  // namespace
}  // namespace vellicot
