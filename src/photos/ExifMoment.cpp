#include "ExifMoment.h"

#include "Exiv2CardIo.h"
#include "Exiv2Setup.h"

#include <exiv2/exiv2.hpp>

// The library's 0.27 interface hands images and streams over in std::auto_ptr.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

#include <algorithm>
#include <cstring>

namespace vellicot {
namespace {

// A JPEG's EXIF lies in its first 64 KiB; the copy reads 128 KiB at a time.
constexpr std::size_t firstHead = std::size_t(128) << 10;
// Where a TIFF-based RAW file's EXIF lies further on, this much more is read on,
// as the copy reads it anyway.
constexpr std::size_t longerHead = std::size_t(1) << 20;
// The library reads each box of a HEIF or CR3 file whole before it looks inside,
// the image data too, which it then passes over: a read this long is no metadata
// (EXIF keeps under 64 KiB), and it is given zeros instead of the card's bytes.
constexpr long longestMetadataRead = long(1) << 20;

// TIFF and the RAW kinds built on it, which the library maps whole to read: it is
// given the head alone, and reads no further than that.
bool isTiffBased(std::string_view head)
{
    if (head.size() < 4)
        return false;
    const std::string_view magic = head.substr(0, 4);
    return magic == std::string_view("II*\0", 4) || magic == std::string_view("MM\0*", 4) ||
           magic == std::string_view("IIRO", 4) || magic == std::string_view("IIRS", 4) ||
           magic == std::string_view("MMOR", 4) || magic == std::string_view("IIU\0", 4) ||
           (head.size() >= 14 && head.substr(6, 8) == "HEAPCCDR") ||
           (head.size() >= 8 && head.substr(0, 8) == "FUJIFILM");
}

std::optional<ShotMoment> momentIn(const Exiv2::ExifData& exif)
{
    for (const char* key : {"Exif.Photo.DateTimeOriginal", "Exif.Photo.DateTimeDigitized", "Exif.Image.DateTime"}) {
        const auto found = exif.findKey(Exiv2::ExifKey(key));
        if (found == exif.end() || found->typeId() != Exiv2::asciiString)
            continue;
        const std::optional<ShotMoment> moment = momentFromText(found->toString());
        if (moment)
            return moment;
    }
    return std::nullopt;
}

template <typename Open>
std::optional<ShotMoment> readWith(Open open)
{
    try {
        Exiv2::Image::AutoPtr image = open();
        if (!image.get())
            return std::nullopt;
        image->readMetadata();
        return momentIn(image->exifData());
    } catch (...) {
        // Damaged or unknown metadata: the photo has no moment of its own.
        return std::nullopt;
    }
}

std::optional<ShotMoment> fromHead(std::string_view head)
{
    return readWith([head] {
        const auto* data = reinterpret_cast<const Exiv2::byte*>(head.data());
        const auto size = static_cast<long>(head.size());
        return isExiv2PhotoType(Exiv2::ImageFactory::getType(data, size)) ? Exiv2::ImageFactory::open(data, size)
                                                                      : Exiv2::Image::AutoPtr();
    });
}

}  // namespace

std::optional<ShotMoment> exifMomentOf(FileBytes& bytes)
{
    setUpExiv2();
    const std::string_view head = bytes.head(firstHead);
    if (isTiffBased(head)) {
        const std::optional<ShotMoment> moment = fromHead(head);
        if (moment || bytes.size() <= std::int64_t(head.size()))
            return moment;
        return fromHead(bytes.head(longerHead));
    }
    return readWith([&bytes] {
        Exiv2::BasicIo::AutoPtr io(new CardIo(bytes, longestMetadataRead));
        return isExiv2PhotoType(Exiv2::ImageFactory::getType(*io)) ? Exiv2::ImageFactory::open(io)
                                                              : Exiv2::Image::AutoPtr();
    });
}

}  // namespace vellicot
