#pragma once

#include "FileBytes.h"
#include "ShotMoment.h"

#include <optional>

namespace vellicot {

// The creation time of a QuickTime or MP4 file's movie header (moov/mvhd, in
// seconds since 1904 in UTC), in local time. The top-level boxes are walked by
// their headers alone, so a header at the end of a video costs a few reads.
std::optional<ShotMoment> movieMomentOf(FileBytes& bytes);

}  // namespace vellicot
