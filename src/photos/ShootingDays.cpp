/*
 * Works out which day a file counts for. PhotoMoments groups the folder's names by folded stem
 * once; momentOf then looks through the group of the file asked about, reads partners through
 * FolderMoments as needed and keeps the answers in read_. shootingDayOf turns a moment into a
 * date, one day back for hours before the day starts.
 */
#include "ShootingDays.h"

#include "AsciiText.h"
#include "PhotoKinds.h"
#include "PhotoPairs.h"

#include <tuple>

namespace vellicot {
namespace {

// 2024-03-01 goes to day 0, then to month 2, whose length gives 2024-02-29; January 1 goes to
// December 31 of the year before.
ShootingDay dayBefore(ShootingDay day)
{
    if (--day.day >= 1)
        return day;
    if (--day.month < 1) {
        day.month = 12;
        --day.year;
    }
    day.day = daysInMonth(day.year, day.month);
    return day;
}

}  // namespace

bool ShootingDay::operator<(const ShootingDay& other) const
{
    return std::tie(year, month, day) < std::tie(other.year, other.month, other.day);
}

ShootingDay shootingDayOf(const ShotMoment& moment, int dayStartHour)
{
    const ShootingDay date{moment.year, moment.month, moment.day};
    return moment.hour < dayStartHour ? dayBefore(date) : date;
}

PhotoMoments::PhotoMoments(const std::vector<std::string>& names, FolderMoments& folder) : folder_(folder)
{
    for (const std::string& name : names) {
        if (isPhotoOrVideo(name))
            photos_[foldedAscii(photoStem(name))].push_back(name);
    }
}

DayMoment PhotoMoments::momentOf(const std::string& name, const FileMoments& own)
{
    read_[name] = own;  // its partners, asked later, find it
    const auto photo = isPhotoOrVideo(name) ? photos_.find(foldedAscii(photoStem(name))) : photos_.end();
    if (photo == photos_.end())
        return own.own ? DayMoment{*own.own, false} : DayMoment{own.modified, true};
    const std::vector<std::string>& files = photo->second;
    for (const std::string& file : files) {
        if (isPhotoCompanion(file))
            continue;
        const std::optional<FileMoments> moments = momentsOf(file, name, own);
        if (moments && moments->own)
            return {*moments->own, false};
    }
    // A second pass, so that a later partner's own moment wins over an earlier file's time.
    for (const std::string& file : files) {
        if (isPhotoCompanion(file))
            continue;
        const std::optional<FileMoments> moments = momentsOf(file, name, own);
        if (moments)
            return {moments->modified, true};
    }
    // Reached, for instance, by a companion with no readable photo beside it.
    return {own.modified, true};
}

std::optional<FileMoments> PhotoMoments::momentsOf(const std::string& name, const std::string& asked,
                                                   const FileMoments& own)
{
    if (name == asked)
        return own;
    const auto known = read_.find(name);
    if (known != read_.end())
        return known->second;
    // A failed read is kept as none too, so the file is not tried again.
    return read_[name] = folder_.read(name);
}

}  // namespace vellicot
