// Any bytes a user can click: load the headers, then decode as the first paint
// does. Errors are expected; crashes, hangs, leaks and stray writes are not.
#include "JpegPicture.h"

#include <cstdint>
#include <exception>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        auto picture = vellicot::JpegPicture::fromBytes(std::vector<unsigned char>(data, data + size));
        // Pictures of any size decode alike; huge ones only cost the fuzzer time.
        if (static_cast<long>(picture->width()) * picture->height() > 4'000'000)
            return 0;
        picture->decode(size % 2 == 0);
        picture->decode(false);
    } catch (const std::exception&) {
    }
    return 0;
}
