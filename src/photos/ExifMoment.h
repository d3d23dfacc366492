#pragma once

#include "FileBytes.h"
#include "ShotMoment.h"

#include <optional>

namespace vellicot {

// EXIF's DateTimeOriginal, else DateTimeDigitized, else the image's DateTime, the
// first of them that is a moment, through libexiv2 (JPEG, HEIF, TIFF and the RAW
// kinds it reads, CR3 among them).
std::optional<ShotMoment> exifMomentOf(FileBytes& bytes);

}  // namespace vellicot
