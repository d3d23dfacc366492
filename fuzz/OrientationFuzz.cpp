// Any bytes as a JPEG file's head: the orientation read is one of the eight, and
// each pixel of the upright picture lies inside the stored one.
#include "Orientation.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace vellicot;
    const int orientation = jpegOrientation(data, size);
    if (orientation < 1 || orientation > 8)
        std::abort();
    const int width = size > 0 ? 1 + data[0] % 7 : 1;
    const int height = size > 1 ? 1 + data[1] % 5 : 1;
    const int uprightWidth = swapsSides(orientation) ? height : width;
    const int uprightHeight = swapsSides(orientation) ? width : height;
    for (int y = 0; y < uprightHeight; ++y) {
        for (int x = 0; x < uprightWidth; ++x) {
            const StoredPixel at = storedPixel(orientation, x, y, width, height);
            if (at.x < 0 || at.y < 0 || at.x >= width || at.y >= height)
                std::abort();
        }
    }
    return 0;
}
