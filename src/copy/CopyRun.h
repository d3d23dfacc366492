#pragma once

#include "CardReader.h"
#include "CopyPipeline.h"
#include "CopyRecord.h"
#include "EarlierCopies.h"
#include "LocaleValues.h"
#include "Services.h"
#include "ShootingDays.h"
#include "RunDestination.h"
#include "SourceFile.h"
#include "Volumes.h"

#include <atomic>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vellicot {

class CopyDisplay;
class CopySource;
struct FileFacts;

// What a run is given when it starts, fixed for the whole run.
struct CopyRequest {
    std::string sourceFolder;
    // The card's volume: the drive the readiness check asks for.
    VolumeId sourceVolume;
    std::string destinationFolder;
    // The destination folder's volume as its tree opened it: a run never writes
    // anywhere else, least of all under its empty mount point once it is gone.
    VolumeId destinationVolume;
    std::string pattern;
    // Whether each copy is read back from the disk and compared before it is named.
    bool verify = true;
    // Whether the files go into one folder per shooting day, named through the
    // pattern from the moment its first photo copied was taken, instead of one
    // folder named from the run's start; and the hour at which such a day starts.
    bool byShootingDay = false;
    int dayStartHour = 0;
    // Whether each folder the run fills gets the run's ASC MHL history beside its
    // photos, and what its manifests say made them.
    bool ascMhl = false;
    std::string hostName = {};
    std::string toolVersion = {};
    // The backup folder and its volume as its tree opened it, while backups are on
    // (an empty folder when off): each photo is copied to both from one read of the card.
    std::string backupFolder = {};
    VolumeId backupVolume = {};
};

// One run of the copy button: checks the card, names and makes the run folder,
// then copies the listed or selected files into it one by one, asking before it
// replaces a file, until the list ends or the user stops it. It knows no widget:
// it reads the list through a CopySource and shows itself through a CopyDisplay.
class CopyRun {
public:
    CopyRun(const Services& services, CopySource& list, CopyDisplay& display, const LocaleValues& locale);

    // Leaves the display idle however the run ends, an error included.
    void run(const CopyRequest& request);

private:
    // Where one file goes: the name of its folder below each destination folder.
    struct Place {
        std::string folder;
        bool dayFromFileTime = false;
        std::string shootingDay;  // "2026-12-20", for a run by shooting day
    };
    // A folder a copy of the file in hand goes into, and the pipeline that completes it.
    struct Target {
        RunDestination* destination = nullptr;
        RunDestination::Folder* folder = nullptr;
        int folderFd = -1;
        std::string folderPath;
    };
    // A photo of the list opened on the reading thread, in its turn or ahead of it:
    // in the hand-over that copies the one before it, which saves the window's
    // thread a wait for that thread with every small photo.
    struct OpenedPhoto {
        std::string source;
        bool withMoment = false;  // its moment read, for a run by shooting day
        bool there = false;
        CallResult opened = CallResult::success();
        SourceFile file;
        std::optional<DayMoment> taken;
    };
    // Which copies of a photo the run makes, and which got their names.
    struct Photo {
        std::string name;  // as listed
        bool mainNeeded = true;
        bool backupNeeded = false;
        bool mainNamed = false;
        bool backupNamed = false;
    };

    bool setUp(const CopyRequest& request);
    // Holds the destination folder, while its volume is still the one its tree opened.
    bool holdDestination();
    // Holds the backup folder the same way and makes sure a copy can be made in it;
    // one that cannot be written goes, when the user agrees.
    bool backupWritableOrAgreed();
    // Whether the files to copy fit in the destination's free space, or the user
    // agrees to copy what fits; a backup disk they do not fit goes, when the user agrees.
    bool fitsOrAgreed();
    // Asks whether to copy without the backup, which cannot be written (why); drops it when so.
    bool withoutBackupAgreed(const std::string& why);
    // The run's folder, or the folder of the shooting day of a file taken at that
    // moment; none when it cannot be named.
    Place placeFor(const std::optional<DayMoment>& taken);
    // The folder of that name on each destination the photo goes to; false ends the
    // run (the main folder could not be made). A backup folder that cannot be made
    // ends the backups.
    bool targetsFor(const Photo& photo, const std::string& folder, std::vector<Target>* targets);
    // The name of the folder in the destination that an earlier run filled with the
    // photos of that day, when the record knows one and it is still there.
    std::string earlierDayFolder(const std::string& day);
    // The descriptor of a folder the run opened on either disk, by its path.
    int folderHolding(const std::string& path) const;
    RunDestination& mainDestination() { return destinations_.front(); }
    const RunDestination& mainDestination() const { return destinations_.front(); }
    // Why the backup cannot be written, by the error of the call that failed.
    std::string backupWriteFailure(const RunDestination& backup, int error) const;
    // The backup disk while the run still writes to it; none otherwise.
    RunDestination* backupDestination();
    bool backupChosen() const { return destinations_.size() > 1; }
    // Whether a folder the run opened is on the backup disk.
    bool isBackupFolder(const std::string& folder) const;
    // The folders filled on the main disk.
    std::vector<std::string> filledOnMain() const;
    void copyFiles();
    // Copies one list item; false ends the run.
    bool copyItem(int index);
    // Opens a photo of the list; on the reading thread.
    OpenedPhoto openPhoto(const std::string& name, bool withMoment);
    // The next list item the run takes after that one, if any, and whether its
    // moment is to be read.
    std::optional<int> nextTaken(int index) const;
    bool needsMoment(const std::optional<OneCopyOnly>& has) const { return byShootingDay_ && !has; }
    void finish();
    // What the status line says of the run at its end, longest first.
    std::vector<std::string> resultForms() const;
    // Syncs the destinations' file systems, both disks at once, which can take
    // seconds on a slow disk, on a thread of its own while events go through: the
    // window stays alive, and a press meanwhile is a late stop. Once they are
    // synced, the copies named are added to the record, but for the backups of a
    // disk that failed its sync or was pulled, which are not claimed; a record that
    // cannot be written fails nothing, but the status line says so and the display
    // keeps the rows for the next run. False when the main disk's sync failed.
    bool syncDestination();
    // Adds the run to the ASC MHL history of each folder it filled, by the card's
    // hashes of the copies named there; false when a history could not be written.
    bool writeHistories();
    // Counts a copy that got its name, for the status line and the record.
    void counted(const CopyPipeline::Done& done, bool backup);
    // Takes the backups completed so far: counted, or the end of the backups.
    void takeBackups();
    // No more backups this run: the first reason is the one told.
    void backupsEnd(const std::string& why);
    // How the status line says what is on both disks and what has no backup.
    std::string backupResult() const;
    std::vector<std::string> lackingBackup() const;
    // Adds the copies named in the last second or so to the record, on a thread of
    // its own, once their folders' entries are on the disk: a kill or a power cut
    // forgets at most the last of them. Copies a batch could not add go in at the end.
    void recordSoon();
    // Waits for the batch on its way, letting events through; counts it recorded
    // when it was.
    void batchDone();

    // Lets events through while a condition does not hold yet, counting the
    // copies completed meanwhile; false when one of them failed.
    template <typename Condition>
    bool waitUntil(Condition condition);
    // Counts the copies completed so far; false once one has failed or the user
    // aborted.
    bool takeCompleted();
    // Counts the copies named so far while a file is being read, for the record;
    // the others (one whose name was taken, one that failed) wait for the next
    // takeCompleted, which may ask a question.
    void takeNamed();
    bool goingOn() const { return !failedInPipeline_ && !aborted_; }
    // A file of the copy's name appeared after it was looked for: it is met as an
    // existing file now, and the copy replaces it or is dropped.
    void nameTakenMeanwhile(CopyPipeline::Done& done);
    // The name a copy takes where a file of its name is: that name when the user
    // agrees to replace it, another when both are kept, none when it is skipped.
    // A file that is the same photo (its size and time) is asked about as before;
    // another photo by a question of its own, which never replaces it unasked.
    // The name is looked for in each folder the photo goes to: the answer holds for all.
    std::optional<std::string> nameBeside(const std::vector<Target>& targets, const std::string& name,
                                          const struct stat& there, const FileFacts& card, bool* replace);
    // Whether anything has that name in any of the folders, or a copy on its way there.
    bool nameTaken(const std::vector<Target>& targets, const std::string& name);
    // Whether the same photo found at the destination is to be replaced, by the
    // answer for all files or else by the user's.
    bool agreesToReplace();
    void tellFailure(const CopyOutcome& outcome, const std::string& source);

    // Whether the card is still the volume the run started on. The mount table is
    // read after a question (a card can be swapped while it waits) and at most
    // once a second otherwise: a swap takes longer, and reading it before each of
    // thousands of small files would slow them. The destinations' disks are looked
    // for at the same time.
    bool cardStillIn();
    // Whether it is, asked now, off the window's thread.
    bool cardMounted();
    void stepProgress();
    bool fileExistsAt(int folderFd, const std::string& path, struct stat* info = nullptr);
    void sourceMissing(const std::string& source);
    int askOverwrite();
    int askAboutOtherPhoto(const std::string& name, const FileFacts& there, const FileFacts& card,
                           const std::string& keptAs);
    // The destination's disk was pulled during the run: the status line's text, and
    // the notice.
    std::string pulledText() const;
    void tellDestinationPulled();
    // What failed on the destination: its disk not connected, else otherwise.
    void tellDestinationAway(const std::string& otherwise);
    void tell(const std::string& text);

    const Services services_;
    CopySource& list_;
    CopyDisplay& display_;
    const LocaleValues& locale_;
    // What asks the card (its files, whether it is in) runs off the window's thread:
    // a camera or phone can hold up any call.
    CardReader reader_;

    std::string sourcePrefix_;
    VolumeId sourceVolume_;
    PhotoFolder photos_;
    // The main destination first, then the backup when one is chosen.
    std::vector<RunDestination> destinations_;
    // Whether the run still writes backups, and why it stopped (the first reason).
    bool backupGoing_ = false;
    std::string backupLost_;
    // Whether the main destination's disk was found gone during the run, and the user told so.
    bool destinationPulled_ = false;
    bool toldPulled_ = false;
    std::string pattern_;
    bool byShootingDay_ = false;
    int dayStartHour_ = 0;
    // The files' moments, for a run by shooting day.
    std::unique_ptr<FolderMoments> cardMoments_;
    std::unique_ptr<PhotoMoments> moments_;
    // The name each shooting day's folder was given, and the run's folder's.
    std::map<ShootingDay, std::string> dayNames_;
    std::string runFolderName_;
    // The next photo, opened ahead.
    OpenedPhoto ahead_;
    // The photos handed over, by their sources.
    std::map<std::string, Photo> handed_;
    std::vector<RecordedCopy> named_;
    // The copies named that the record holds already: the first recordedUpTo_, and
    // the batch on its way up to batchEnd_.
    size_t recordedUpTo_ = 0;
    size_t batchEnd_ = 0;
    std::future<bool> batch_;
    double batchStartedAt_ = 0;  // on the clock's steady seconds
    double cardCheckedAt_ = 0;  // on the clock's steady seconds
    bool askedSinceCardCheck_ = true;
    bool verify_ = true;
    // What is made sure of each copy.
    CopyCheck check_ = CopyCheck::ReadBack;
    bool ascMhl_ = false;
    std::string hostName_;
    std::string toolVersion_;
    std::int64_t startedAt_ = 0;  // seconds since the epoch
    // Copies completed while a file was read that were not named.
    std::vector<CopyPipeline::Done> held_;
    // The first copy that failed after it was handed over, told at the end.
    std::optional<CopyPipeline::Done> failedInPipeline_;
    int progressMaximum_ = 0;
    int progressPosition_ = 0;
    int overwriteAnswer_ = 0;
    bool keepBothForAll_ = false;
    bool aborted_ = false;
    // Whether the user stopped the run, and how many files it was to copy still.
    bool stopped_ = false;
    int leftByStop_ = 0;
    int copiedCount_ = 0;
    // The folders that copies were named in, on either disk.
    std::vector<std::string> filled_;
    std::atomic<bool> recorded_{true};
};

}  // namespace vellicot
