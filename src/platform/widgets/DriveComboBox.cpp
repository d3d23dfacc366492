/*
 * Keeps a drop-down of drives in step with a linked folder tree, in both directions. A user's
 * choice goes through chooseDrive(), which asks the tree to move; a move that starts in the tree
 * arrives through followDirectory(). Both work on drive_, the mount point, and selectDrive() then
 * makes the visible entry match it. Entries are found by mount point, not by position, because the
 * list is rebuilt whenever the popup opens.
 */
#include "DriveComboBox.h"

#include "Application.h"
#include "DeviceNames.h"
#include "DirectoryListBox.h"
#include "DriveFolders.h"
#include "DrivePictures.h"
#include "ListedDrives.h"
#include "Paths.h"
#include "Volumes.h"

#include <algorithm>

namespace vellicot {

DriveComboBox::DriveComboBox(QWidget* parent)
    : QComboBox(parent), drive_(driveRootOf(currentDirectory(), mountedVolumes()))
{
    refreshVolumes();
    // activated comes only from the user's choice, not from setCurrentIndex(), so selecting an
    // entry in code does not move the tree.
    connect(this, QOverload<int>::of(&QComboBox::activated), this,
            [this](int index) {
                const std::string root = itemData(index).toByteArray().toStdString();
                Application::guard([this, &root] { chooseDrive(root); });
            });
}

void DriveComboBox::setDirList(DirectoryListBox* dirList)
{
    dirList_ = dirList;
    if (dirList_) {
        dirList_->setDriveCombo(this);
        // The tree's folder overrides the drive the box started with. No change is reported for
        // this.
        drive_ = driveRootOf(dirList_->Directory(), mountedVolumes());
        selectDrive();
    }
}

void DriveComboBox::setDeviceNames(DeviceNames* names)
{
    deviceNames_ = names;
    refreshVolumes();
}

std::string DriveComboBox::nameOf(const std::string& root) const
{
    const int index = findData(QByteArray::fromStdString(root));
    return index < 0 ? std::string() : itemText(index).toStdString();
}

void DriveComboBox::chooseDrive(const std::string& root)
{
    const std::string previous = drive_;
    // Set before the tree is asked: when the tree enters the folder it calls followDirectory()
    // with this root, which then finds nothing to do and leaves the report to the end of this
    // method.
    drive_ = root;
    if (dirList_) {
        bool entered = false;
        try {
            entered = dirList_->setDirectory(DriveFolders::folderOf(root));
        } catch (...) {
            // The user's pick has already moved the visible entry, so both drive_ and the entry
            // are put back before the error goes on to the caller.
            drive_ = previous;
            selectDrive();
            throw;
        }
        // A volume that answers late moves the box with the tree when it does.
        if (!entered) {
            drive_ = previous;
            selectDrive();
            return;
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
    // Clearing and refilling move the current index, which would otherwise be signalled as if the
    // drive had changed.
    const QSignalBlocker quiet(this);
    clear();
    const std::vector<Volume> volumes = listedDrives();
    const bool devices = std::any_of(volumes.begin(), volumes.end(), [](const Volume& v) { return v.isGvfsDevice(); });
    // The desktop's names are asked for only when a device is listed; a volume without one shows
    // its own display name.
    const std::map<std::string, std::string> names =
        devices && deviceNames_ ? deviceNames_->deviceNames() : std::map<std::string, std::string>();
    for (const Volume& volume : volumes) {
        const auto named = names.find(volume.mountPoint);
        addVolume(volume, named != names.end() ? named->second : volume.displayName());
    }
    selectDrive();
}

void DriveComboBox::showPopup()
{
    refreshVolumes();
    QComboBox::showPopup();
}

void DriveComboBox::addVolume(const Volume& volume, const std::string& shown)
{
    addItem(drivePicture(volume), QString::fromStdString(shown), QByteArray::fromStdString(volume.mountPoint));
    setItemData(count() - 1, QString::fromStdString(volume.mountPoint), Qt::ToolTipRole);
}

void DriveComboBox::selectDrive()
{
    const QSignalBlocker quiet(this);
    const QByteArray drive = QByteArray::fromStdString(drive_);
    int index = findData(drive);
    // The tree can be on a volume mounted since the list was read: it is listed then.
    if (index < 0 && !drive_.empty()) {
        // If the mount table has no such entry, a volume with nothing but the mount point is
        // shown. The loop runs on past a match, so of two mounts on one point the later entry is
        // used.
        Volume shown{drive_, {}, {}, {}, 0};
        for (const Volume& volume : mountedVolumes()) {
            if (volume.mountPoint == drive_)
                shown = volume;
        }
        addVolume(shown, shown.displayName());
        index = count() - 1;
    }
    // With an empty drive_ the index is -1 and the box shows no choice.
    setCurrentIndex(index);
    // The whole mount point, which the box may be too narrow for.
    setToolTip(QString::fromStdString(drive_));
}

}  // namespace vellicot
