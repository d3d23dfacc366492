#pragma once

#include "PixelStore.h"

#include <memory>
#include <string>

namespace vellicot {

// The picture of a HEIF file (HEIC, HEIF, HIF, and AVIF where the library decodes
// it) through libheif, upright by the file's own transformations: the image's own
// thumbnail when it covers the box's device pixels, else the primary image. None
// where the file gives none, or claims more pixels than a preview may have.
std::shared_ptr<PixelStore> heifPicture(const std::string& path, int boxWidth, int boxHeight);

}  // namespace vellicot
