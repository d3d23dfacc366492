#pragma once

#include <string>

namespace vellicot {

// The camera's thumbnail of a video: the JPEG beside it under the video's name with
// .THM (in any letter case); empty when there is none.
std::string thumbnailBeside(const std::string& video);

}  // namespace vellicot
