#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace vellicot::test {

// Starts a program without a shell, its output left out; its process, -1 when it
// could not be started.
pid_t startTool(const std::vector<std::string>& arguments);

// Runs a program without a shell, its output left out; whether it ended with 0.
bool runTool(const std::vector<std::string>& arguments);

// A JPEG photo of `bytes` bytes at least: an image, then bytes after its end.
std::string jpegPhoto(std::size_t bytes, int width = 64, int height = 48);

// Sets EXIF tags of a photo with the exiv2 tool, as a camera would have written
// them: {"Exif.Photo.DateTimeOriginal", "2026:12:09 08:15:02"}.
void setExif(const std::string& path, const std::vector<std::pair<std::string, std::string>>& tags);

// Seconds since 1904 in UTC, as a movie header keeps them, for a moment in UTC.
std::uint64_t movieSeconds(int year, int month, int day, int hour, int minute, int second);

// A QuickTime/MP4 file: ftyp, a media box of mediaBytes, and the movie box with
// its header of that version (0: 32-bit times, 1: 64-bit), before or after the media.
std::string movieFile(std::uint64_t created, int version, bool headerFirst, std::size_t mediaBytes);

// A TIFF (little-endian) whose first directory holds the text tags given and, when
// exifTags has some, the pointer to an EXIF directory with those, placed at
// exifAt bytes into the file (0: right after the first).
using TextTags = std::vector<std::pair<std::uint16_t, std::string>>;
std::string tiffFile(const TextTags& imageTags, const TextTags& exifTags, std::size_t exifAt = 0);

// A CR3-like file: ftyp "crx ", a movie box with Canon's metadata box holding CMT1
// (the image's directory, with DateTime) and CMT2 (the EXIF directory, with
// DateTimeOriginal), then the media.
std::string cr3File(const std::string& dateTime, const std::string& dateTimeOriginal, std::size_t mediaBytes);
// The same (a day's noon), with a preview as Canon keeps it: a JPEG of the size given
// in a PRVW box of its preview uuid, before the media.
std::string cr3WithPreview(const std::string& jpeg, int width, int height, std::size_t mediaBytes);

// A picture of width x height as a PPM file's bytes: its left half red, its right
// half blue, which tells each way it may be turned.
std::string halvesPicture(int width, int height);

// A HEIF file's bytes with its primary image turned by quarter turns counter-clockwise
// (an irot property, as a phone writes one): the property added, the boxes that hold
// it grown, and the file offsets of the items' data moved on. heif-enc writes none.
std::string withHeifRotation(const std::string& heif, int quarterTurns);

inline constexpr std::uint16_t tagDateTime = 0x0132;
inline constexpr std::uint16_t tagDateTimeOriginal = 0x9003;
inline constexpr std::uint16_t tagDateTimeDigitized = 0x9004;

}  // namespace vellicot::test
