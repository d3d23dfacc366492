#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace vellicot {

// A file's time as the record keeps it: nanoseconds since the epoch.
inline std::int64_t nanosecondsOf(const timespec& time)
{
    return std::int64_t(time.tv_sec) * 1000000000 + time.tv_nsec;
}

// One photo copied off a card and named on the destination, after the run's final
// sync succeeded.
struct RecordedCopy {
    std::string card;        // the card's identity (see cardIdentity)
    std::string fileSystem;  // the card's file-system type
    std::string path;        // the photo's path below the card's mount point
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;  // the photo's modification time, nanoseconds since the epoch
    // The XXH3-128 hash of the card's bytes, 32 hex digits; empty when the copy was
    // not read back (nothing was hashed).
    std::string hash;
    std::string copyPath;  // the copy's full path
    bool verified = false;  // whether the copy was read back and compared
    // Whether the copy went into its shooting day's folder by the photo's file time,
    // for want of a moment in the photo itself.
    bool dayFromFileTime = false;
    // The shooting day whose folder the copy went into ("2026-12-20"), for a run by
    // shooting day; empty otherwise.
    std::string shootingDay;
    std::int64_t copiedAt = 0;  // seconds since the epoch
    // Whether the copy is the one on the backup disk, beside the main one.
    bool backup = false;
};

// What the program remembers of the copies it made, so that only the new photos
// of a card are offered. The program keeps it in an SQLite file (SqliteCopyRecord);
// tests may put another in its place.
class CopyRecord {
public:
    virtual ~CopyRecord() = default;

    // The copies of one card whose photo lies in folder (a path below its mount
    // point, empty for its root), sub-folders possibly included, but those whose
    // copy a later row names for another photo (it was replaced); none when the
    // record cannot be used.
    virtual std::optional<std::vector<RecordedCopy>> copiesFrom(const std::string& card,
                                                                const std::string& folder) = 0;
    // Adds the copies of one run, all or none; false when they were not written.
    virtual bool add(const std::vector<RecordedCopy>& copies) = 0;
    // Whether the record in use was started anew in place of a damaged one since
    // the program started: it cannot tell then which photos were copied before.
    virtual bool startedAfresh() const = 0;
    // The folders directly in a destination folder that copies of a shooting day
    // went into, the latest first; none when the record cannot be used.
    virtual std::vector<std::string> dayFolders(const std::string& destination, const std::string& day) = 0;
};

}  // namespace vellicot
