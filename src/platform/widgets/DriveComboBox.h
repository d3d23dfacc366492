#pragma once

#include <QComboBox>

#include <string>

namespace vellicot {

class DirectoryListBox;

// Lists the mounted volumes; its Drive is the chosen volume's mount point.
// Choosing a volume moves the linked folder tree to the folder last shown on that
// volume, and only then reports the change.
class DriveComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit DriveComboBox(QWidget* parent = nullptr);

    const std::string& Drive() const { return drive_; }
    void setDirList(DirectoryListBox* dirList);

    // The user's choice of a volume; throws InOutError when its folder cannot be
    // entered, leaving the box as it was.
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

    std::string drive_;
    DirectoryListBox* dirList_ = nullptr;
};

}  // namespace vellicot
