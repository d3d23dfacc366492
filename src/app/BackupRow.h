#pragma once

#include "Dialogs.h"
#include "Drives.h"
#include "FileSystem.h"
#include "Volumes.h"

#include <QObject>

#include <functional>
#include <optional>
#include <string>

class QCheckBox;
class QLabel;
class QPushButton;
class QWidget;

namespace vellicot {

// The window's backup controls: a box that turns backups on and off, a button that
// chooses their folder through the desktop's chooser, and a line that says where
// they go and how much room that disk has. A folder that cannot take backups (the
// destination, inside it, on the card) is told and never taken.
class BackupRow : public QObject {
    Q_OBJECT

public:
    // The destination folder and the card's volume, as the window shows them now.
    struct Around {
        std::function<std::string()> destination;
        std::function<VolumeId()> card;
        std::string home;  // where the chooser opens when no folder is chosen yet
    };

    BackupRow(QWidget* form, Dialogs& dialogs, Drives& drives, FileSystem& files, Around around);

    QCheckBox* box() const { return box_; }
    QPushButton* chooser() const { return chooser_; }
    QLabel* line() const { return line_; }

    // As the settings file had them, before any folder is shown: where the folder may
    // not take backups is told at the next press.
    void restore(const std::string& folder, bool on);
    const std::string& folder() const { return folder_; }
    bool on() const;
    // The folder a run copies its backups into: none while backups are off. One
    // that cannot take them (the destination has changed since) is told, and
    // backups go off.
    std::optional<std::string> folderForRun();
    // The volume of the folder, as a run holds it. The disk it was on when it was
    // last looked at, while no disk is mounted where that one was (the folder is
    // then its empty mount point, or one below it); or one of its name that is
    // not mounted, for a folder of a removable disk that is away.
    VolumeId volumeForRun();
    // Shows the folder and its disk's free space again.
    void refresh();

signals:
    // Backups went on or off, or to another folder.
    void changed();

private:
    void boxClicked();
    void chooseFolder();
    // Whether the folder may take backups; says why not.
    bool mayTake(const std::string& folder);

    Dialogs& dialogs_;
    Drives& drives_;
    FileSystem& files_;
    Around around_;
    QCheckBox* box_;
    QPushButton* chooser_;
    QLabel* line_;
    std::string folder_;
    VolumeId known_;
};

}  // namespace vellicot
