#pragma once

#include "ShotMoment.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vellicot {

// A shooting day: a date, which lasts from the hour a day starts at (0 for
// midnight) to that hour of the next date.
struct ShootingDay {
    int year = 0, month = 0, day = 0;

    bool operator<(const ShootingDay& other) const;
};

// The shooting day of a moment on the clock's own hours, so that a change to or
// from summer time moves no photo to another day.
ShootingDay shootingDayOf(const ShotMoment& moment, int dayStartHour);

// What the day rule needs of one file: the moment of its own metadata, and its
// modification time (in the card's local time, as FAT and exFAT keep it).
struct FileMoments {
    std::optional<ShotMoment> own;
    ShotMoment modified;
};

// The moment that decides a file's day, and whether it is the file's time for
// want of one from the photo.
struct DayMoment {
    ShotMoment moment;
    bool fromFileTime = false;
};

// The files of the folder a run copies from, read for their moments when one of
// them is asked about before it is copied.
class FolderMoments {
public:
    virtual ~FolderMoments() = default;
    // None when the file cannot be read.
    virtual std::optional<FileMoments> read(const std::string& name) = 0;
};

// Gives each file of a folder the moment of its photo, so that the files of one
// photo (a RAW file with its JPEG, a video with its thumbnail, a photo with its
// sidecar and voice memo) never fall on two days: the moment of the first of
// them, in the list's order, that has one of its own (sidecars, thumbnails and
// voice memos never do), else the file time of the first of them that is a photo
// or video.
class PhotoMoments {
public:
    PhotoMoments(const std::vector<std::string>& names, FolderMoments& folder);

    // The moment for a file of the list, given what its copy read of it.
    DayMoment momentOf(const std::string& name, const FileMoments& own);

private:
    std::optional<FileMoments> momentsOf(const std::string& name, const std::string& asked, const FileMoments& own);

    FolderMoments& folder_;
    // The names of each photo, by their common stem folded, in the list's order.
    std::map<std::string, std::vector<std::string>> photos_;
    std::map<std::string, std::optional<FileMoments>> read_;
};

}  // namespace vellicot
