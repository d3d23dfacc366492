/*
 * Copies the chosen photos of a card to a main disk and, when one is chosen, a backup disk. run
 * sets things up and asks its questions, copyFiles passes the listed files to copyItem, and finish
 * waits for the pipelines, syncs, records and reports. copyItem reads a photo once for both disks
 * and hands the written copies to the disks' pipelines, whose results come back through takeNamed
 * and takeCompleted into counted. destinations_ holds the main disk first and the backup last.
 * Waiting lets window events through, so the list, the disks and the backup must be looked at
 * again after a wait.
 */
#include "CopyRun.h"

#include "BackupTexts.h"
#include "CardMoments.h"
#include "CopyDisplay.h"
#include "CopySource.h"
#include "DestinationReadiness.h"
#include "DriveReadiness.h"
#include "FileCopy.h"
#include "FolderNaming.h"
#include "FreeSpace.h"
#include "GvfsDevices.h"
#include "MhlHistory.h"
#include "OtherPhotoQuestion.h"
#include "Paths.h"
#include "PhotoPairs.h"
#include "Wording.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <iterator>
#include <utility>
#include <fcntl.h>
#include <future>

namespace vellicot {
namespace {

// The run folder's name below the destination folder: never an absolute path,
// which would leave the folder the run holds open.
std::string relativeName(std::string name)
{
    // "/2024/05" becomes "2024/05". A name that is empty or made of slashes alone becomes ".", the
    // destination folder itself.
    const size_t start = name.find_first_not_of('/');
    name.erase(0, start == std::string::npos ? name.size() : start);
    return name.empty() ? "." : name;
}

Moment momentOf(const ShotMoment& shot)
{
    return Moment{shot.year, shot.month, shot.day, shot.hour, shot.minute, shot.second, 0, shot.dayOfWeek()};
}

}  // namespace

// The reader's callback runs while copyItem is still inside a read, so it uses takeNamed, which
// counts main copies that succeeded and keeps the others for takeCompleted. A question about a
// taken name therefore waits until the read is over.
CopyRun::CopyRun(const Services& services, CopySource& list, CopyDisplay& display, const LocaleValues& locale)
    : services_(services), list_(list), display_(display), locale_(locale),
      reader_([this] {
          display_.letEventsThrough();
          takeNamed();
      })
{
}

void CopyRun::run(const CopyRequest& request)
{
    bool lookChanged = false;
    try {
        if (setUp(request)) {
            // Set before the call, so that an exception out of showRunning itself also brings the
            // idle look back.
            lookChanged = true;
            display_.showRunning(true);
            copyFiles();
            finish();
        }
    } catch (...) {
        for (RunDestination& destination : destinations_)
            destination.stopPipeline();  // what was written in full still gets its name
        if (lookChanged)
            display_.showRunning(false);
        throw;
    }
}

// Takes the request over, then stops at the first check that fails or question that is declined.
// False means that no photo was copied and no pipeline started, so the caller has nothing to
// finish.
bool CopyRun::setUp(const CopyRequest& request)
{
    sourcePrefix_ = withTrailingSeparator(request.sourceFolder);
    verify_ = request.verify;
    destinations_.clear();
    destinations_.emplace_back(request.destinationFolder, request.destinationVolume, false);
    if (!request.backupFolder.empty())
        destinations_.emplace_back(request.backupFolder, request.backupVolume, true);
    // backupGoing_ says whether the backup still takes copies. backupsEnd clears it, while the
    // destination stays in destinations_, because its pipeline may still hold copies and its
    // folders are needed at the end.
    backupGoing_ = backupChosen();
    // A history and a backup name each copy by the card's hash: one not read back is
    // hashed all the same.
    check_ = verify_ ? CopyCheck::ReadBack : request.ascMhl || backupChosen() ? CopyCheck::Hash : CopyCheck::None;
    pattern_ = request.pattern;
    byShootingDay_ = request.byShootingDay;
    dayStartHour_ = request.dayStartHour;
    ascMhl_ = request.ascMhl;
    hostName_ = request.hostName;
    toolVersion_ = request.toolVersion;
    startedAt_ = services_.clock.epochSeconds();
    if (!CheckDriveReady(services_.dialogs, services_.drives, request.sourceVolume.mountPoint,
                         [this] { display_.letEventsThrough(); }))
        return false;
    // The card that answered is the run's: the one put in at a retry too.
    sourceVolume_ = services_.drives.volumeHolding(request.sourceVolume.mountPoint);
    photos_ = photoFolderOf(sourceVolume_, request.sourceFolder);
    const int count = list_.copyAll() ? list_.itemCount() : list_.selectedCount();
    if (count == 0) {
        // New photos listed and none chosen: the user clicked one to look at it, say.
        const int fresh = list_.copyAll() ? 0 : list_.newCount();
        if (fresh > 0) {
            display_.showStatus(
                {translate("CopyRun", "コピーするデータがありません。新しい写真 %n個は、選ぶか「全てコピーする」でコピーできます。",
                           nullptr, fresh),
                 translate("CopyRun", "選ばれたファイルがありません（新しい写真 %n個）。", nullptr, fresh)});
        } else {
            display_.showStatus({translate("CopyRun", "コピーするデータがありません。")});
        }
        return false;
    }
    progressMaximum_ = count;
    display_.showProgress(progressPosition_, progressMaximum_);

    // By shooting day the folders depend on the photos' own times, so none is made here: placeFor
    // names them as the photos come. Otherwise the clock is read once and that moment names one
    // folder for the whole run.
    if (byShootingDay_) {
        if (!holdDestination()) {
            display_.showStatus({request.destinationFolder});
            tellDestinationAway(translate("CopyRun", "フォルダが作成できません"));
            return false;
        }
        if (!backupWritableOrAgreed() || !fitsOrAgreed())
            return false;
        std::vector<std::string> names;
        for (int index = 0; index < list_.itemCount(); ++index)
            names.push_back(list_.itemName(index));
        cardMoments_ = std::make_unique<CardMoments>(services_.files, sourcePrefix_);
        moments_ = std::make_unique<PhotoMoments>(names, *cardMoments_);
    } else {
        const Moment moment = services_.clock.Now();
        // Shown before the disk is tried, so that the status line names the folder when a box says
        // it cannot be made.
        display_.showStatus({BuildRunFolderPath(request.destinationFolder, request.pattern, moment, locale_)});
        if (!holdDestination()) {
            tellDestinationAway(translate("CopyRun", "フォルダが作成できません"));
            return false;
        }
        if (!backupWritableOrAgreed() || !fitsOrAgreed())
            return false;
        runFolderName_ = relativeName(FormatDateTime(request.pattern, moment, locale_));
        if (!mainDestination().folderNamed(services_.files, runFolderName_)) {
            tell(translate("CopyRun", "フォルダが作成できません"));
            return false;
        }
        RunDestination* backup = backupDestination();
        int error = 0;
        // Agreeing to go on clears the backup through backupsEnd, and the run continues with the
        // main disk alone.
        if (backup && !backup->folderNamed(services_.files, runFolderName_, &error) &&
            !withoutBackupAgreed(backupWriteFailure(*backup, error))) {
            // Nothing copied: the run folder made a moment ago goes.
            mainDestination().removeFoldersLeftEmpty(services_.files, {});
            return false;
        }
    }
    // A backup given up during the setup gets its pipeline too: takeBackups and finish ask a
    // chosen backup for its pipeline whether or not it still takes copies.
    for (RunDestination& destination : destinations_)
        destination.startPipeline(services_.files);
    return true;
}

bool CopyRun::holdDestination()
{
    return mainDestination().hold(services_.files, services_.drives) == 0;
}

bool CopyRun::backupWritableOrAgreed()
{
    RunDestination* backup = backupDestination();
    if (!backup)
        return true;
    int error = backup->hold(services_.files, services_.drives);
    // Holding the folder open does not show that it can be written, so a write is tried before the
    // first photo is copied.
    if (error == 0)
        error = backup->tryWriting(services_.files);
    return error == 0 ||
           withoutBackupAgreed(backupWriteFailure(*backup, error));
}

// Asks whether to go on without a backup, and ends the backup on a yes. Any other answer, Esc
// included, returns false, as does a closing window, where no box is shown; in setUp that ends the
// run before a photo is copied.
bool CopyRun::withoutBackupAgreed(const std::string& why)
{
    if (display_.closing())
        return false;
    // A box can stay open for as long as the user likes, so the next cardStillIn looks at the card
    // and disks again whatever the time of its last look.
    askedSinceCardCheck_ = true;
    if (services_.dialogs.ask(withoutBackupQuestion(why), DialogType::Warning, withoutBackupChoices(), mrNo) != mrYes)
        return false;
    backupsEnd(why);
    return true;
}

bool CopyRun::fitsOrAgreed()
{
    // The list is the window's: it is read here, and only the card on the reading thread.
    std::vector<std::string> sources;
    for (int index = 0; index < list_.itemCount(); ++index) {
        if (list_.copyAll() || list_.isSelected(index))
            sources.push_back(sourcePrefix_ + list_.itemName(index));
    }
    // A file whose size cannot be read adds nothing to the sum. If it still cannot be read when
    // its turn comes, copyItem tells of it.
    std::int64_t bytes = 0;
    reader_.read([&](const CardReader::BetweenChunks&) {
        for (const std::string& source : sources) {
            struct stat info {};
            if (services_.files.statusAt(AT_FDCWD, source, info, 0).ok())
                bytes += info.st_size;
        }
    });
    // Events went through during the read, so the window may be closing by now. The question is
    // then passed over.
    if (display_.closing())
        return true;
    // The backup is asked about first. On a yes the run goes on without it, and the main disk
    // still has to pass its own test below.
    if (RunDestination* backup = backupDestination()) {
        const CallResult free = services_.files.freeSpace(backup->fd());
        if (free.ok() && bytes > free.value &&
            !withoutBackupAgreed(backupWriteFailure(*backup, ENOSPC)))
            return false;
    }
    const CallResult free = services_.files.freeSpace(mainDestination().fd());
    // Free space that cannot be read counts as enough, and so does an exact fit. A disk that fills
    // up all the same shows as a failed copy later.
    if (!free.ok() || bytes <= free.value)
        return true;
    askedSinceCardCheck_ = true;
    return services_.dialogs.messageDlg(filled(translate("CopyRun", "コピーする写真 %1 は、コピー先ディスクの空き %2 に収まりません。\n"
                                                                    "収まる分だけコピーしますか？"),
                                               {readableSize(bytes), readableSize(free.value)}),
                                        DialogType::Warning, mbYes | mbNo) == mrYes;
}

std::string CopyRun::backupWriteFailure(const RunDestination& backup, int error) const
{
    return backupFailureText({CopyOutcome::Step::Destination, error}, backup.diskName());
}

// Null once the backup has ended, even though its destination still exists. Ask again after
// anything that waits, since a check or a pipeline result may have ended the backup meanwhile.
// Code that settles copies already handed over uses destinations_.back() instead.
RunDestination* CopyRun::backupDestination()
{
    return backupGoing_ && backupChosen() ? &destinations_.back() : nullptr;
}

// Gives the folder name and day for a photo. Without a moment that is the run's one folder and an
// empty day. With one, the day follows from dayStartHour_, and its folder name is settled by the
// first photo of that day.
CopyRun::Place CopyRun::placeFor(const std::optional<DayMoment>& taken)
{
    if (!taken)
        return {runFolderName_, false, {}};
    const DayMoment& moment = *taken;
    const ShootingDay day = shootingDayOf(moment.moment, dayStartHour_);
    // "2024-05-03" takes 10 characters and the closing null, so 16 bytes hold it. earlierDayFolder
    // compares this text with the shootingDay of recorded copies, so both must keep the same form.
    char dayText[16];
    std::snprintf(dayText, sizeof dayText, "%04d-%02d-%02d", day.year, day.month, day.day);
    // The name is kept per day, so a pattern with the hour in it does not split a day: when the
    // first photo is from 09:00, one from 14:00 goes into the same folder.
    auto named = dayNames_.find(day);
    if (named == dayNames_.end()) {
        // A day imported before goes on in its folder, whatever time the pattern names.
        const std::string& destination = mainDestination().folder();
        std::string name = earlierDayFolder(dayText);
        if (name.empty()) {
            const Moment first = momentOf(moment.moment);
            display_.showStatus({BuildRunFolderPath(destination, pattern_, first, locale_)});
            name = relativeName(FormatDateTime(pattern_, first, locale_));
        } else {
            display_.showStatus({joinPath(destination, name)});
        }
        named = dayNames_.emplace(day, std::move(name)).first;
    }
    return {named->second, moment.fromFileTime, dayText};
}

// Collects the folders one photo is to be written into. A main folder that cannot be made is told
// and ends the run, while a backup folder that cannot be made only ends the backup. True with no
// targets is possible. The main disk goes in first, which copyItem relies on when it looks at the
// front target.
bool CopyRun::targetsFor(const Photo& photo, const std::string& folder, std::vector<Target>* targets)
{
    targets->clear();
    if (photo.mainNeeded) {
        RunDestination::Folder* into = mainDestination().folderNamed(services_.files, folder);
        if (!into) {
            tellDestinationAway(translate("CopyRun", "フォルダが作成できません"));
            return false;
        }
        targets->push_back({&mainDestination(), into, into->fd.get(), into->path});
    }
    RunDestination* backup = photo.backupNeeded ? backupDestination() : nullptr;
    if (backup) {
        int error = 0;
        RunDestination::Folder* into = backup->folderNamed(services_.files, folder, &error);
        if (into)
            targets->push_back({backup, into, into->fd.get(), into->path});
        else
            backupsEnd(backupWriteFailure(*backup, error));
    }
    return true;
}

// Gathers the folders that earlier copies of this day went into, those not yet recorded ahead of
// the recorded ones, and returns the name of the first that still exists below the destination. A
// folder deleted or renamed since is passed over. An empty result leaves the name to the pattern.
std::string CopyRun::earlierDayFolder(const std::string& day)
{
    std::vector<std::string> folders;
    const std::string& destinationFolder = mainDestination().folder();
    // The rows the record could not take yet are the latest.
    const std::vector<RecordedCopy> kept = display_.copiesNotRecorded();
    const std::string destination = withTrailingSeparator(destinationFolder);
    // Taken from the back, so that the row added last is tried first.
    for (auto row = kept.rbegin(); row != kept.rend(); ++row) {
        const std::string folder = parentFolder(row->copyPath);
        // The folder must lie directly in the destination: for "/d/day/a.jpg" the folder is
        // "/d/day" and its parent "/d". Both sides get a trailing separator, so "/d" and "/d/"
        // compare equal.
        if (row->shootingDay == day && withTrailingSeparator(parentFolder(folder)) == destination)
            folders.push_back(folder);
    }
    const std::vector<std::string> recorded = services_.record.dayFolders(destinationFolder, day);
    folders.insert(folders.end(), recorded.begin(), recorded.end());
    for (const std::string& folder : folders) {
        const std::string name = folder.substr(folder.rfind('/') + 1);
        struct stat info {};
        if (services_.files.statusAt(mainDestination().fd(), name, info, 0).ok() && S_ISDIR(info.st_mode))
            return name;
    }
    return {};
}

void CopyRun::copyFiles()
{
    std::string inHand;  // the last file taken
    for (int index = 0; index < list_.itemCount(); ++index) {
        const bool stop = display_.letEventsThrough();
        // Another folder may have been opened meanwhile: the list can be shorter.
        if (index >= list_.itemCount())
            return;
        // Read after the events went through, since the user may have changed the selection
        // meanwhile.
        const bool take = list_.isSelected(index) || list_.copyAll();
        // A stop never parts the files of one photo (a RAW file and its JPEG): the
        // photo in hand gets its other files first.
        if (stop && !(take && samePhoto(inHand, list_.itemName(index)))) {
            stopped_ = true;
            // Counts the chosen files from this one to the end of the list. Those before it have
            // had their turn.
            for (int rest = index; rest < list_.itemCount(); ++rest)
                leftByStop_ += list_.isSelected(rest) || list_.copyAll() ? 1 : 0;
            return;
        }
        if (!take)
            continue;
        inHand = list_.itemName(index);
        if (!copyItem(index))
            return;
    }
}

// Takes one listed file through opening, placing, naming and writing, and hands the copies to the
// pipelines. False ends the loop in copyFiles, after which finish still settles what is in flight.
// True also covers a file that was skipped or had nowhere to go. The card is looked at first, then
// the main disk, then the photo, so that a pulled disk is not told as an unreadable photo.
bool CopyRun::copyItem(int index)
{
    stepProgress();
    const std::string name = list_.itemName(index);
    const std::string source = sourcePrefix_ + name;
    // A photo copied before onto one disk of two gets only the copy it lacks.
    const std::optional<OneCopyOnly> has = backupChosen() ? list_.oneCopyOnly(index) : std::nullopt;
    // has->copy is the copy that exists already. When it is the backup one, only the main copy is
    // needed, and the other way round. When no single copy is known, the main copy is needed, and
    // the backup copy too if a backup was chosen.
    Photo photo{name, !(has && !has->copy.backup), backupChosen() && !(has && has->copy.backup), false, false};
    // Only the backup copy is lacking and the backup has ended. The photo still goes into handed_,
    // so that lackingBackup lists it at the end of the run.
    if (!photo.mainNeeded && !backupDestination()) {
        handed_[source] = photo;
        return true;
    }
    // Taken out whether or not it fits, so that a photo opened ahead serves one turn at most and
    // its file does not stay open.
    OpenedPhoto photoIn = std::exchange(ahead_, {});
    bool there = cardStillIn();
    // The selection may have changed since the photo was opened ahead. It is used only if its path
    // matches and its moment was read just when this turn needs it; otherwise the photo is opened
    // now.
    if (there && (photoIn.source != source || photoIn.withMoment != needsMoment(has))) {
        reader_.read([&](const CardReader::BetweenChunks&) { photoIn = openPhoto(name, needsMoment(has)); });
    }
    there = there && photoIn.there;
    const CallResult& opened = photoIn.opened;
    SourceFile& in = photoIn.file;
    const std::optional<DayMoment>& taken = photoIn.taken;
    if (!there) {
        sourceMissing(source);
        return false;
    }
    // Set by the cardStillIn call above, which looks at the main disk as well but returns only
    // what it found of the card.
    if (destinationPulled_) {
        tellDestinationPulled();
        return false;
    }
    if (!opened.ok()) {
        tellFailure({CopyOutcome::Step::Source, opened.error}, source);
        return false;
    }
    // What could not be read for the moment fails the copy before any folder is made.
    if (in.readError() != 0) {
        tellFailure({CopyOutcome::Step::Source, in.readError()}, source);
        return false;
    }
    // A photo with one copy already goes into the folder name and day of that copy, so that both
    // disks hold it in the same place.
    const Place place = has ? Place{has->folder, has->copy.dayFromFileTime, has->copy.shootingDay} : placeFor(taken);
    std::vector<Target> targets;
    if (!targetsFor(photo, place.folder, &targets))
        return false;
    if (targets.empty()) {
        handed_[source] = photo;
        return true;
    }
    // A file of a camera folder below the one copied from keeps its own name.
    const std::string copyName = name.substr(name.rfind('/') + 1);
    // A copy of that name still on its way counts as there: it gets its name first.
    if (!waitUntil([&] {
            return std::none_of(targets.begin(), targets.end(),
                                [&](const Target& target) { return target.destination->pipeline().holds(copyName); });
        }))
        return false;
    bool replace = false;
    std::string target = copyName;
    struct stat found {};
    // The search stops at the first disk that has the name, the main one being asked first, and
    // found then describes the file on that disk. The disk is not asked where mayHold rules the
    // name out.
    const bool exists = std::any_of(targets.begin(), targets.end(), [&](const Target& into) {
        return into.folder->mayHold(copyName) && fileExistsAt(into.folderFd, copyName, &found);
    });
    if (exists) {
        // No name means that the file is skipped, and the loop goes on unless the answer was to
        // abort. A skipped file is not entered in handed_, so it is not listed as lacking a
        // backup.
        const std::optional<std::string> beside =
            nameBeside(targets, copyName, found, {in.info().st_size, nanosecondsOf(in.info().st_mtim)}, &replace);
        if (!beside)
            return !aborted_;
        target = *beside;
    }
    // A question or a wait for the pipelines may have taken a while, so the card and the disks are
    // looked at again before anything is written.
    if (!cardStillIn()) {
        sourceMissing(source);
        return false;
    }
    if (destinationPulled_) {
        tellDestinationPulled();
        return false;
    }
    // A backup disk found gone meanwhile takes no more copies.
    if (!backupDestination())
        targets.erase(std::remove_if(targets.begin(), targets.end(),
                                     [](const Target& into) { return into.destination->isBackup(); }),
                      targets.end());
    if (targets.empty()) {
        handed_[source] = photo;
        return true;
    }
    // The front target is the main disk unless this photo needs only its backup copy. Free space
    // that cannot be read is passed on as -1.
    if (!targets.front().destination->isBackup()) {
        const CallResult free = services_.files.freeSpace(targets.front().folderFd);
        display_.showFreeSpace(free.ok() ? free.value : -1);
    }
    // Both pipelines need room before the read starts, because one read of the photo feeds both
    // copies.
    if (!waitUntil([&] {
            return std::all_of(targets.begin(), targets.end(),
                               [](const Target& into) { return into.destination->pipeline().hasRoom(); });
        }))
        return false;
    // into[i] belongs to targets[i] from here to the end, so neither may be reordered or shortened
    // alone.
    std::vector<CopyInto> into(targets.size());
    for (size_t i = 0; i < targets.size(); ++i) {
        into[i].folderFd = targets[i].folderFd;
        targets[i].destination->stock().take(into[i].folderFd, &into[i].written.temporary);
    }
    // The list belongs to the window's thread, so what the reading thread needs to know of the
    // next photo is looked up here and handed to it by value or as finished text.
    const std::optional<int> next = nextTaken(index);
    const std::string nextName = next ? list_.itemName(*next) : std::string();
    const bool nextMoment = next && needsMoment(backupChosen() ? list_.oneCopyOnly(*next) : std::nullopt);
    CopyOutcome read;
    reader_.read([&](const CardReader::BetweenChunks& betweenChunks) {
        read = startCopies(services_.files, in, into, check_, betweenChunks,
                           sourceVolume_.fileSystem == gvfsFileSystem ? CopyMode::AsNewFile : CopyMode::FromPhoto);
        // The next photo is opened in the same turn of the reading thread. ahead_ is written there
        // and used by the window's thread only after read has returned, so it needs no lock of its
        // own.
        if (read.ok() && next)
            ahead_ = openPhoto(nextName, nextMoment);
    });
    if (!read.ok()) {
        tellFailure(read, source);
        return false;
    }
    // A failure on the main disk ends the run before either copy is handed over. One on the backup
    // disk is dealt with below and leaves the main copy to go on.
    for (size_t i = 0; i < targets.size(); ++i) {
        if (!into[i].outcome.ok() && !targets[i].destination->isBackup()) {
            tellFailure(into[i].outcome, source);
            return false;
        }
    }
    // Entered before a copy is handed over: counted finds the photo by its source path when the
    // pipeline gives the copy back, and would otherwise start from a blank entry.
    handed_[source] = photo;
    for (size_t i = 0; i < targets.size(); ++i) {
        RunDestination& destination = *targets[i].destination;
        // The wait for room can have ended the backup after the targets were chosen. Its written
        // copy is then left out.
        if (destination.isBackup() && !backupDestination())
            continue;
        if (!into[i].outcome.ok()) {
            backupsEnd(backupFailureText(into[i].outcome, destination.diskName()));
            continue;
        }
        targets[i].folder->handing(target);
        destination.pipeline().hand({std::move(into[i].written), target, name, source, replace,
                                     targets[i].folderPath, place.dayFromFileTime, place.shootingDay});
    }
    return takeCompleted();
}

// Opens a photo and, if asked, reads when it was taken. It is called on the reading thread and
// shows nothing itself: errors are kept in the result for copyItem to tell.
CopyRun::OpenedPhoto CopyRun::openPhoto(const std::string& name, bool withMoment)
{
    OpenedPhoto photo;
    photo.source = sourcePrefix_ + name;
    photo.withMoment = withMoment;
    // Opened without a look first: on a card behind a daemon, each look is a round trip.
    photo.opened = SourceFile::open(services_.files, photo.source, &photo.file);
    const int error = photo.opened.error;
    // These three errors mean that there is no such file, which is told as a missing photo.
    // Another error, such as EACCES, means that something is there but cannot be opened, and is
    // told as a read failure.
    photo.there = photo.opened.ok() || (error != ENOENT && error != ENOTDIR && error != EISDIR);
    if (photo.opened.ok() && withMoment)
        photo.taken = moments_->momentOf(name, CardMoments::momentsOf(name, photo.file));
    return photo;
}

std::optional<int> CopyRun::nextTaken(int index) const
{
    for (int next = index + 1; next < list_.itemCount(); ++next) {
        if (list_.copyAll() || list_.isSelected(next))
            return next;
    }
    return std::nullopt;
}

// Ends a run whether it went through, was stopped or failed. The order matters: the pipelines
// empty first, then the running batch ends, then the disks are synced, and only after that is the
// result claimed. Histories follow a sync that succeeded, and folders left empty go last, when
// filled_ can no longer grow.
void CopyRun::finish()
{
    ahead_ = {};  // a photo opened ahead of a stop
    // Copies behind a failed one are dropped, not named; either way all are done first.
    const auto allDone = [this] {
        return std::all_of(destinations_.begin(), destinations_.end(),
                           [](const RunDestination& destination) { return destination.pipeline().empty(); });
    };
    while (!allDone()) {
        takeCompleted();
        mainDestination().pipeline().waitAMoment();
        display_.letEventsThrough();
    }
    // Once more after the loop: the last copies may have come out between the last take and the
    // test that found the pipelines empty.
    takeCompleted();
    batchDone();
    // Told only now, when the copies in flight are settled, so the box does not hold up their
    // completion.
    if (failedInPipeline_)
        tellFailure(failedInPipeline_->outcome, failedInPipeline_->source);
    // "N files copied" means they are on the medium: a sync that fails claims none,
    // nor does a disk that was pulled, whose copies may have gone with it.
    destinationPulled_ = destinationPulled_ || !services_.drives.isMounted(mainDestination().volume());
    // With nothing copied there is nothing to sync, and that counts as synced, so the status line
    // can still tell of a stop or of no files.
    const bool synced = !destinationPulled_ && (copiedCount_ == 0 || syncDestination());
    if (destinationPulled_) {
        if (!toldPulled_)
            tellDestinationPulled();
        display_.showStatus({pulledText()});
    } else if (synced) {
        display_.showStatus(resultForms(), backupChosen() ? noBackupNames(lackingBackup()) : std::string());
        // A history that cannot be written is told in a box of its own. The copies are on the disk
        // by now, so the result shown above stands.
        if (ascMhl_ && copiedCount_ > 0 && !writeHistories())
            tell(translate("CopyRun", "ASC MHL の履歴を書き込めませんでした。"));
    } else {
        tell(translate("CopyRun", "コピー先ディスクへの書き込みを確認できません。\nコピー先ディスクを確認してください。"));
        display_.showStatus({translate("CopyRun", "コピー先ディスクへの書き込みを確認できません。")});
    }
    for (RunDestination& destination : destinations_)
        destination.removeFoldersLeftEmpty(services_.files, filled_);
    // By shooting day, the one folder filled, else the destination that holds them all.
    const std::string& mainFolder = mainDestination().folder();
    const std::vector<std::string> filledHere = filledOnMain();
    display_.showRunFolder(!byShootingDay_ ? joinPath(mainFolder, runFolderName_)
                                           : filledHere.size() == 1 ? filledHere.front() : mainFolder);
    display_.showProgress(0, progressMaximum_);
    display_.showRunning(false);
    // A press of the button that came while the last file was copied is a late
    // stop, not the start of another run: let it find the run still going.
    display_.letEventsThrough();
}

// Builds a long and a short form of the result side by side, for showStatus to choose from by the
// room there is. A stop, a record that could not be written and the state of the backup show in
// both forms, so the short one hides no trouble.
std::vector<std::string> CopyRun::resultForms() const
{
    const std::vector<std::string> filledHere = filledOnMain();
    const int copied = static_cast<int>(copiedCount_);
    const int days = static_cast<int>(filledHere.size());
    const bool byDays = byShootingDay_ && copiedCount_ > 0 && !filledHere.empty();
    std::string full = translate("CopyRun", "%n個のファイルをコピーしました。", nullptr, copied) +
                       (byDays ? translate("CopyRun", "撮影日ごとに%nフォルダ。", nullptr, days) : "");
    std::string brief = translate("CopyRun", "%n個コピーしました。", nullptr, copied) +
                        (byDays ? translate("CopyRun", "%nフォルダ。", nullptr, days) : "");
    if (stopped_) {
        const int left = static_cast<int>(leftByStop_);
        full = translate("CopyRun", "中止しました。") + full +
               translate("CopyRun", "残りの%n個はコピーしていません。", nullptr, left);
        brief = filled(translate("CopyRun", "中止：%1個コピー、%2個は未コピー。"),
                       {std::to_string(copied), std::to_string(left)});
    }
    if (!recorded_) {
        const std::string notRecorded = translate("CopyRun", "コピーの記録を書き込めませんでした。");
        full += notRecorded;
        // Without a stop, the record note takes the place of the whole short sentence, and the
        // number of day folders is left out. After a stop it is added behind.
        brief = stopped_ ? brief + notRecorded
                         : translate("CopyRun", "%n個コピー、コピーの記録を書き込めませんでした。", nullptr, copied);
    }
    if (!backupChosen())
        return {full, brief};
    const std::string backups = backupResult();
    return {full + backups, brief + backups};
}

std::vector<std::string> CopyRun::filledOnMain() const
{
    std::vector<std::string> folders;
    std::copy_if(filled_.begin(), filled_.end(), std::back_inserter(folders),
                 [this](const std::string& folder) { return mainDestination().holdsFolder(folder); });
    return folders;
}

std::string CopyRun::backupResult() const
{
    // A photo is on both disks once the run named what it lacked.
    size_t both = 0;
    // A copy that was not needed counts as there. A photo that had its main copy from an earlier
    // run is on both disks as soon as its backup is named.
    for (const auto& [source, photo] : handed_) {
        if ((photo.mainNamed || photo.backupNamed) && (photo.mainNamed || !photo.mainNeeded) &&
            (photo.backupNamed || !photo.backupNeeded))
            ++both;
    }
    const int onBoth = static_cast<int>(both);
    std::string text = translate("CopyRun", "両方のディスクにある写真 %n個。", nullptr, onBoth);
    const size_t lacking = lackingBackup().size();
    if (lacking > 0)
        text += noBackupText(lacking, backupLost_);
    if (!verify_ && both > 0)
        text += translate("CopyRun", "コピーは読み返して確認していません。");
    return text;
}

// Lists photos that are on the main disk, from this run or an earlier one, but did not get the
// backup they needed. A photo whose main copy failed is left out, since it was not copied at all.
std::vector<std::string> CopyRun::lackingBackup() const
{
    std::vector<std::string> names;
    for (const auto& [source, photo] : handed_) {
        if (photo.backupNeeded && !photo.backupNamed && (photo.mainNamed || !photo.mainNeeded))
            names.push_back(photo.name);
    }
    return names;
}

// Stops handing copies to the backup without stopping the run. Copies already in its pipeline
// still come back through takeBackups and count when they succeed. Further calls change nothing
// once a reason is kept.
void CopyRun::backupsEnd(const std::string& why)
{
    backupGoing_ = false;
    if (backupLost_.empty())
        backupLost_ = why;
}

// Writes named copies to the record while the run goes on, one batch at a time and with at least a
// second between two starts. The rows from recordedUpTo_ up to batchEnd_ are the batch: with 25
// recorded and 40 named, it holds rows 25 to 39. What no batch has recorded is left to
// syncDestination.
void CopyRun::recordSoon()
{
    if (batch_.valid()) {
        if (batch_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            return;
        batchDone();
    }
    const double now = services_.clock.steadySeconds();
    if (recordedUpTo_ == named_.size() || now - batchStartedAt_ < 1)
        return;
    batchStartedAt_ = now;
    batchEnd_ = named_.size();
    const std::int64_t copiedAt = services_.clock.epochSeconds();
    std::vector<int> folders;
    for (size_t i = recordedUpTo_; i < batchEnd_; ++i) {
        named_[i].copiedAt = copiedAt;
        const int fd = folderHolding(parentFolder(named_[i].copyPath));
        if (std::find(folders.begin(), folders.end(), fd) == folders.end())
            folders.push_back(fd);
    }
    // The rows are copied and the folder descriptors looked up on the window's thread, because
    // named_ goes on growing while the batch runs.
    std::vector<RecordedCopy> rows(named_.begin() + static_cast<std::ptrdiff_t>(recordedUpTo_),
                                   named_.begin() + static_cast<std::ptrdiff_t>(batchEnd_));
    batch_ = std::async(std::launch::async, [this, folders, rows = std::move(rows)] {
        // The folders are synced before the rows are added, so that the record does not run ahead
        // of the names on the disk. When a sync fails, nothing of the batch is added.
        for (const int fd : folders) {
            if (!services_.files.syncFolder(fd).ok())
                return false;
        }
        return services_.record.add(rows);
    });
}

void CopyRun::batchDone()
{
    // get below empties the future, so a second call returns here and a batch is counted once.
    if (!batch_.valid())
        return;
    while (batch_.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
        display_.letEventsThrough();
    // recordedUpTo_ moves on only after success. The rows of a failed batch are taken up again by
    // the next batch or by syncDestination.
    if (batch_.get())
        recordedUpTo_ = batchEnd_;
}

// Syncs the disks the copies went to, then records the rows that are still open. The result speaks
// of the main disk alone: a backup that could not be synced is withdrawn, and a record that could
// not be written only clears recorded_.
bool CopyRun::syncDestination()
{
    batchDone();
    const std::int64_t now = services_.clock.epochSeconds();
    for (size_t i = recordedUpTo_; i < named_.size(); ++i)
        named_[i].copiedAt = now;
    // Once for each file system the copies went to: the day's folders share one.
    const auto syncDisk = [this](bool backup) {
        std::vector<dev_t> synced;
        for (const std::string& folder : filled_) {
            if (isBackupFolder(folder) != backup)
                continue;
            const int fd = folderHolding(folder);
            struct stat info {};
            // A folder whose device cannot be read is synced all the same, since it cannot be told
            // whether its file system had its turn.
            const bool known = services_.files.status(fd, info).ok();
            if (known && std::find(synced.begin(), synced.end(), info.st_dev) != synced.end())
                continue;
            if (!services_.files.syncFileSystem(fd).ok())
                return false;
            if (known)
                synced.push_back(info.st_dev);
        }
        return true;
    };
    std::vector<RecordedCopy> rows;
    bool backupSynced = true;
    // The task works on this function's local variables by reference, so they may not be read
    // before get has returned. Meanwhile the window's thread goes on letting events through.
    std::future<bool> synced = std::async(std::launch::async, [&] {
        // Both disks at once: the slower one sets the time.
        std::future<bool> backup = std::async(std::launch::async, syncDisk, true);
        const bool mainSynced = syncDisk(false);
        // A backup disk pulled meanwhile may have taken the copies written since with it.
        backupSynced = backup.get() && (!backupChosen() || services_.drives.isMounted(destinations_.back().volume()));
        if (!mainSynced)
            return false;
        // Rows an earlier run could not write go in with this run's, in one transaction.
        rows = display_.copiesNotRecorded();
        // Rows that a batch recorded already are not added again, and backup rows are left out
        // when the backup disk could not be synced.
        std::copy_if(named_.begin() + static_cast<std::ptrdiff_t>(recordedUpTo_), named_.end(),
                     std::back_inserter(rows), [&](const RecordedCopy& copy) { return backupSynced || !copy.backup; });
        recorded_ = services_.record.add(rows);
        return true;
    });
    while (synced.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
        display_.letEventsThrough();
    const bool ok = synced.get();
    // With the marks taken back, lackingBackup lists these photos and the result does not claim
    // them as being on both disks.
    if (!backupSynced) {
        // No backup of the run is claimed: its photos are offered again for theirs.
        for (auto& [source, photo] : handed_)
            photo.backupNamed = false;
        const RunDestination& backup = destinations_.back();
        backupsEnd(services_.drives.isMounted(backup.volume())
                       ? filled(translate("CopyRun", "バックアップ先のディスク「%1」への書き込みを確認できません"),
                                {backup.diskName()})
                       : backupPulledText(backup.diskName()));
    }
    // Rows the record did not take are handed to the display, from which the next run fetches
    // them. When it took them all, the empty list clears what was kept before. After a failed sync
    // the kept rows stay as they were.
    if (ok)
        display_.keepNotRecorded(recorded_ ? std::vector<RecordedCopy>() : std::move(rows));
    return ok;
}

bool CopyRun::isBackupFolder(const std::string& folder) const
{
    return backupChosen() && destinations_.back().holdsFolder(folder);
}

// Writes one generation for each filled folder that has hashed copies, on the backup disk as on
// the main one. The data and folder descriptors are gathered here first, and the thread then only
// writes. The first folder that fails ends the writing and makes the result false.
bool CopyRun::writeHistories()
{
    std::vector<std::pair<int, MhlGeneration>> histories;
    for (const std::string& folder : filled_) {
        MhlGeneration generation;
        generation.folderName = folder.substr(folder.rfind('/') + 1);
        generation.created = startedAt_;
        generation.hostName = hostName_;
        generation.toolVersion = toolVersion_;
        for (const RecordedCopy& copy : named_) {
            if (parentFolder(copy.copyPath) != folder || copy.hash.empty())
                continue;
            // Rounds down for times before 1970 as well, where the division alone rounds towards
            // zero: -1500000000 ns gives -1 with a negative rest, so -2 seconds.
            const std::int64_t seconds = copy.modifiedNs / 1000000000 - (copy.modifiedNs % 1000000000 < 0 ? 1 : 0);
            // The name is what follows the folder and its slash: "/d/day/a.jpg" in "/d/day" gives
            // "a.jpg". The test above made sure that the folder is the copy's parent.
            generation.files.push_back(
                {copy.copyPath.substr(folder.size() + 1), static_cast<std::uint64_t>(copy.size), seconds, copy.hash});
        }
        if (!generation.files.empty())
            histories.emplace_back(folderHolding(folder), std::move(generation));
    }
    // On a thread of its own, as the sync: the window goes on answering.
    std::future<bool> written = std::async(std::launch::async, [this, &histories] {
        for (auto& [fd, generation] : histories) {
            if (!addMhlGeneration(services_.files, fd, std::move(generation)).ok())
                return false;
        }
        return true;
    });
    while (written.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
        display_.letEventsThrough();
    return written.get();
}

int CopyRun::folderHolding(const std::string& path) const
{
    for (const RunDestination& destination : destinations_) {
        if (destination.holdsFolder(path))
            return destination.folderHolding(path);
    }
    // A path that no destination holds gets the main folder's descriptor, so a sync asked for it
    // still goes to the main disk.
    return mainDestination().fd();
}

// Waits for the pipelines while taking in their results, and tests the condition only after the
// results were taken. False means that the run is to end, whether or not the condition came true,
// so callers return at once.
template <typename Condition>
bool CopyRun::waitUntil(Condition condition)
{
    while (takeCompleted() && !condition()) {
        mainDestination().pipeline().waitAMoment();
        display_.letEventsThrough();
    }
    return goingOn();
}

void CopyRun::takeNamed()
{
    // The reader also runs during the setup, when the photos' sizes are summed up, and its
    // callback comes here before a pipeline exists.
    if (destinations_.empty() || !mainDestination().hasPipeline())
        return;
    for (CopyPipeline::Done& done : mainDestination().pipeline().takeDone()) {
        if (done.outcome.ok() && !done.dropped)
            counted(done, false);
        else
            held_.push_back(std::move(done));
    }
    takeBackups();
    if (!destinationPulled_)
        recordSoon();
}

bool CopyRun::takeCompleted()
{
    // Results held back by takeNamed came out of the pipeline before the ones fetched next, so
    // they go first. Taking them out of held_ keeps them from being handled twice.
    std::vector<CopyPipeline::Done> completed = std::exchange(held_, {});
    for (CopyPipeline::Done& done : mainDestination().pipeline().takeDone())
        completed.push_back(std::move(done));
    // A taken name is settled with the user, a success is counted, and the first real failure is
    // kept for finish to tell. Dropped copies lie behind a failure and need no word of their own.
    for (CopyPipeline::Done& done : completed) {
        if (done.outcome.failed == CopyOutcome::Step::NameTaken)
            nameTakenMeanwhile(done);
        else if (done.outcome.ok() && !done.dropped)
            counted(done, false);
        else if (!done.dropped && !failedInPipeline_)
            failedInPipeline_ = std::move(done);
    }
    takeBackups();
    if (!destinationPulled_)
        recordSoon();
    return goingOn();
}

void CopyRun::takeBackups()
{
    if (!backupChosen())
        return;
    // Taken from the list and not through backupDestination, because a backup that has ended still
    // gives back copies it was handed before.
    RunDestination& backup = destinations_.back();
    // A backup that fails never stops the run: the photos behind it lack theirs, and are told.
    for (CopyPipeline::Done& done : backup.pipeline().takeDone()) {
        if (done.outcome.ok() && !done.dropped)
            counted(done, true);
        else if (!done.dropped)
            backupsEnd(backupFailureText(done.outcome, backup.diskName()));
    }
}

// Finds another name for a main copy that is complete but lost its name to another file. Returning
// without a name lets the unnamed copy go with done, and the photo is not counted.
void CopyRun::nameTakenMeanwhile(CopyPipeline::Done& done)
{
    const std::vector<Target> targets{{&mainDestination(), nullptr, folderHolding(done.folder), done.folder}};
    const FileFacts card{done.size, nanosecondsOf(done.modified)};
    // Starts as taken so that the loop is entered. It stays in the loop as long as the name it
    // tries turns out to be taken again.
    CopyOutcome named{CopyOutcome::Step::NameTaken, EEXIST};
    // Once the run is ending the copy is dropped: it leaves nothing behind. The name
    // it is to get can be taken again while the user is asked.
    while (named.failed == CopyOutcome::Step::NameTaken && goingOn()) {
        struct stat there {};
        bool replace = false;
        // If the file in the way is gone again, the name is simply tried once more without a
        // question.
        if (fileExistsAt(targets.front().folderFd, done.name, &there)) {
            const std::optional<std::string> beside = nameBeside(targets, done.name, there, card, &replace);
            if (!beside)
                return;
            done.name = *beside;
        }
        named = done.unnamed.temporary.name(done.name, replace);
    }
    if (named.ok())
        counted(done, false);
    else if (named.failed != CopyOutcome::Step::NameTaken && !failedInPipeline_)
        failedInPipeline_ = CopyPipeline::Done{done.source, named, false, {}, {}, {}, 0, {}, {}, false, {}, false, {}};
}

// Decides the name for a copy whose name is in use. It returns the same name with *replace set, a
// free name beside the old one, or nothing when the file is to be skipped. A file of the same size
// and time leads to the overwrite question, a different one to the question about another photo.
std::optional<std::string> CopyRun::nameBeside(const std::vector<Target>& targets, const std::string& name,
                                               const struct stat& there, const FileFacts& card, bool* replace)
{
    const FileFacts found{there.st_size, nanosecondsOf(there.st_mtim)};
    // The same photo copied before: replacing it loses nothing.
    if (found.size == card.size && sameCopyTime(card.modifiedNs, found.modifiedNs)) {
        *replace = agreesToReplace();
        return *replace ? std::optional<std::string>(name) : std::nullopt;
    }
    // Numbers are tried from 2 upwards until one is free on all the targets, so that both disks
    // give the copy the same name.
    int n = 2;
    std::string kept = keptBothName(name, n);
    while (nameTaken(targets, kept))
        kept = keptBothName(name, ++n);
    // Once the user chose to keep both for all, the question is passed over for the rest of the
    // run.
    int answer = keepBothForAll_ ? opKeepBoth : askAboutOtherPhoto(name, found, card, kept);
    keepBothForAll_ = keepBothForAll_ || answer == opKeepBothForAll;
    aborted_ = answer == opAbort;
    *replace = answer == opReplace;
    if (answer == opKeepBoth || answer == opKeepBothForAll)
        return kept;
    return *replace ? std::optional<std::string>(name) : std::nullopt;
}

// Stricter than fileExistsAt: a folder or a link that leads nowhere also takes the name, and so
// does a copy still in a pipeline that is not on the disk under its name yet.
bool CopyRun::nameTaken(const std::vector<Target>& targets, const std::string& name)
{
    return std::any_of(targets.begin(), targets.end(), [&](const Target& target) {
        struct stat info {};
        return services_.files.statusAt(target.folderFd, name, info, AT_SYMLINK_NOFOLLOW).ok() ||
               target.destination->pipeline().holds(name);
    });
}

void CopyRun::counted(const CopyPipeline::Done& done, bool backup)
{
    Photo& photo = handed_[done.source];
    // Photos are counted, not copies: the first of two copies raises the count, the second only
    // sets its mark. A photo on both disks adds 1.
    if (!photo.mainNamed && !photo.backupNamed)
        ++copiedCount_;
    (backup ? photo.backupNamed : photo.mainNamed) = true;
    RecordedCopy copy;
    copy.card = photos_.card;
    copy.fileSystem = sourceVolume_.fileSystem;
    copy.path = photos_.relative.empty() ? done.cardName : photos_.relative + '/' + done.cardName;
    copy.size = done.size;
    copy.modifiedNs = nanosecondsOf(done.modified);
    copy.hash = done.hash ? done.hash->hex() : std::string();
    copy.copyPath = joinPath(done.folder, done.name);
    copy.verified = done.readBack;
    copy.dayFromFileTime = done.dayFromFileTime;
    copy.shootingDay = done.shootingDay;
    copy.backup = backup;
    // Each folder is entered once, in the order of its first named copy. Syncing, histories and
    // the clearing of empty folders go by this list.
    if (std::find(filled_.begin(), filled_.end(), done.folder) == filled_.end())
        filled_.push_back(done.folder);
    named_.push_back(std::move(copy));
}

// An answer for all is remembered and used without asking. A plain yes or no holds for this file,
// and the next one asks again. The cancel that a closing window gives counts as no.
bool CopyRun::agreesToReplace()
{
    if (overwriteAnswer_ == mrNoToAll)
        return false;
    if (overwriteAnswer_ == mrYesToAll)
        return true;
    overwriteAnswer_ = askOverwrite();
    aborted_ = overwriteAnswer_ == mrAbort;
    return overwriteAnswer_ == mrYes || overwriteAnswer_ == mrYesToAll;
}

void CopyRun::tellFailure(const CopyOutcome& outcome, const std::string& source)
{
    using Step = CopyOutcome::Step;
    // A pulled disk shows first as a failed write or read of the copy, so the mount is looked at
    // before the failure is put down to the file. Failures of the source skip this test.
    if (outcome.failed != Step::Source && !services_.drives.isMounted(mainDestination().volume())) {
        destinationPulled_ = true;
        tellDestinationPulled();
        return;
    }
    // Gone since it was looked at, or its card or device with it (a device's reads
    // fail otherwise than a card's).
    if (outcome.failed == Step::Source && (outcome.error == ENOENT || outcome.error == ENOTDIR || !cardMounted()))
        sourceMissing(source);
    else if (outcome.failed == Step::Source)
        tell(filled(translate("CopyRun", "%1を読み込めません。\n処理を中止します。"), {source}));
    else if (outcome.failed == Step::Mismatch)
        tell(filled(translate("CopyRun", "%1のコピーがコピー元と一致しません。\n処理を中止します。"), {source}));
    else if (outcome.failed == Step::ReadBack)
        tell(filled(translate("CopyRun", "%1のコピーをコピー先ディスクから読み込めません。\n処理を中止します。"), {source}));
    else
        tell(translate("CopyRun", "コピーできません。コピー先ディスクの空き容量を確認してください。"));
}

// Looks at the card and both disks, at most once a second unless a question was asked since: after
// a look at 10.0 s, a call at 10.6 s returns true without looking. The result is about the card
// alone. What it finds of the disks goes into destinationPulled_ and backupsEnd, which callers
// must look at themselves.
bool CopyRun::cardStillIn()
{
    const double now = services_.clock.steadySeconds();
    if (!askedSinceCardCheck_ && now - cardCheckedAt_ < 1)
        return true;
    cardCheckedAt_ = now;
    askedSinceCardCheck_ = false;
    // A disk pulled lazily takes the copies written since with it, without an error.
    destinationPulled_ = destinationPulled_ || !services_.drives.isMounted(mainDestination().volume());
    if (RunDestination* backup = backupDestination(); backup && !services_.drives.isMounted(backup->volume()))
        backupsEnd(backupPulledText(backup->diskName()));
    return cardMounted();
}

bool CopyRun::cardMounted()
{
    bool mounted = false;
    // Asked on the reading thread because a device that has stopped answering can hold up even
    // this call, and the window has to go on meanwhile.
    reader_.read([&](const CardReader::BetweenChunks&) { mounted = services_.drives.isMounted(sourceVolume_); });
    return mounted;
}

// The bar starts over from its minimum when a step would take it past its
// maximum (more files were selected during the run than at its start).
void CopyRun::stepProgress()
{
    // With a maximum of 3 the bar goes 1, 2, 3 and then 0.
    progressPosition_ = progressPosition_ + 1 > progressMaximum_ ? 0 : progressPosition_ + 1;
    display_.showProgress(progressPosition_, progressMaximum_);
}

bool CopyRun::fileExistsAt(int folderFd, const std::string& path, struct stat* info)
{
    struct stat found {};
    struct stat& into = info ? *info : found;
    // A folder of that name does not count here, and info may have been filled even when the
    // result is false.
    return services_.files.statusAt(folderFd, path, into, 0).ok() && !S_ISDIR(into.st_mode);
}

void CopyRun::sourceMissing(const std::string& source)
{
    services_.dialogs.beep();
    tell(filled(translate("CopyRun", "%1が見つかりません。\n処理を中止します。"), {source}));
}

// Once the window is closing, boxes answer as if closed at once.
int CopyRun::askOverwrite()
{
    if (display_.closing())
        return mrCancel;
    askedSinceCardCheck_ = true;
    return services_.dialogs.messageDlg(translate("CopyRun", "コピー先に同名のファイルが存在します。\n"
                                                             "上書きした場合は、コピー先の同名ファイルは消去されます。\n"
                                                             "上書きしますか？"),
                                        DialogType::Warning, mbYes | mbNo | mbAbort | mbNoToAll | mbYesToAll);
}

int CopyRun::askAboutOtherPhoto(const std::string& name, const FileFacts& there, const FileFacts& card,
                                const std::string& keptAs)
{
    if (display_.closing())
        return opSkip;
    askedSinceCardCheck_ = true;
    return services_.dialogs.ask(otherPhotoQuestion(name, there, card, keptAs), DialogType::Warning,
                                 otherPhotoChoices(), opSkip);
}

std::string CopyRun::pulledText() const
{
    return filled(translate("CopyRun", "コピー先のディスク「%1」が取り外されました。"), {mainDestination().diskName()});
}

void CopyRun::tellDestinationPulled()
{
    // Remembered so that finish, which finds the disk gone as well, shows the status line without
    // a second box.
    toldPulled_ = true;
    tell(pulledText() + translate("CopyRun", "\n処理を中止します。"));
}

// Tells why a folder on the main disk could not be made: the given text if the disk is still
// mounted, else that the disk is away.
void CopyRun::tellDestinationAway(const std::string& otherwise)
{
    if (services_.drives.isMounted(mainDestination().volume()))
        tell(otherwise);
    else
        tell(destinationAwayText(mainDestination().diskName()) + translate("CopyRun", "。\n処理を中止します。"));
}

void CopyRun::tell(const std::string& text)
{
    if (!display_.closing())
        services_.dialogs.showMessage(text);
}

}  // namespace vellicot
