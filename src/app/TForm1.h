#pragma once

#include "BackgroundWork.h"
#include "CardNews.h"
#include "CopyDisplay.h"
#include "CopySource.h"
#include "DesktopServices.h"
#include "EarlierCopies.h"
#include "NamedFiles.h"
#include "Services.h"
#include "StatusLine.h"

#include <QWidget>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace vellicot {

class Announcer;
class AutoSizeLabel;
class BackupRow;
class ClickableImage;
class DirectoryListBox;
class DriveComboBox;
class FileListBox;
class FilterComboBox;
class PreviewBox;

// Whether a copy run is going on; a press of the copy button during a run only
// asks it to stop.
enum class RunState { Idle = 0, Copying = 1, StopRequested = 2 };

// Where the program looks for its settings file.
struct AppFolders {
    std::string executableFolder;
    std::string configFolder;
    // Where a first start (no folder saved) opens the destination (made when
    // missing) and, with no card in, the source; none: the folder the program was
    // started in.
    std::string picturesFolder = {};
    std::string homeFolder = {};
};

// The program's one window: the source column (card drive, folders, files) on
// the left, the destination column on the right, the copy and quit buttons between.
// A copy run reads the file list and shows itself through the window.
class TForm1 : public QWidget, public CopySource, public CopyDisplay {
    Q_OBJECT

public:
    // cardFolder: a card the desktop opened the program for; the source opens there
    // instead of at the saved folder.
    TForm1(const Services& services, const DesktopServices& desktop, AppFolders folders,
           std::string cardFolder = {}, QWidget* parent = nullptr);

    // Reads the settings, places the window and opens the saved folders.
    void FormCreate();
    // Opens the source at a card handed over by a later launch, raising the window;
    // during a run the card waits until the run ends.
    void openCard(const std::string& folder);
    // Writes the settings; throws when the file cannot be written.
    void FormDestroy();

    void Button1Click();
    void Button2Click();
    void DriveComboBox1Change();
    void Edit1Change();
    void FileListBox1Click();
    // The file list was read again: the files copied before are looked up, to be
    // dimmed, and when there are some, only the new ones selected.
    void FileListBox1Filled();
    void Image3Click();
    // Erases from the card the photos whose copies are proven right then, when the
    // user agrees (see eraseCard).
    void Button4Click();
    // Takes the card shown out (see ejectCard).
    void Button5Click();
    // Shows the free space of the destination tree's volume in Label2: 0 KB when
    // that volume is gone.
    void ShowFreeSpace();
    // Sets the hint of Edit1 to an example name from its pattern and the time now.
    void ShowFormatExample();

    std::string SettingsPath;
    // Whether copies are read back and compared before they get their names.
    bool Verify = true;
    // Whether each folder a run fills gets its ASC MHL history (AscMhl=1, set by hand).
    bool AscMhl = false;
    // Whether the files copied before are dimmed and only the new ones selected.
    bool NewOnly = true;
    // Whether a run that leaves every photo of its card copied asks to erase them
    // (AskToErase=1, the default).
    bool AskToErase = true;
    // Whether the card is taken out after each run that completes (EjectAfterRun=1).
    bool EjectAfterRun = false;
    // The hour at which a shooting day starts, for runs by shooting day.
    int DayStartHour = 0;
    RunState CopyState = RunState::Idle;

    // Whether the window was asked to close during a run; it closes when the run ends.
    bool closeRequested() const { return closeRequested_; }
    // Whether the files copied before are still being looked up.
    bool lookingUp() const;
    // Whether the card's other folders and hidden kinds are still being looked at.
    bool lookingAtCard() const { return cardLookUp_.pending(); }

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    AutoSizeLabel* Label5;
    QLabel* Image1;
    QFrame* Bevel1;
    QLabel* Image2;
    ClickableImage* Image3;
    PreviewBox* Image4;
    QFrame* Bevel2;
    DriveComboBox* DriveComboBox1;
    DirectoryListBox* DirectoryListBox1;
    DriveComboBox* DriveComboBox2;
    QPushButton* Button1;
    QPushButton* Button2;
    QLineEdit* Edit1;
    DirectoryListBox* DirectoryListBox2;
    FileListBox* FileListBox1;
    FilterComboBox* FilterComboBox1;
    QProgressBar* ProgressBar1;
    QCheckBox* CheckBox1;
    QCheckBox* CheckBox2;
    // Whether a run sorts its files into a folder per shooting day.
    QCheckBox* CheckBox3;
    // Whether each photo is copied to the backup folder too, the button that
    // chooses it, and the line that says where it is.
    QCheckBox* CheckBox4;
    QPushButton* Button3;
    QLabel* Label6;
    // Erases from the card what has its proven copies.
    QPushButton* Button4;
    QPushButton* Button5;

    // The copy run's view of the file list.
    int itemCount() const override;
    std::string itemName(int index) const override;
    bool isSelected(int index) const override;
    int selectedCount() const override;
    bool copyAll() const override;
    int newCount() const override;
    std::optional<OneCopyOnly> oneCopyOnly(int index) const override;

    // The copy run's view of the window.
    void showStatus(const std::vector<std::string>& forms, const std::string& detail = {}) override;
    void showProgress(int position, int maximum) override;
    void showRunning(bool running) override;
    void showFreeSpace(std::int64_t bytes) override;
    void showRunFolder(const std::string& path) override;
    bool letEventsThrough() override;
    bool closing() const override { return closeRequested_; }
    std::vector<RecordedCopy> copiesNotRecorded() const override { return notRecorded_; }
    void keepNotRecorded(std::vector<RecordedCopy> copies) override { notRecorded_ = std::move(copies); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createControls();
    void nameControls();
    void linkControls();
    void placeWindow(int left, int top);
    // Asks for the card's volume to be ready, then opens its newest photos.
    void openCardFolder(const std::string& folder);
    // A file control's volume has not answered (root), or has (empty root).
    void volumeSilent(const QObject* control, const std::string& root);
    void announceRun(bool running);
    // The files copied before are looked up when the list was read, and when a run
    // ends: then the files it copied are dimmed and left unselected, so that a
    // second press finds nothing new.
    enum class LookUpFor { Listing, RunEnd };
    void lookUpEarlierCopies(LookUpFor why);
    void earlierCopiesFound(const EarlierCopies& copies, LookUpFor why);
    // What the card holds beside the listed files: other kinds, other folders.
    void lookAtCard();
    void cardNewsFound(const CardNews& news);
    // Dims the camera folders with nothing new, where the source tree lists them.
    void markCameraFolders();
    // Shows what the status line has to say, fitted to its room; its notes in full
    // are its hint.
    void showStatusLine();
    // Whether the source shows a card's root or its DCIM folder, whose camera
    // folders the card's look has counted.
    bool atTopOfCard() const;
    // Then, when the list holds no photos, the new photos of every camera folder,
    // by their paths below the folder shown, in the folders' order.
    NamedFiles newPhotosOfTheCard() const;
    // Asks whether to erase the card's photos (how many have their copies, where
    // known) and, when the user agrees, erases each whose copies are proven right
    // then, off the window's thread, and says how it went.
    void eraseCard(std::optional<int> copied);
    // Has the desktop take the card shown out, without waiting, and says how it went.
    void ejectCard();
    // After a run, once the card is looked at: asks to erase it, then takes it out,
    // as the settings and the look have it.
    void afterTheRun(bool askToErase, bool eject);
    // After a run of the files chosen: how many new photos of the folder it left.
    void noteWhatTheRunLeft();
    // The first of the forms of a text that fits the status line.
    QString fitStatus(const std::vector<std::string>& forms) const;
    // Where the photos are to be: the destination folder, and the backup folder while backups are on.
    ChosenDestinations chosenDestinations() const;
    // The hint over a listed file: when and where it was copied, and which files of
    // its photo were copied when only some were.
    QString fileHint(int row) const;

    const Services services_;
    const DesktopServices desktop_;
    AppFolders folders_;
    BackgroundWork<EarlierCopies> lookUp_;
    BackgroundWork<CardNews> cardLookUp_;
    // The destination and source folders as the settings file had them, byte for byte.
    std::pair<std::string, std::string> savedFolders_;
    // The pattern and the backup folder as the settings file had them, byte for byte.
    std::string savedPattern_;
    std::string savedBackupFolder_;
    BackupRow* backupRow_ = nullptr;
    // The window's place as the settings file had it, kept where the platform
    // does not tell the window's place.
    QPoint savedPlace_;
    // Speaks the status line to a screen reader when a run ends.
    Announcer* announcer_ = nullptr;
    bool closeRequested_ = false;
    // Whether a press of the copy button waits for the marks, and whether a second
    // press asked it not to run.
    bool waitingToRun_ = false;
    bool stopBeforeRun_ = false;
    // The name of the disk of the saved destination while it is not connected and
    // the user has chosen no other folder: the tree shows another meanwhile, no run
    // copies into it, and the saved folder stays in the settings.
    std::optional<std::string> awayDestination_;
    // The volumes that do not answer a file control, by the control.
    std::map<const QObject*, std::string> silentVolumes_;
    // A card the desktop opened the program for, or one handed over during a run.
    std::string cardFolder_;
    // The earlier copies of the listed files, as the last look-up found them.
    EarlierCopies earlier_;
    // Copies the record could not take: marked all the same while the window is
    // open, written with the next run's or at close.
    std::vector<RecordedCopy> notRecorded_;
    bool recordTroubleTold_ = false;
    // Whether CheckBox1 was unticked to copy only the new files, not by the user.
    bool uncheckedForNewOnes_ = false;
    // Whether the user clicked a file or the box since the last look-up was asked for.
    bool userChoseMeanwhile_ = false;
    // What the status line has to say.
    StatusLine status_;
    // The folder a run copies from: its result is about that folder's list; and
    // whether it was to copy all of the list.
    std::string runSource_;
    bool runOfAll_ = false;
    // What the card holds beside the listed files, as the last look found it.
    CardNews news_;
    // The card a run ended on, until the look at it tells whether all its photos
    // have their copies: then the user is asked whether to erase them.
    std::string askToEraseFor_;
    // Whether the card is taken out once the look at it after a run is done, and
    // whether it is being taken out now.
    bool ejectAfterTheLook_ = false;
    bool ejecting_ = false;
    // The card whose last erase left photos whose copies it could not prove: the
    // record's count does not see what the proof found, so the card is not told as
    // all copied until it is erased again.
    std::string leftByErase_;
    // The camera folder a card was opened at, until its other folders are known.
    std::string openedCard_;
    int fills_ = 0;
    bool runShown_ = false;
    // Whether the last press of the copy button copied, rather than found nothing to.
    bool pressCopied_ = false;
    double runStarted_ = 0;
    std::string runFolder_;
    static constexpr double noticedRunSeconds = 10;
};

}  // namespace vellicot
