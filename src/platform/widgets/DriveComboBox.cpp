/*
 * Keeps a box of mounted volumes and a linked folder tree in step, in both directions. A user's
 * choice goes through chooseDrive, which moves the tree first; a move of the tree comes in through
 * followDirectory. Both end in selectDrive, which makes the shown row match drive_, the record of
 * the current volume.
 */
#include "DriveComboBox.h"

#include "Application.h"
#include "DirectoryListBox.h"
#include "DriveFolders.h"
#include "Paths.h"
#include "Volumes.h"

namespace vellicot {

DriveComboBox::DriveComboBox(QWidget* parent)
    : QComboBox(parent), drive_(driveRootOf(currentDirectory(), mountedVolumes()))
{
    refreshVolumes();
    connect(this, QOverload<int>::of(&QComboBox::activated), this,
            [this](int index) {
                // The row's data is the mount point as bytes; its text is only for display.
                const std::string root = itemData(index).toByteArray().toStdString();
                Application::guard([this, &root] { chooseDrive(root); });
            });
}

void DriveComboBox::setDirList(DirectoryListBox* dirList)
{
    dirList_ = dirList;
    if (dirList_) {
        dirList_->setDriveCombo(this);
        drive_ = driveRootOf(dirList_->Directory(), mountedVolumes());
        selectDrive();
    }
}

void DriveComboBox::chooseDrive(const std::string& root)
{
    const std::string previous = drive_;
    // Set before the tree moves, so that a followDirectory with the same root in the meantime
    // returns at once and changed is emitted only once, below.
    drive_ = root;
    if (dirList_) {
        try {
            dirList_->setDirectory(DriveFolders::folderOf(root));
        } catch (...) {
            // The user's pick has already moved the shown row, so the old volume is selected again
            // before the error goes on.
            drive_ = previous;
            selectDrive();
            throw;
        }
    }
    selectDrive();
    emit changed();
}

void DriveComboBox::followDirectory(const std::string& root)
{
    if (root == drive_)
        return;
    drive_ = root;
    selectDrive();
    emit changed();
}

void DriveComboBox::refreshVolumes()
{
    // Clearing and filling move the current index; no listener should take that for a change of
    // volume.
    const QSignalBlocker quiet(this);
    clear();
    for (const Volume& volume : mountedVolumes()) {
        addItem(QString::fromStdString(volume.displayName()), QByteArray::fromStdString(volume.mountPoint));
        setItemData(count() - 1, QString::fromStdString(volume.mountPoint), Qt::ToolTipRole);
    }
    selectDrive();
}

void DriveComboBox::showPopup()
{
    refreshVolumes();
    QComboBox::showPopup();
}

void DriveComboBox::selectDrive()
{
    const QSignalBlocker quiet(this);
    const QByteArray drive = QByteArray::fromStdString(drive_);
    // With an empty drive_ the index can stay -1, which leaves no row selected.
    int index = findData(drive);
    // The tree can be on a volume mounted since the list was read: it is listed then.
    if (index < 0 && !drive_.empty()) {
        std::string shown = drive_;
        for (const Volume& volume : mountedVolumes()) {
            if (volume.mountPoint == drive_)
                shown = volume.displayName();
        }
        addItem(QString::fromStdString(shown), drive);
        index = count() - 1;
        setItemData(index, QString::fromStdString(drive_), Qt::ToolTipRole);
    }
    setCurrentIndex(index);
    // The whole mount point, which the box may be too narrow for.
    setToolTip(QString::fromStdString(drive_));
}

}  // namespace vellicot
