#pragma once

#include "CopyPipeline.h"
#include "Drives.h"
#include "FileDescriptor.h"
#include "FileSystem.h"
#include "TemporaryStock.h"
#include "Volumes.h"

#include <map>
#include <memory>
#include <set>
#include <string>

namespace vellicot {

// One disk a run copies onto, the main one or the backup: its folder, held open
// while its volume is the one its tree opened, the folders the run opened in it
// by name (the run folder, the shooting days' folders), the pipeline that
// completes its copies and the stock of temporaries they are written into.
class RunDestination {
public:
    // A folder the run copies into, held open, and whether the run made it.
    struct Folder {
        FileDescriptor fd{-1};
        std::string path;
        std::string name;  // below the destination folder
        bool made = false;

        // Whether a file of that name may be in it: in a folder the run made (empty
        // then), only one the run handed a copy of that name to. A file another
        // program puts there meanwhile is met when the copy is named.
        bool mayHold(const std::string& fileName) const;
        void handing(const std::string& fileName);

    private:
        std::set<std::string> handed_;  // ASCII letters folded, as a disk that ignores case compares them
    };

    RunDestination(std::string folder, VolumeId volume, bool backup);

    const std::string& folder() const { return folder_; }
    const VolumeId& volume() const { return volume_; }
    bool isBackup() const { return backup_; }
    int fd() const { return fd_.get(); }
    // The disk as the user knows it: the folder the desktop mounted it on is named after it.
    std::string diskName() const;

    // Holds the folder, while its volume is still the one its tree opened, and sweeps
    // the temporaries a killed run left in the folders beside this run's: it never
    // takes those again. The error when it cannot (ENODEV: its volume is gone).
    int hold(FileSystem& files, Drives& drives);
    // Whether a copy can be made in it now: a temporary made and dropped; the error.
    int tryWriting(FileSystem& files) const;
    // The folder of that name in it, made or taken and held; none when it cannot be,
    // and then the error of the call that failed.
    Folder* folderNamed(FileSystem& files, const std::string& name, int* error = nullptr);
    // The descriptor of a folder the run opened in it, by its path; the
    // destination's own when none is.
    int folderHolding(const std::string& path) const;
    bool holdsFolder(const std::string& path) const;
    // The folders the run made and left without a copy (stopped before their first
    // file, say) go; anything else in them keeps them.
    void removeFoldersLeftEmpty(FileSystem& files, const std::vector<std::string>& filled);

    void startPipeline(FileSystem& files);
    CopyPipeline& pipeline() { return *pipeline_; }
    const CopyPipeline& pipeline() const { return *pipeline_; }
    TemporaryStock& stock() { return *stock_; }
    bool hasPipeline() const { return pipeline_ != nullptr; }
    // Completes what its pipeline holds (named in full or dropped), then stops it.
    void stopPipeline()
    {
        pipeline_.reset();
        stock_.reset();
    }

private:
    std::string folder_;
    VolumeId volume_;
    bool backup_ = false;
    FileDescriptor fd_{-1};
    std::map<std::string, Folder> folders_;
    std::unique_ptr<CopyPipeline> pipeline_;
    std::unique_ptr<TemporaryStock> stock_;
};

}  // namespace vellicot
