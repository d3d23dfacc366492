#pragma once

#include "CopyRecord.h"
#include "Dialogs.h"
#include "Drives.h"
#include "FileSystem.h"
#include "Volumes.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vellicot {

// How an erase went.
struct EraseOutcome {
    int erased = 0;
    // The files left on the card, each with why, in the order they were named.
    std::vector<std::pair<std::string, std::string>> left;
    // The error of the card's sync after the erase (0: synced, or nothing erased);
    // until it is synced no erase is certain.
    int syncError = 0;
};

// Erases from a folder of the card each named file (a name below the folder) whose
// copies are proven right then (see proveCopies), by unlinking it: the folders stay.
// Each file is checked just before it goes: the card still the one the erase
// started on, the file still the one proven. A file that goes with a photo (a
// thumbnail, a sidecar, a voice memo) goes only when no photo of its name stays.
// Then the card's file system is synced.
EraseOutcome eraseProvenFiles(FileSystem& files, Drives& drives, CopyRecord& record, const VolumeId& card,
                              const std::string& folder, const std::vector<std::string>& names, bool backupOn);

// Erases, as eraseProvenFiles does, the photo and video files of every kind (and the
// files that go with them) of each camera folder of the card of the folder shown
// (see cameraFoldersOf), or of the folder shown on a card without DCIM; then syncs
// the card once. The files left are named by their path below the card's mount point.
EraseOutcome eraseProvenPhotos(FileSystem& files, Drives& drives, CopyRecord& record, const VolumeId& card,
                               const std::string& shownFolder, bool backupOn);

// The question asked before an erase, with how many photos of the card have their
// copies where that is known; and its buttons: the one that erases nothing first,
// where the focus starts, and the answer of Esc and the close box.
std::string eraseQuestion(std::optional<int> copied);
std::vector<DialogChoice> eraseChoices();

// How the status line says how an erase went, longest first, and what only its
// hint says: the files left and why.
std::vector<std::string> eraseResultTexts(const EraseOutcome& outcome);
std::string eraseLeftDetail(const EraseOutcome& outcome);

}  // namespace vellicot
