#pragma once

#include <string>

namespace vellicot {

// Copies one file so that nothing can be lost: the bytes go to a hidden temporary
// file beside the destination (a reflink where the file system offers one, else
// an in-kernel copy, else plain reads and writes), which takes the source's
// modification time and permission bits and replaces the destination only once
// every byte is written. On failure the temporary file is removed and a file
// already at the destination stays as it was.
bool copyFileSafely(const std::string& source, const std::string& destination);

// Flushes everything written to the file system that holds path onto its medium.
bool syncFileSystemOf(const std::string& path);

}  // namespace vellicot
