#pragma once

#include "PixelStore.h"

#include <memory>
#include <string>

namespace vellicot {

// The camera's thumbnail of a video: the JPEG beside it under the video's name with
// .THM (in any letter case); empty when there is none.
std::string thumbnailBeside(const std::string& video);

// A frame from a video's first seconds, about the box's size, through
// ffmpegthumbnailer, which reads the video's head and the packets of that frame;
// none where the video gives none.
std::shared_ptr<PixelStore> videoFrame(const std::string& video, int boxWidth, int boxHeight);

}  // namespace vellicot
