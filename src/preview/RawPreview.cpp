#include "RawPreview.h"

#include "Exiv2CardIo.h"
#include "Exiv2Setup.h"
#include "PreviewSize.h"
#include "SourceFile.h"
#include "SystemFileSystem.h"

#include <exiv2/exiv2.hpp>

#include <fcntl.h>

// The library's 0.27 interface hands images over in std::auto_ptr.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace vellicot {
namespace {

// The library reads a CR3's preview box whole; a box longer than this is no preview
// (a camera's is a few megabytes), and it is given zeros.
constexpr long longestPreviewRead = long(32) << 20;

int exifOrientation(const Exiv2::ExifData& exif)
{
    const auto found = exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
    if (found == exif.end() || found->count() == 0)
        return 1;
    const long value = found->toLong();
    return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
}

}  // namespace

std::optional<RawPreview> rawPreviewOf(const std::string& path)
{
    setUpExiv2();
    SystemFileSystem files;
    SourceFile file;
    if (!SourceFile::open(files, path, &file).ok())
        return std::nullopt;
    // The library asks for a few boxes or directories and the preview, each read as
    // it asks: nothing is read ahead of them, into the image data.
    ::posix_fadvise(file.fd(), 0, 0, POSIX_FADV_RANDOM);
    try {
        Exiv2::BasicIo::AutoPtr io(new CardIo(file, longestPreviewRead, file.fd()));
        if (!isExiv2PhotoType(Exiv2::ImageFactory::getType(*io)))
            return std::nullopt;
        Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(io);
        if (!image.get())
            return std::nullopt;
        image->readMetadata();
        Exiv2::PreviewManager previews(*image);
        const Exiv2::PreviewPropertiesList list = previews.getPreviewProperties();
        const Exiv2::PreviewProperties* largest = nullptr;
        for (const Exiv2::PreviewProperties& preview : list) {
            if (preview.mimeType_ != "image/jpeg" || preview.width_ > longestPreviewSide ||
                preview.height_ > longestPreviewSide)
                continue;
            if (!largest || preview.width_ * preview.height_ > largest->width_ * largest->height_ ||
                (preview.width_ * preview.height_ == largest->width_ * largest->height_ && preview.size_ > largest->size_))
                largest = &preview;
        }
        if (!largest)
            return std::nullopt;
        const Exiv2::PreviewImage preview = previews.getPreviewImage(*largest);
        const auto* bytes = preview.pData();
        RawPreview found{std::vector<unsigned char>(bytes, bytes + preview.size()), exifOrientation(image->exifData())};
        if (found.jpeg.empty())
            return std::nullopt;
        return found;
    } catch (...) {
        // Damaged metadata, or none the library knows: no preview.
        return std::nullopt;
    }
}

}  // namespace vellicot
