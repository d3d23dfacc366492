#pragma once

#include "Volumes.h"

#include <QListWidget>

#include <map>
#include <string>
#include <vector>

namespace vellicot {

class DriveComboBox;
class FileListBox;
class FolderCalls;

// The classic folder list: the root row, each folder on the way down, the current
// folder highlighted, then its sub-folders sorted. A double-click opens a row, and
// so does Space on the highlighted row, for the keyboard.
class DirectoryListBox : public QListWidget {
    Q_OBJECT

public:
    explicit DirectoryListBox(QWidget* parent = nullptr);

    const std::string& Directory() const { return directory_; }
    // The volume the folder was opened on. Re-reading the folder keeps it, so that
    // a volume taken away is never confused with the folder left beneath it.
    const VolumeId& volume() const { return volume_; }
    // Enters path (relative paths start from the current directory) and makes it
    // the current directory. Throws InOutError when it cannot be entered; a folder
    // that is not there (nor any file of its name) is passed over without a word
    // when quietlyIfGone. Returns whether it has been entered: one whose volume
    // does not answer in time is entered when its answer comes.
    bool setDirectory(const std::string& path, bool quietlyIfGone = false);
    // Lists the current folder's rows again and notifies the linked controls.
    void Update();
    // Its calls on the file system, which say when a volume does not answer.
    FolderCalls& folderCalls() const { return *calls_; }

    void setFileList(FileListBox* fileList);
    void setDriveCombo(DriveComboBox* driveCombo) { driveCombo_ = driveCombo; }

    // The folder a row stands for.
    std::string rowPath(int row) const;

    // Marks the rows of sub-folders named by path: dimmed, or not, with a hint of
    // their own. The marks go when the rows are listed again.
    struct RowMark {
        bool dimmed = false;
        QString hint;
    };
    void markRows(const std::map<std::string, RowMark>& marks);
    bool isDimmed(int row) const;
    QString rowHint(int row) const;

signals:
    void directoryChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    // Opens a row's folder once the view has finished with the event that chose it.
    void openLater(const QListWidgetItem* item);
    struct FolderLook;
    void enter(FolderLook& look, bool quietlyIfGone);
    void buildRows(const std::vector<std::string>& subfolders);
    void notifyChange();
    // The folder of the device the desktop mounted that the folder lies on; empty
    // on any other volume.
    std::string deviceRoot() const;

    std::string directory_;
    VolumeId volume_;
    FileListBox* fileList_ = nullptr;
    DriveComboBox* driveCombo_ = nullptr;
    FolderCalls* calls_;
};

}  // namespace vellicot
