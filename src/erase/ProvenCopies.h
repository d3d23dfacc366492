#pragma once

#include "CopyRecord.h"
#include "FileSystem.h"
#include "Volumes.h"

#include <string>
#include <sys/stat.h>
#include <vector>

namespace vellicot {

// Why a photo of a card may not be erased now: what failed first of what must hold.
enum class Unproven {
    None,
    CardUnknown,   // the card has no serial to tell it from another card
    PhotoChanged,  // the photo's size or time is not its rows' any more
    NoCopy,        // no row for a disk it is to be on
    NotHashed,     // its copy was made with verification off: nothing proves it
    CopyOnCard,    // the copy lies on the card itself, and goes with it
    CopyMissing,   // the copy is not there (gone, or its disk not mounted)
    CopyChanged,   // the copy's size or bytes are not what was proven
    CopyUnreadable,
};

struct CopiesProof {
    Unproven why = Unproven::None;
    std::string copyPath;  // the copy that failed the proof, where one did

    bool proven() const { return why == Unproven::None; }
};

// Whether a photo of the card has, on each disk it is to be on (the destination,
// and the backup when backups are on), a copy proven right now: the card has a
// serial (rows are the record's rows of the photo on the card of that serial); the
// photo still has its rows' size and time; the copy is there, on another volume than
// the card's, and its bytes read back from its disk (its cache dropped) are as many
// as recorded and give the recorded XXH3-128.
CopiesProof proveCopies(FileSystem& files, const VolumeId& card, const struct stat& photo,
                        const std::vector<RecordedCopy>& rows, bool backupOn);

// What the window says of a proof that failed.
std::string unprovenText(const CopiesProof& proof);

}  // namespace vellicot
