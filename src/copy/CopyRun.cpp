#include "CopyRun.h"

#include "CardMoments.h"
#include "CopyDisplay.h"
#include "CopySource.h"
#include "DestinationReadiness.h"
#include "DriveReadiness.h"
#include "FileCopy.h"
#include "FolderNaming.h"
#include "GvfsDevices.h"
#include "MhlHistory.h"
#include "OtherPhotoQuestion.h"
#include "Paths.h"
#include "PhotoPairs.h"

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
    const size_t start = name.find_first_not_of('/');
    name.erase(0, start == std::string::npos ? name.size() : start);
    return name.empty() ? "." : name;
}

// A disk as the user knows it: the folder the desktop mounted it on is named after it.
std::string diskNameOf(const VolumeId& volume)
{
    const size_t slash = volume.mountPoint.find_last_of('/');
    return slash == std::string::npos || slash + 1 == volume.mountPoint.size() ? volume.mountPoint
                                                                                : volume.mountPoint.substr(slash + 1);
}

// A size as a user reads it, in the unit that gives at least one whole digit.
std::string sizeText(std::int64_t bytes)
{
    const char* units[] = {"バイト", "KB", "MB", "GB", "TB"};
    double value = static_cast<double>(bytes);
    size_t unit = 0;
    while (value >= 1000 && unit + 1 < std::size(units)) {
        value /= 1000;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, unit == 0 || value >= 100 ? "%.0f %s" : "%.1f %s", value, units[unit]);
    return text;
}

Moment momentOf(const ShotMoment& shot)
{
    return Moment{shot.year, shot.month, shot.day, shot.hour, shot.minute, shot.second, 0, shot.dayOfWeek()};
}

}  // namespace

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
            lookChanged = true;
            display_.showRunning(true);
            copyFiles();
            finish();
        }
    } catch (...) {
        pipeline_.reset();  // what was written in full still gets its name
        if (lookChanged)
            display_.showRunning(false);
        throw;
    }
}

bool CopyRun::setUp(const CopyRequest& request)
{
    sourcePrefix_ = withTrailingSeparator(request.sourceFolder);
    verify_ = request.verify;
    destinationFolder_ = request.destinationFolder;
    destinationVolume_ = request.destinationVolume;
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
            const std::string photos = "新しい写真 " + std::to_string(fresh) + "個";
            display_.showStatus({"コピーするデータがありません。" + photos + "は、選ぶか「全てコピーする」でコピーできます。",
                                 "選ばれたファイルがありません（" + photos + "）。"});
        } else {
            display_.showStatus({"コピーするデータがありません。"});
        }
        return false;
    }
    progressMaximum_ = count;
    display_.showProgress(progressPosition_, progressMaximum_);

    if (byShootingDay_) {
        if (!holdDestination(request)) {
            display_.showStatus({request.destinationFolder});
            tellDestinationAway("フォルダが作成できません");
            return false;
        }
        if (!fitsOrAgreed())
            return false;
        std::vector<std::string> names;
        for (int index = 0; index < list_.itemCount(); ++index)
            names.push_back(list_.itemName(index));
        cardMoments_ = std::make_unique<CardMoments>(services_.files, sourcePrefix_);
        moments_ = std::make_unique<PhotoMoments>(names, *cardMoments_);
    } else {
        const Moment moment = services_.clock.Now();
        display_.showStatus({BuildRunFolderPath(request.destinationFolder, request.pattern, moment, locale_)});
        if (!holdDestination(request)) {
            tellDestinationAway("フォルダが作成できません");
            return false;
        }
        if (!fitsOrAgreed())
            return false;
        if (!openFolder(relativeName(FormatDateTime(request.pattern, moment, locale_)), &runFolder_)) {
            tell("フォルダが作成できません");
            return false;
        }
    }
    pipeline_ = std::make_unique<CopyPipeline>(services_.files);
    return true;
}

bool CopyRun::holdDestination(const CopyRequest& request)
{
    FileSystem& files = services_.files;
    destination_ = FileDescriptor(files.openAt(AT_FDCWD, request.destinationFolder, O_RDONLY | O_DIRECTORY), files);
    // Checked after the folder is held: what is held now is on that volume.
    if (!destination_.valid() || !services_.drives.isMounted(request.destinationVolume))
        return false;
    // A killed run leaves its temporaries in its own dated folder, which no later
    // run takes again: the folders beside this one's are swept.
    removeStaleTemporariesInFolders(files, destination_.get());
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
    std::int64_t bytes = 0;
    reader_.read([&](const CardReader::BetweenChunks&) {
        for (const std::string& source : sources) {
            struct stat info {};
            if (services_.files.statusAt(AT_FDCWD, source, info, 0).ok())
                bytes += info.st_size;
        }
    });
    const CallResult free = services_.files.freeSpace(destination_.get());
    if (!free.ok() || bytes <= free.value || display_.closing())
        return true;
    askedSinceCardCheck_ = true;
    return services_.dialogs.messageDlg("コピーする写真 " + sizeText(bytes) + " は、コピー先ディスクの空き " +
                                            sizeText(free.value) +
                                            " に収まりません。\n"
                                            "収まる分だけコピーしますか？",
                                        DialogType::Warning, mbYes | mbNo) == mrYes;
}

bool CopyRun::openFolder(const std::string& name, Folder* folder)
{
    FileSystem& files = services_.files;
    struct stat info {};
    const bool exists = files.statusAt(destination_.get(), name, info, 0).ok() && S_ISDIR(info.st_mode);
    if (!exists && !files.makeFolderAt(destination_.get(), name, 0777).ok())
        return false;
    folder->fd = FileDescriptor(files.openAt(destination_.get(), name, O_RDONLY | O_DIRECTORY), files);
    if (!folder->fd.valid())
        return false;
    folder->path = joinPath(destinationFolder_, name);
    folder->name = name;
    folder->made = !exists;
    removeStaleTemporaries(files, folder->fd.get());
    return true;
}

CopyRun::Place CopyRun::placeFor(const std::optional<DayMoment>& taken)
{
    if (!taken)
        return {&runFolder_, false, {}};
    const DayMoment& moment = *taken;
    const ShootingDay day = shootingDayOf(moment.moment, dayStartHour_);
    char dayText[16];
    std::snprintf(dayText, sizeof dayText, "%04d-%02d-%02d", day.year, day.month, day.day);
    auto named = dayNames_.find(day);
    if (named == dayNames_.end()) {
        // A day imported before goes on in its folder, whatever time the pattern names.
        std::string name = earlierDayFolder(dayText);
        if (name.empty()) {
            const Moment first = momentOf(moment.moment);
            display_.showStatus({BuildRunFolderPath(destinationFolder_, pattern_, first, locale_)});
            name = relativeName(FormatDateTime(pattern_, first, locale_));
        } else {
            display_.showStatus({joinPath(destinationFolder_, name)});
        }
        named = dayNames_.emplace(day, std::move(name)).first;
    }
    auto open = folders_.find(named->second);
    if (open == folders_.end()) {
        Folder folder;
        if (!openFolder(named->second, &folder))
            return {};
        open = folders_.emplace(named->second, std::move(folder)).first;
    }
    return {&open->second, moment.fromFileTime, dayText};
}

std::string CopyRun::earlierDayFolder(const std::string& day)
{
    std::vector<std::string> folders;
    // The rows the record could not take yet are the latest.
    const std::vector<RecordedCopy> kept = display_.copiesNotRecorded();
    const std::string destination = withTrailingSeparator(destinationFolder_);
    for (auto row = kept.rbegin(); row != kept.rend(); ++row) {
        const std::string folder = parentFolder(row->copyPath);
        if (row->shootingDay == day && withTrailingSeparator(parentFolder(folder)) == destination)
            folders.push_back(folder);
    }
    const std::vector<std::string> recorded = services_.record.dayFolders(destinationFolder_, day);
    folders.insert(folders.end(), recorded.begin(), recorded.end());
    for (const std::string& folder : folders) {
        const std::string name = folder.substr(folder.rfind('/') + 1);
        struct stat info {};
        if (services_.files.statusAt(destination_.get(), name, info, 0).ok() && S_ISDIR(info.st_mode))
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
        const bool take = list_.isSelected(index) || list_.copyAll();
        // A stop never parts the files of one photo (a RAW file and its JPEG): the
        // photo in hand gets its other files first.
        if (stop && !(take && samePhoto(inHand, list_.itemName(index)))) {
            stopped_ = true;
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

bool CopyRun::copyItem(int index)
{
    stepProgress();
    const std::string name = list_.itemName(index);
    const std::string source = sourcePrefix_ + name;
    bool there = cardStillIn();
    SourceFile in;
    CallResult opened = CallResult::success();
    std::optional<DayMoment> taken;
    if (there) {
        reader_.read([&](const CardReader::BetweenChunks&) {
            there = fileExistsAt(AT_FDCWD, source);
            if (!there)
                return;
            opened = SourceFile::open(services_.files, source, &in);
            if (opened.ok() && byShootingDay_)
                taken = moments_->momentOf(name, CardMoments::momentsOf(name, in));
        });
    }
    if (!there) {
        sourceMissing(source);
        return false;
    }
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
    const Place place = placeFor(taken);
    if (!place.folder) {
        tellDestinationAway("フォルダが作成できません");
        return false;
    }
    const int folderFd = place.folder->fd.get();
    // A file of a camera folder below the one copied from keeps its own name.
    const std::string copyName = name.substr(name.rfind('/') + 1);
    // A copy of that name still on its way counts as there: it gets its name first.
    if (!waitUntil([&] { return !pipeline_->holds(copyName); }))
        return false;
    bool replace = false;
    std::string target = copyName;
    struct stat found {};
    if (fileExistsAt(folderFd, copyName, &found)) {
        const std::optional<std::string> beside =
            nameBeside(folderFd, copyName, found, {in.info().st_size, nanosecondsOf(in.info().st_mtim)}, &replace);
        if (!beside)
            return !aborted_;
        target = *beside;
    }
    if (!cardStillIn()) {
        sourceMissing(source);
        return false;
    }
    if (destinationPulled_) {
        tellDestinationPulled();
        return false;
    }
    const CallResult free = services_.files.freeSpace(folderFd);
    display_.showFreeSpace(free.ok() ? free.value : -1);
    if (!waitUntil([this] { return pipeline_->hasRoom(); }))
        return false;
    WrittenCopy written;
    CopyOutcome started;
    reader_.read([&](const CardReader::BetweenChunks& betweenChunks) {
        // A history names each copy by the card's hash: one not read back is hashed all the same.
        const CopyCheck check = verify_ ? CopyCheck::ReadBack : ascMhl_ ? CopyCheck::Hash : CopyCheck::None;
        started = startCopy(services_.files, in, folderFd, check, betweenChunks, &written,
                            sourceVolume_.fileSystem == gvfsFileSystem ? CopyMode::AsNewFile : CopyMode::FromPhoto);
    });
    if (!started.ok()) {
        tellFailure(started, source);
        return false;
    }
    pipeline_->hand({std::move(written), target, name, source, replace, place.folder->path, place.dayFromFileTime,
                     place.shootingDay});
    return takeCompleted();
}

void CopyRun::finish()
{
    // Copies behind a failed one are dropped, not named; either way all are done first.
    while (!pipeline_->empty()) {
        takeCompleted();
        pipeline_->waitAMoment();
        display_.letEventsThrough();
    }
    takeCompleted();
    batchDone();
    if (failedInPipeline_)
        tellFailure(failedInPipeline_->outcome, failedInPipeline_->source);
    // "N files copied" means they are on the medium: a sync that fails claims none,
    // nor does a disk that was pulled, whose copies may have gone with it.
    destinationPulled_ = destinationPulled_ || !services_.drives.isMounted(destinationVolume_);
    const bool synced = !destinationPulled_ && (copiedCount_ == 0 || syncDestination());
    if (destinationPulled_) {
        if (!toldPulled_)
            tellDestinationPulled();
        display_.showStatus({pulledText()});
    } else if (synced) {
        display_.showStatus(resultForms());
        if (ascMhl_ && copiedCount_ > 0 && !writeHistories())
            tell("ASC MHL の履歴を書き込めませんでした。");
    } else {
        tell("コピー先ディスクへの書き込みを確認できません。\nコピー先ディスクを確認してください。");
        display_.showStatus({"コピー先ディスクへの書き込みを確認できません。"});
    }
    removeIfLeftEmpty(runFolder_);
    for (auto& [name, folder] : folders_)
        removeIfLeftEmpty(folder);
    // By shooting day, the one folder filled, else the destination that holds them all.
    display_.showRunFolder(!byShootingDay_ ? runFolder_.path
                                           : filled_.size() == 1 ? filled_.front() : destinationFolder_);
    display_.showProgress(0, progressMaximum_);
    display_.showRunning(false);
    // A press of the button that came while the last file was copied is a late
    // stop, not the start of another run: let it find the run still going.
    display_.letEventsThrough();
}

std::vector<std::string> CopyRun::resultForms() const
{
    const std::string count = std::to_string(copiedCount_) + "個";
    const std::string days = std::to_string(filled_.size()) + "フォルダ";
    const bool byDays = byShootingDay_ && copiedCount_ > 0;
    std::string full = count + "のファイルをコピーしました。" + (byDays ? "撮影日ごとに" + days + "。" : "");
    std::string brief = count + "コピーしました。" + (byDays ? days + "。" : "");
    if (stopped_) {
        const std::string left = std::to_string(leftByStop_) + "個";
        full = "中止しました。" + full + "残りの" + left + "はコピーしていません。";
        brief = "中止：" + count + "コピー、" + left + "は未コピー。";
    }
    if (!recorded_) {
        full += "コピーの記録を書き込めませんでした。";
        brief = (stopped_ ? brief : count + "コピー、") + "コピーの記録を書き込めませんでした。";
    }
    return {full, brief};
}

void CopyRun::removeIfLeftEmpty(Folder& folder)
{
    if (!folder.made || !folder.fd.valid() || std::count(filled_.begin(), filled_.end(), folder.path) > 0)
        return;
    // Our temporaries are gone by now; anything else in it keeps it.
    folder.fd.close();
    services_.files.removeEmptyFolderAt(destination_.get(), folder.name);
}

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
    std::vector<RecordedCopy> rows(named_.begin() + static_cast<std::ptrdiff_t>(recordedUpTo_),
                                   named_.begin() + static_cast<std::ptrdiff_t>(batchEnd_));
    batch_ = std::async(std::launch::async, [this, folders, rows = std::move(rows)] {
        for (const int fd : folders) {
            if (!services_.files.syncFolder(fd).ok())
                return false;
        }
        return services_.record.add(rows);
    });
}

void CopyRun::batchDone()
{
    if (!batch_.valid())
        return;
    while (batch_.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
        display_.letEventsThrough();
    if (batch_.get())
        recordedUpTo_ = batchEnd_;
}

bool CopyRun::syncDestination()
{
    batchDone();
    const std::int64_t now = services_.clock.epochSeconds();
    for (size_t i = recordedUpTo_; i < named_.size(); ++i)
        named_[i].copiedAt = now;
    // Rows an earlier run could not write go in with this run's, in one transaction.
    std::vector<RecordedCopy> rows = display_.copiesNotRecorded();
    rows.insert(rows.end(), named_.begin() + static_cast<std::ptrdiff_t>(recordedUpTo_), named_.end());
    std::future<bool> synced = std::async(std::launch::async, [this, &rows] {
        // Once for each file system the copies went to: the day's folders share one.
        std::vector<dev_t> synced;
        for (const std::string& folder : filled_) {
            const int fd = folderHolding(folder);
            struct stat info {};
            const bool known = services_.files.status(fd, info).ok();
            if (known && std::find(synced.begin(), synced.end(), info.st_dev) != synced.end())
                continue;
            if (!services_.files.syncFileSystem(fd).ok())
                return false;
            if (known)
                synced.push_back(info.st_dev);
        }
        recorded_ = services_.record.add(rows);
        return true;
    });
    while (synced.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
        display_.letEventsThrough();
    const bool ok = synced.get();
    if (ok)
        display_.keepNotRecorded(recorded_ ? std::vector<RecordedCopy>() : std::move(rows));
    return ok;
}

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
            const std::int64_t seconds = copy.modifiedNs / 1000000000 - (copy.modifiedNs % 1000000000 < 0 ? 1 : 0);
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
    if (runFolder_.path == path)
        return runFolder_.fd.get();
    for (const auto& [name, folder] : folders_) {
        if (folder.path == path)
            return folder.fd.get();
    }
    return destination_.get();
}

template <typename Condition>
bool CopyRun::waitUntil(Condition condition)
{
    while (takeCompleted() && !condition()) {
        pipeline_->waitAMoment();
        display_.letEventsThrough();
    }
    return goingOn();
}

void CopyRun::takeNamed()
{
    if (!pipeline_)
        return;
    for (CopyPipeline::Done& done : pipeline_->takeDone()) {
        if (done.outcome.ok() && !done.dropped)
            counted(done);
        else
            held_.push_back(std::move(done));
    }
    if (!destinationPulled_)
        recordSoon();
}

bool CopyRun::takeCompleted()
{
    std::vector<CopyPipeline::Done> completed = std::exchange(held_, {});
    for (CopyPipeline::Done& done : pipeline_->takeDone())
        completed.push_back(std::move(done));
    for (CopyPipeline::Done& done : completed) {
        if (done.outcome.failed == CopyOutcome::Step::NameTaken)
            nameTakenMeanwhile(done);
        else if (done.outcome.ok() && !done.dropped)
            counted(done);
        else if (!done.dropped && !failedInPipeline_)
            failedInPipeline_ = std::move(done);
    }
    if (!destinationPulled_)
        recordSoon();
    return goingOn();
}

void CopyRun::nameTakenMeanwhile(CopyPipeline::Done& done)
{
    const int folderFd = folderHolding(done.folder);
    const FileFacts card{done.size, nanosecondsOf(done.modified)};
    CopyOutcome named{CopyOutcome::Step::NameTaken, EEXIST};
    // Once the run is ending the copy is dropped: it leaves nothing behind. The name
    // it is to get can be taken again while the user is asked.
    while (named.failed == CopyOutcome::Step::NameTaken && goingOn()) {
        struct stat there {};
        bool replace = false;
        if (fileExistsAt(folderFd, done.name, &there)) {
            const std::optional<std::string> beside = nameBeside(folderFd, done.name, there, card, &replace);
            if (!beside)
                return;
            done.name = *beside;
        }
        named = done.unnamed.temporary.name(done.name, replace);
    }
    if (named.ok())
        counted(done);
    else if (named.failed != CopyOutcome::Step::NameTaken && !failedInPipeline_)
        failedInPipeline_ = CopyPipeline::Done{done.source, named, false, {}, {}, {}, 0, {}, {}, false, {}, false, {}};
}

std::optional<std::string> CopyRun::nameBeside(int folderFd, const std::string& name, const struct stat& there,
                                               const FileFacts& card, bool* replace)
{
    const FileFacts found{there.st_size, nanosecondsOf(there.st_mtim)};
    // The same photo copied before: replacing it loses nothing.
    if (found.size == card.size && sameCopyTime(card.modifiedNs, found.modifiedNs)) {
        *replace = agreesToReplace();
        return *replace ? std::optional<std::string>(name) : std::nullopt;
    }
    int n = 2;
    std::string kept = keptBothName(name, n);
    while (nameTaken(folderFd, kept))
        kept = keptBothName(name, ++n);
    int answer = keepBothForAll_ ? opKeepBoth : askAboutOtherPhoto(name, found, card, kept);
    keepBothForAll_ = keepBothForAll_ || answer == opKeepBothForAll;
    aborted_ = answer == opAbort;
    *replace = answer == opReplace;
    if (answer == opKeepBoth || answer == opKeepBothForAll)
        return kept;
    return *replace ? std::optional<std::string>(name) : std::nullopt;
}

bool CopyRun::nameTaken(int folderFd, const std::string& name)
{
    struct stat info {};
    return services_.files.statusAt(folderFd, name, info, AT_SYMLINK_NOFOLLOW).ok() || pipeline_->holds(name);
}

void CopyRun::counted(const CopyPipeline::Done& done)
{
    ++copiedCount_;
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
    if (std::find(filled_.begin(), filled_.end(), done.folder) == filled_.end())
        filled_.push_back(done.folder);
    named_.push_back(std::move(copy));
}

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
    if (outcome.failed != Step::Source && !services_.drives.isMounted(destinationVolume_)) {
        destinationPulled_ = true;
        tellDestinationPulled();
        return;
    }
    // Gone since it was looked at, or its card or device with it (a device's reads
    // fail otherwise than a card's).
    if (outcome.failed == Step::Source && (outcome.error == ENOENT || outcome.error == ENOTDIR || !cardMounted()))
        sourceMissing(source);
    else if (outcome.failed == Step::Source)
        tell(source + "を読み込めません。\n処理を中止します。");
    else if (outcome.failed == Step::Mismatch)
        tell(source + "のコピーがコピー元と一致しません。\n処理を中止します。");
    else if (outcome.failed == Step::ReadBack)
        tell(source + "のコピーをコピー先ディスクから読み込めません。\n処理を中止します。");
    else
        tell("コピーできません。コピー先ディスクの空き容量を確認してください。");
}

bool CopyRun::cardStillIn()
{
    const double now = services_.clock.steadySeconds();
    if (!askedSinceCardCheck_ && now - cardCheckedAt_ < 1)
        return true;
    cardCheckedAt_ = now;
    askedSinceCardCheck_ = false;
    // A disk pulled lazily takes the copies written since with it, without an error.
    destinationPulled_ = destinationPulled_ || !services_.drives.isMounted(destinationVolume_);
    return cardMounted();
}

bool CopyRun::cardMounted()
{
    bool mounted = false;
    reader_.read([&](const CardReader::BetweenChunks&) { mounted = services_.drives.isMounted(sourceVolume_); });
    return mounted;
}

// The bar starts over from its minimum when a step would take it past its
// maximum (more files were selected during the run than at its start).
void CopyRun::stepProgress()
{
    progressPosition_ = progressPosition_ + 1 > progressMaximum_ ? 0 : progressPosition_ + 1;
    display_.showProgress(progressPosition_, progressMaximum_);
}

bool CopyRun::fileExistsAt(int folderFd, const std::string& path, struct stat* info)
{
    struct stat found {};
    struct stat& into = info ? *info : found;
    return services_.files.statusAt(folderFd, path, into, 0).ok() && !S_ISDIR(into.st_mode);
}

void CopyRun::sourceMissing(const std::string& source)
{
    services_.dialogs.beep();
    tell(source + "が見つかりません。\n処理を中止します。");
}

// Once the window is closing, boxes answer as if closed at once.
int CopyRun::askOverwrite()
{
    if (display_.closing())
        return mrCancel;
    askedSinceCardCheck_ = true;
    return services_.dialogs.messageDlg("コピー先に同名のファイルが存在します。\n"
                                        "上書きした場合は、コピー先の同名ファイルは消去されます。\n"
                                        "上書きしますか？",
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
    return "コピー先のディスク「" + diskNameOf(destinationVolume_) + "」が取り外されました。";
}

void CopyRun::tellDestinationPulled()
{
    toldPulled_ = true;
    tell(pulledText() + "\n処理を中止します。");
}

void CopyRun::tellDestinationAway(const std::string& otherwise)
{
    if (services_.drives.isMounted(destinationVolume_))
        tell(otherwise);
    else
        tell(destinationAwayText(diskNameOf(destinationVolume_)) + "。\n処理を中止します。");
}

void CopyRun::tell(const std::string& text)
{
    if (!display_.closing())
        services_.dialogs.showMessage(text);
}

}  // namespace vellicot
