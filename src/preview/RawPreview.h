#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vellicot {

// The picture a RAW file shows: the largest JPEG preview it holds (a TIFF-based
// file's, a CR3's PRVW box), and the orientation of the RAW file's own Exif.
struct RawPreview {
    std::vector<unsigned char> jpeg;
    int orientation = 1;
};

// The RAW file's preview, through libexiv2's preview manager, which reads the file's
// metadata and the preview's bytes as it asks for them (with no read ahead), not its
// image data; none where it holds none, or cannot be read.
std::optional<RawPreview> rawPreviewOf(const std::string& path);

}  // namespace vellicot
