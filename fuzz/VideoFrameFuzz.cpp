// Any bytes as a video (an MP4): the reader gives a frame of about the box's size,
// or none.
#include "FileOfBytes.h"
#include "VideoFrame.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto frame = vellicot::videoFrame(fileOfBytes(data, size, "MP4"), 75, 60);
    if (frame && (frame->width() > 75 && frame->height() > 75))
        std::abort();
    return 0;
}
