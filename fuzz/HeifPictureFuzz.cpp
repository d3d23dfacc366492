// Any bytes as a HEIF file: the reader gives a picture no larger than a preview may
// be, or none, and reads nothing outside the file.
#include "FileOfBytes.h"
#include "HeifPicture.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto picture = vellicot::heifPicture(fileOfBytes(data, size, "HEIC"), 75, 60);
    if (picture && (picture->width() > 16384 || picture->height() > 16384))
        std::abort();
    return 0;
}
