#pragma once

#include <QComboBox>

#include <string>

namespace vellicot {

class DeviceNames;
class DirectoryListBox;
struct Volume;

// Lists the drives the desktop lists (see listedDrives), the devices it mounted
// last, by the names it gives them; its Drive is the chosen volume's mount point.
// Choosing a volume moves the linked folder tree to the folder last shown on that
// volume, and only then reports the change.
class DriveComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit DriveComboBox(QWidget* parent = nullptr);

    const std::string& Drive() const { return drive_; }
    void setDirList(DirectoryListBox* dirList);
    // Where the desktop's names of its devices come from; without, a device shows
    // the name its folder tells.
    void setDeviceNames(DeviceNames* names);
    // The name the box shows for a drive.
    std::string nameOf(const std::string& root) const;

    // The user's choice of a volume; throws InOutError when its folder cannot be
    // entered, leaving the box as it was, as does a volume that does not answer in
    // time until its answer comes.
    void chooseDrive(const std::string& root);
    // The linked tree has moved onto another volume.
    void followDirectory(const std::string& root);

    // Reads the mount table again, so that a card inserted since shows.
    void refreshVolumes();
    void showPopup() override;

signals:
    void changed();

private:
    void selectDrive();
    void addVolume(const Volume& volume, const std::string& shown);

    std::string drive_;
    DirectoryListBox* dirList_ = nullptr;
    DeviceNames* deviceNames_ = nullptr;
};

}  // namespace vellicot
