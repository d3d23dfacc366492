// Any bytes as a photo, a RAW file and a video of the card: the moment reader
// reads nothing outside them, and a moment it gives is one a clock can show.
#include "ShotMoment.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace vellicot;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const char* name : {"IMG_0001.JPG", "IMG_0001.CR3", "IMG_0001.NEF", "MVI_0001.MP4"}) {
        BytesInMemory file(bytes);
        const std::optional<ShotMoment> moment = shotMomentOf(name, file);
        if (moment && (moment->year < 1970 || moment->year > 2099 || moment->month < 1 || moment->month > 12 ||
                       moment->day < 1 || moment->day > 31 || moment->hour > 23 || moment->minute > 59 ||
                       moment->second > 59))
            std::abort();
    }
    return 0;
}
