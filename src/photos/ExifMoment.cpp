#include "ExifMoment.h"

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

// The file as the library reads it: from the head where it lies there, else read
// for itself. It cannot be written, and it is never mapped whole.
class CardIo : public Exiv2::BasicIo {
public:
    explicit CardIo(FileBytes& bytes) : bytes_(bytes), size_(std::max<std::int64_t>(bytes.size(), 0)) {}

    int open() override
    {
        position_ = 0;
        eof_ = false;
        return 0;
    }
    int close() override { return 0; }
    long write(const Exiv2::byte*, long) override { return 0; }
    long write(Exiv2::BasicIo&) override { return 0; }
    int putb(Exiv2::byte) override { return EOF; }
    Exiv2::DataBuf read(long count) override
    {
        Exiv2::DataBuf buffer(std::max(0L, std::min(count, static_cast<long>(size_ - position_))));
        buffer.size_ = read(buffer.pData_, buffer.size_);
        return buffer;
    }
    long read(Exiv2::byte* buffer, long count) override
    {
        if (count <= 0)
            return 0;
        if (count > longestMetadataRead) {
            const long passed = static_cast<long>(std::min<std::int64_t>(count, size_ - position_));
            std::memset(buffer, 0, static_cast<std::size_t>(count));
            position_ += passed;
            eof_ = passed < count;
            return passed;
        }
        const std::string_view got = bytes_.at(position_, static_cast<std::size_t>(count));
        if (!got.empty())
            std::memcpy(buffer, got.data(), got.size());
        position_ += static_cast<std::int64_t>(got.size());
        if (got.size() < static_cast<std::size_t>(count))
            eof_ = true;
        return static_cast<long>(got.size());
    }
    int getb() override
    {
        Exiv2::byte b = 0;
        return read(&b, 1) == 1 ? b : EOF;
    }
    void transfer(Exiv2::BasicIo&) override { throw Exiv2::Error(Exiv2::kerFunctionNotSupported, "transfer"); }
    int seek(long offset, Position from) override
    {
        const std::int64_t base = from == beg ? 0 : from == cur ? position_ : size_;
        const std::int64_t target = base + offset;
        if (target < 0 || target > size_)
            return 1;
        position_ = target;
        eof_ = false;
        return 0;
    }
    Exiv2::byte* mmap(bool) override { throw Exiv2::Error(Exiv2::kerFunctionNotSupported, "mmap"); }
    int munmap() override { return 0; }
    long tell() const override { return static_cast<long>(position_); }
    size_t size() const override { return static_cast<size_t>(size_); }
    bool isopen() const override { return true; }
    int error() const override { return 0; }
    bool eof() const override { return eof_ || position_ >= size_; }
    std::string path() const override { return "card"; }

private:
    FileBytes& bytes_;
    const std::int64_t size_;
    std::int64_t position_ = 0;
    bool eof_ = false;
};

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
        Exiv2::BasicIo::AutoPtr io(new CardIo(bytes));
        return isExiv2PhotoType(Exiv2::ImageFactory::getType(*io)) ? Exiv2::ImageFactory::open(io)
                                                              : Exiv2::Image::AutoPtr();
    });
}

}  // namespace vellicot
