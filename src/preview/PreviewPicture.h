#pragma once

#include "JpegPicture.h"
#include "PixelStore.h"

#include <memory>
#include <string>
#include <string_view>

namespace vellicot {

// What the preview shows of a file: a JPEG's picture, decoded at its first paint
// (a JPEG file, a RAW file's preview, a video's camera thumbnail), or a picture
// decoded already, upright (HEIF, PNG, TIFF, a video's frame); neither where the
// file gives none, which shows the neutral picture.
struct PreviewPicture {
    std::shared_ptr<JpegPicture> jpeg;
    std::shared_ptr<PixelStore> decoded;
    // Whether a failure shows as the neutral picture alone: every kind but a JPEG
    // file, whose failures are told.
    bool quiet = true;
    // What a JPEG file's failure to load says (its picture shown before stays).
    std::string failure;
};

// Whether the preview shows a picture for a file of this name: the photo and video
// kinds, and the files that go with them.
bool hasPreview(std::string_view name);

// Reads the picture of a file of one of those kinds, for a box of boxWidth x
// boxHeight device pixels; a JPEG file's failure is in failure.
PreviewPicture previewOf(const std::string& path, int boxWidth, int boxHeight);

}  // namespace vellicot
