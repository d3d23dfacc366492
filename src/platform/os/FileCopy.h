#pragma once

#include <string>

namespace vellicot {

// Copies one file so that nothing can be lost: the bytes go to a temporary file
// beside the destination (without a name where the file system allows, else
// under a hidden one), by a reflink where the file system offers one, else an
// in-kernel copy, else plain reads and writes. It takes the source's modification
// time and permission bits and becomes the destination only once every byte is
// written. On failure the temporary file is gone and a file already at the
// destination stays as it was.
bool copyFileSafely(const std::string& source, const std::string& destination);

// Flushes everything written to the file system that holds path onto its medium.
bool syncFileSystemOf(const std::string& path);

}  // namespace vellicot
