#pragma once

#include "AscMhl.h"
#include "CallResult.h"

namespace vellicot {

class FileSystem;

// Adds a run's manifest to the ASC MHL history of a folder (folderFd): makes its
// "ascmhl" folder, writes the manifest as the folder's next generation (never over
// another), then the chain anew, naming every manifest there by the C4 id of its
// bytes. Each file is written under a temporary name and gets its own once its
// bytes are on the disk; the folder's entries are flushed last. Returns the first
// call that failed, or success.
CallResult addMhlGeneration(FileSystem& files, int folderFd, MhlGeneration generation);

}  // namespace vellicot
