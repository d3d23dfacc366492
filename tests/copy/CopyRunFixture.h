/*
 * Gives the copy-run tests a base that puts photos in a card folder, runs a real CopyRun into a
 * disk folder and keeps what the run showed. The list and the display stand in for the window: the
 * run asks the list for names and selection and reports to the display, whose callbacks let a test
 * change the list, the clock or the disks in the middle of a run. Photos must be on the card and
 * in the list before run() is called.
 */
#pragma once

#include "CopyDisplay.h"
#include "CopyRun.h"
#include "CopySource.h"
#include "FaultyFileSystem.h"
#include "OtherPhotoQuestion.h"
#include "TempFolder.h"
#include "TestServices.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace vellicot {

namespace fs = std::filesystem;
using test::contentsOf;
using test::photo;
using Call = test::FaultyFileSystem::Call;
using Contents = std::map<std::string, std::string>;
using Kind = test::ScriptedDialogs::Shown::Kind;

// The file list as the user leaves it: names, a selection and the copy-all box.
class ListSource : public CopySource {
public:
    int itemCount() const override { return static_cast<int>(names.size()); }
    // at() throws on an index past the end, so a run that reads beyond a list shortened meanwhile
    // fails the test.
    std::string itemName(int index) const override { return names.at(static_cast<size_t>(index)); }
    bool isSelected(int index) const override { return selected.count(index) > 0; }
    int selectedCount() const override { return static_cast<int>(selected.size()); }
    bool copyAll() const override { return all; }
    // A negative count follows the list: with four names, -1 gives 4, while 0 means that none is
    // new.
    int newCount() const override { return fresh < 0 ? itemCount() : fresh; }
    std::optional<OneCopyOnly> oneCopyOnly(int index) const override
    {
        const auto one = oneCopy.find(index);
        return one == oneCopy.end() ? std::nullopt : std::optional<OneCopyOnly>(one->second);
    }

    std::vector<std::string> names;
    // The files that have one copy of two, by their index.
    std::map<int, OneCopyOnly> oneCopy;
    // Indices into names, kept apart from them: shortening or replacing names leaves old indices
    // here, and selectedCount() still counts them.
    std::set<int> selected;
    bool all = true;
    int fresh = -1;  // all are new
};

// Records what the run shows; each time it lets events through, runs the
// events of that pass (the user's clicks, a stop press).
class RecordingDisplay : public CopyDisplay {
public:
    void showStatus(const std::vector<std::string>& forms, const std::string& shownInHint) override
    {
        status = forms.front();
        statusForms = forms;
        detail = shownInHint;
    }
    void showProgress(int position, int maximum) override
    {
        progress.push_back(std::to_string(position) + "/" + std::to_string(maximum));
    }
    void showRunning(bool on) override { running.push_back(on); }
    void showFreeSpace(std::int64_t bytes) override
    {
        // The callback comes before the figure is stored, so a test can measure the disk at the
        // moment the run reports it.
        if (onFreeSpace)
            onFreeSpace(bytes);
        freeSpaceShown.push_back(bytes);
    }
    void showRunFolder(const std::string& path) override { runFolders.push_back(path); }
    bool letEventsThrough() override
    {
        // The callback gets the number of earlier passes, so the first call is pass 0. The stop
        // flag is read after it: a callback that sets stopRequested at pass 1 makes that same call
        // return true.
        if (onEvents)
            onEvents(passes);
        ++passes;
        return stopRequested;
    }
    bool closing() const override { return windowClosing; }
    std::vector<RecordedCopy> copiesNotRecorded() const override { return notRecorded; }
    void keepNotRecorded(std::vector<RecordedCopy> copies) override { notRecorded = std::move(copies); }

    std::string status;
    std::vector<std::string> statusForms;
    std::string detail;
    std::vector<std::string> progress;
    std::vector<bool> running;
    std::vector<std::int64_t> freeSpaceShown;
    std::vector<std::string> runFolders;
    int passes = 0;
    bool stopRequested = false;
    bool windowClosing = false;
    std::function<void(int pass)> onEvents;
    std::function<void(std::int64_t bytes)> onFreeSpace;
    // Lives as long as the display, so rows kept by one run are there for the next; assigning a
    // fresh RecordingDisplay drops them along with the callbacks.
    std::vector<RecordedCopy> notRecorded;
};

class CopyRunRules : public testing::Test {
protected:
    // The scripted boxes are one shared instance, so answers and boxes left by an earlier test
    // must go first.
    CopyRunRules() { dialogs.reset(); }

    // Puts photos IMG_0001.JPG ... on the card and lists them.
    void putPhotos(int count, size_t size = 1000)
    {
        for (int n = 1; n <= count; ++n) {
            // The fixed zeros give four-digit names only up to a count of 9. Names are appended,
            // so a second call without clearing the list enters them twice.
            const std::string name = "IMG_000" + std::to_string(n) + ".JPG";
            card.write("DCIM/" + name, photo(static_cast<char>('0' + n), size));
            list.names.push_back(name);
        }
    }

    // A file on the disk that is the card's photo as a copy of it is (its size and
    // time), with bytes of its own to tell them apart.
    void sameCopyOf(const std::string& name, const std::string& onDisk, char fill)
    {
        // Needs the photo on the card already, as its size and time are taken from there.
        struct stat photo {};
        ::stat((card / "DCIM/" + name).c_str(), &photo);
        const std::string path = disk.write(onDisk, test::photo(fill, static_cast<size_t>(photo.st_size)));
        // Set after the write, which would itself change the modification time; the first entry is
        // the access time, the second the modification time.
        const timespec times[2] = {photo.st_mtim, photo.st_mtim};
        ::utimensat(AT_FDCWD, path.c_str(), times, 0);
    }

    void run(FileSystem& files, const std::string& destination, bool verify = true, CopyRecord* record = nullptr)
    {
        const Services services{dialogs, system.clock, system.drives, files, record ? *record : system.record};
        CopyRequest places{card / "DCIM",          volumeOf(card.path()), destination,
                           volumeOf(destination), "'run'",               verify};
        places.ascMhl = ascMhl;
        places.hostName = "studio";
        places.toolVersion = "0.11";
        CopyRun(services, list, display, LocaleValues::defaults()).run(places);
    }
    void run() { run(system.files, disk.path()); }

    std::vector<Kind> kindsShown() const
    {
        std::vector<Kind> kinds;
        for (const auto& shown : dialogs.shown())
            kinds.push_back(shown.kind);
        return kinds;
    }

    test::ScriptedDialogs& dialogs = test::ScriptedDialogs::instance();
    test::TestServices system;
    const test::TempFolder card;
    const test::TempFolder disk;
    const std::string runFolder = disk / "run";
    // Whether runs leave an ASC MHL history.
    bool ascMhl = false;
    ListSource list;
    RecordingDisplay display;
};

}  // namespace vellicot
