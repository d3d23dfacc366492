#pragma once

#include "Volumes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vellicot {

// Why a folder cannot take the backups beside that destination folder and that
// card (the volume the source is on): the destination folder itself, a folder
// inside it, or one on the card; empty when it can.
std::string backupFolderProblem(const std::string& backup, const std::string& destination, const VolumeId& card);

// What the window says while backups are on: where they go and the free space of
// that disk (unknown below 0), longest first.
std::vector<std::string> backupPlaceTexts(const std::string& folder, std::int64_t freeBytes);

}  // namespace vellicot
