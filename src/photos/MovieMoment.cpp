#include "MovieMoment.h"

#include <cstring>

namespace vellicot {
namespace {

// Seconds from 1904-01-01 to 1970-01-01.
constexpr std::int64_t secondsBefore1970 = 2082844800;
// No real file has more top-level boxes, or movie boxes before its header; a
// broken one stops here instead of being walked for ever.
constexpr int maxBoxes = 4096;

std::uint64_t bigEndian(std::string_view bytes, std::size_t at, std::size_t count)
{
    std::uint64_t value = 0;
    for (std::size_t i = at; i < at + count; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[i]);
    return value;
}

struct Box {
    std::int64_t start = 0;
    std::int64_t headerSize = 0;
    std::int64_t size = 0;  // the whole box
    char type[4] = {};
};

// The box whose header starts at `at`, within `end`; none for a header that is cut
// off or a size that does not fit.
std::optional<Box> boxAt(FileBytes& bytes, std::int64_t at, std::int64_t end)
{
    if (end - at < 8)
        return std::nullopt;
    const std::string_view header = bytes.at(at, 16);
    if (header.size() < 8)
        return std::nullopt;
    Box box;
    box.start = at;
    box.headerSize = 8;
    std::memcpy(box.type, header.data() + 4, 4);
    const std::uint64_t size = bigEndian(header, 0, 4);
    if (size == 1) {
        if (header.size() < 16)
            return std::nullopt;
        const std::uint64_t large = bigEndian(header, 8, 8);
        box.headerSize = 16;
        if (large > std::uint64_t(end - at))
            return std::nullopt;
        box.size = static_cast<std::int64_t>(large);
    } else if (size == 0) {
        box.size = end - at;  // to the end of the file
    } else {
        if (size > std::uint64_t(end - at))
            return std::nullopt;
        box.size = static_cast<std::int64_t>(size);
    }
    if (box.size < box.headerSize)
        return std::nullopt;
    return box;
}

// The first box of a type among the boxes from `at` to `end`.
std::optional<Box> findBox(FileBytes& bytes, std::int64_t at, std::int64_t end, const char (&type)[5])
{
    for (int boxes = 0; boxes < maxBoxes; ++boxes) {
        const std::optional<Box> box = boxAt(bytes, at, end);
        if (!box)
            return std::nullopt;
        if (std::memcmp(box->type, type, 4) == 0)
            return box;
        at += box->size;
    }
    return std::nullopt;
}

}  // namespace

std::optional<ShotMoment> movieMomentOf(FileBytes& bytes)
{
    const std::int64_t end = bytes.size();
    const std::optional<Box> movie = findBox(bytes, 0, end, "moov");
    if (!movie)
        return std::nullopt;
    const std::optional<Box> header =
        findBox(bytes, movie->start + movie->headerSize, movie->start + movie->size, "mvhd");
    if (!header)
        return std::nullopt;
    const std::int64_t body = header->start + header->headerSize;
    const std::int64_t bodySize = header->size - header->headerSize;
    const std::string_view fields = bytes.at(body, 12);
    if (fields.size() < 4 || bodySize < 4)
        return std::nullopt;
    const int version = static_cast<unsigned char>(fields[0]);
    const std::size_t width = version == 1 ? 8 : 4;
    if (version > 1 || fields.size() < 4 + width || bodySize < std::int64_t(4 + width))
        return std::nullopt;
    const std::uint64_t created = bigEndian(fields, 4, width);
    if (created == 0 || created > std::uint64_t(INT64_MAX) - secondsBefore1970)
        return std::nullopt;
    return localMomentOf(static_cast<std::int64_t>(created) - secondsBefore1970);
}

}  // namespace vellicot
