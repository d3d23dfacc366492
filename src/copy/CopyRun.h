#pragma once

#include "CardReader.h"
#include "CopyPipeline.h"
#include "CopyRecord.h"
#include "EarlierCopies.h"
#include "FileDescriptor.h"
#include "LocaleValues.h"
#include "Services.h"
#include "ShootingDays.h"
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
    // A folder the run copies into, held open, and whether the run made it.
    struct Folder {
        FileDescriptor fd{-1};
        std::string path;
        std::string name;  // in the destination folder
        bool made = false;
    };
    // Where one file goes.
    struct Place {
        const Folder* folder = nullptr;
        bool dayFromFileTime = false;
        std::string shootingDay;  // "2026-12-20", for a run by shooting day
    };

    bool setUp(const CopyRequest& request);
    // Holds the destination folder, while its volume is still the one its tree opened.
    bool holdDestination(const CopyRequest& request);
    // Whether the files to copy fit in the destination's free space, or the user
    // agrees to copy what fits.
    bool fitsOrAgreed();
    // Makes a folder of that name in the destination folder, or takes the one there.
    bool openFolder(const std::string& name, Folder* folder);
    // The run's folder, or the folder of the shooting day of a file taken at that
    // moment, opened when the first file of that day comes; no folder when it
    // cannot be made.
    Place placeFor(const std::optional<DayMoment>& taken);
    // The name of the folder in the destination that an earlier run filled with the
    // photos of that day, when the record knows one and it is still there.
    std::string earlierDayFolder(const std::string& day);
    // The descriptor of a folder the run opened, by its path.
    int folderHolding(const std::string& path) const;
    void copyFiles();
    // Copies one list item; false ends the run.
    bool copyItem(int index);
    void finish();
    // A folder the run made and left empty (stopped before its first file, say) goes.
    void removeIfLeftEmpty(Folder& folder);
    // What the status line says of the run at its end, longest first.
    std::vector<std::string> resultForms() const;
    // Syncs the destination's file system, which can take seconds on a slow disk,
    // on a thread of its own while events go through: the window stays alive, and
    // a press meanwhile is a late stop. Once it is synced, the copies named are
    // added to the record; a record that cannot be written fails nothing, but the
    // status line says so and the display keeps the rows for the next run.
    bool syncDestination();
    // Adds the run to the ASC MHL history of each folder it filled, by the card's
    // hashes of the copies named there; false when a history could not be written.
    bool writeHistories();
    // Counts a copy that got its name, for the status line and the record.
    void counted(const CopyPipeline::Done& done);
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
    std::optional<std::string> nameBeside(int folderFd, const std::string& name, const struct stat& there,
                                          const FileFacts& card, bool* replace);
    // Whether anything has that name in the folder, or a copy on its way.
    bool nameTaken(int folderFd, const std::string& name);
    // Whether the same photo found at the destination is to be replaced, by the
    // answer for all files or else by the user's.
    bool agreesToReplace();
    void tellFailure(const CopyOutcome& outcome, const std::string& source);

    // Whether the card is still the volume the run started on. The mount table is
    // read after a question (a card can be swapped while it waits) and at most
    // once a second otherwise: a swap takes longer, and reading it before each of
    // thousands of small files would slow them. The destination's disk is looked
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
    std::string destinationFolder_;
    VolumeId destinationVolume_;
    // Whether its disk was found gone during the run, and the user told so.
    bool destinationPulled_ = false;
    bool toldPulled_ = false;
    std::string pattern_;
    FileDescriptor destination_{-1};
    bool byShootingDay_ = false;
    int dayStartHour_ = 0;
    // The files' moments, for a run by shooting day.
    std::unique_ptr<FolderMoments> cardMoments_;
    std::unique_ptr<PhotoMoments> moments_;
    // The folders opened, by name, and the name each shooting day was given.
    std::map<std::string, Folder> folders_;
    std::map<ShootingDay, std::string> dayNames_;
    Folder runFolder_;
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
    bool ascMhl_ = false;
    std::string hostName_;
    std::string toolVersion_;
    std::int64_t startedAt_ = 0;  // seconds since the epoch
    std::unique_ptr<CopyPipeline> pipeline_;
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
    // The folders that copies were named in.
    std::vector<std::string> filled_;
    std::atomic<bool> recorded_{true};
};

}  // namespace vellicot
