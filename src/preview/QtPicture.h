#pragma once

#include "PixelStore.h"

#include <memory>
#include <string>

namespace vellicot {

// The picture of a PNG or TIFF file through Qt's image readers, upright by its own
// orientation where the kind keeps one (TIFF); none where the file gives none, or
// claims more pixels than a preview may have.
std::shared_ptr<PixelStore> qtPicture(const std::string& path);

}  // namespace vellicot
