#pragma once

#include "PixelStore.h"

#include <memory>
#include <string>

namespace vellicot {

// A frame from a video's first seconds (its key frame at or before a second in, or
// its first), its longer side the box's, through libavformat and libavcodec, which
// read the video's head and that frame's packets; none where the video gives none,
// or claims more pixels than a preview may have.
std::shared_ptr<PixelStore> videoFrame(const std::string& video, int boxWidth, int boxHeight);

}  // namespace vellicot
