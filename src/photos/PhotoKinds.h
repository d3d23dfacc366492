#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vellicot {

// The extensions of what cameras and phones write: photos (JPEG, HEIF, PNG, TIFF
// and the RAW kinds), videos, and the files that go with a photo (sidecars,
// thumbnails, voice memos). Lower case, without the dot.
const std::vector<std::string_view>& photoAndVideoExtensions();

// The file mask of all of them, "*.jpg;*.jpeg;...".
const std::string& photoAndVideoMask();

// Whether a name ends in one of those extensions, in any letter case.
bool isPhotoOrVideo(std::string_view name);

// Whether a name is a video's (by its extension, in any letter case).
bool isVideo(std::string_view name);

// Whether a name is of a file that only goes with a photo: a sidecar, a thumbnail,
// a voice memo.
bool isPhotoCompanion(std::string_view name);

// Whether a name is a HEIF file's: .heic, .heif, .hif, .avif, in any letter case.
bool isHeif(std::string_view name);

// Whether a name is a camera's thumbnail of a video (.thm, a JPEG), in any letter case.
bool isCameraThumbnail(std::string_view name);

// Whether a name is a PNG or TIFF file's (.png, .tif, .tiff, in any letter case).
bool isPngOrTiff(std::string_view name);

// Whether a name is a RAW file's (by its extension, in any letter case).
bool isRaw(std::string_view name);

// Whether a name is a JPEG's, under any of its extensions (.jpg, .jpeg, .jpe).
bool isJpeg(std::string_view name);

// How many of the names are photos or videos that the mask leaves out: of the kinds
// other than JPEG, or JPEGs (under another extension than the mask's).
int hiddenPhotoCount(const std::vector<std::string>& names, std::string_view mask, bool jpegs = false);

}  // namespace vellicot
