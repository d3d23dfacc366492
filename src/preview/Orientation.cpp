/*
 * Finds the orientation number in a JPEG's bytes and maps pixels of the upright picture back to
 * the stored one. jpegOrientation walks the segments to the first APP1 that opens with the Exif
 * signature and hands the rest of it to tiffOrientation, which reads through the bounds-checked
 * TiffBytes. Whatever stops that search gives 1, as stored. swapsSides and storedPixel work from
 * the number alone, without the file.
 */
#include "Orientation.h"

#include <cstdint>
#include <cstring>

namespace vellicot {
namespace {

constexpr int markerStart = 0xFF;
constexpr int startOfScan = 0xDA;
constexpr int app1 = 0xE1;
constexpr std::uint16_t orientationTag = 0x0112;
constexpr std::uint16_t shortType = 3;

// The bytes of a TIFF structure, read in its byte order; reads past its end give 0
// and mark it broken.
class TiffBytes {
public:
    TiffBytes(const unsigned char* bytes, size_t size) : bytes_(bytes), size_(size)
    {
        if (size_ >= 8 && std::memcmp(bytes_, "II*\0", 4) == 0)
            little_ = true;
        else if (!(size_ >= 8 && std::memcmp(bytes_, "MM\0*", 4) == 0))
            broken_ = true;
    }
    bool broken() const { return broken_; }
    std::uint16_t u16(size_t at)
    {
        // Testing at against size_ first keeps the subtraction from wrapping, and subtracting
        // instead of adding 2 to at cannot overflow.
        if (at > size_ || size_ - at < 2) {
            broken_ = true;
            return 0;
        }
        return little_ ? static_cast<std::uint16_t>(bytes_[at] | bytes_[at + 1] << 8)
                       : static_cast<std::uint16_t>(bytes_[at] << 8 | bytes_[at + 1]);
    }
    std::uint32_t u32(size_t at)
    {
        const std::uint32_t first = u16(at);
        const std::uint32_t second = u16(at + 2);
        // The half read first is the low one in little-endian order: 08 00 00 00 gives 8 after
        // "II", 0x08000000 after "MM".
        return little_ ? first | second << 16 : first << 16 | second;
    }

private:
    const unsigned char* bytes_;
    size_t size_;
    bool little_ = false;
    bool broken_ = false;
};

// The orientation in the first directory (IFD0) of an Exif segment's TIFF structure.
int tiffOrientation(const unsigned char* bytes, size_t size)
{
    TiffBytes tiff(bytes, size);
    if (tiff.broken())
        return 1;
    const size_t directory = tiff.u32(4);
    const unsigned entries = tiff.u16(directory);
    // The flag stays set once a read runs past the end, so a false entry count stops there instead
    // of running on.
    for (unsigned entry = 0; entry < entries && !tiff.broken(); ++entry) {
        // Entries of 12 bytes follow the 2-byte count: with the directory at 8, entry 1 starts at
        // 8 + 2 + 12 = 22.
        const size_t at = directory + 2 + 12 * static_cast<size_t>(entry);
        if (tiff.u16(at) != orientationTag)
            continue;
        // A short fills the first two bytes of the value field in either byte order, so no shift
        // is needed.
        const unsigned value = tiff.u16(at + 8);
        if (tiff.broken() || tiff.u16(at + 2) != shortType || value < 1 || value > 8)
            return 1;
        return static_cast<int>(value);
    }
    return 1;
}

}  // namespace

int jpegOrientation(const unsigned char* bytes, size_t size)
{
    if (size < 4 || bytes[0] != markerStart || bytes[1] != 0xD8)
        return 1;
    size_t at = 2;
    // The segments before the image's data, each a marker and its length.
    while (size - at >= 4 && bytes[at] == markerStart && bytes[at + 1] != startOfScan) {
        const int marker = bytes[at + 1];
        const size_t length = static_cast<size_t>(bytes[at + 2] << 8 | bytes[at + 3]);
        // The length counts its own two bytes but not the marker's: 16 means a body of 14 and a
        // step of 18. This check keeps at within size, so size - at cannot wrap.
        if (length < 2 || size - at - 2 < length)
            return 1;
        const unsigned char* body = bytes + at + 4;
        const size_t bodySize = length - 2;
        if (marker == app1 && bodySize >= 6 && std::memcmp(body, "Exif\0\0", 6) == 0)
            return tiffOrientation(body + 6, bodySize - 6);
        at += 2 + length;
    }
    return 1;
}

bool swapsSides(int orientation)
{
    return orientation >= 5 && orientation <= 8;
}

// For 5 to 8, x runs over the stored height and y over the stored width. With 6 and a stored 4 x 3
// picture, upright (0, 0) comes from (0, 2), the bottom left corner, and upright (2, 0) from (0,
// 0).
StoredPixel storedPixel(int orientation, int x, int y, int storedWidth, int storedHeight)
{
    const int right = storedWidth - 1;
    const int bottom = storedHeight - 1;
    switch (orientation) {
    case 2:
        return {right - x, y};
    case 3:
        return {right - x, bottom - y};
    case 4:
        return {x, bottom - y};
    case 5:
        return {y, x};
    case 6:
        return {y, bottom - x};
    case 7:
        return {right - y, bottom - x};
    case 8:
        return {right - y, x};
    default:
        return {x, y};
    }
}

}  // namespace vellicot
