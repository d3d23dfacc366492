#pragma once

#include "FileSystem.h"

#include <string>
#include <string_view>

namespace vellicot {

// How a copy ended: error is 0, or the errno of the step that failed; a failure
// while the source was opened or read says so, since a vanished or unreadable
// photo is the card's trouble and not the destination's.
struct CopyOutcome {
    int error = 0;
    bool atSource = false;

    bool ok() const { return error == 0; }
};

// Copies one file so that nothing can be lost: the bytes go to a temporary file in
// the destination folder (without a name where the file system allows, else
// under a short hidden name locked while it is written), by a reflink where the
// file system offers one, else an in-kernel copy, else plain reads and writes. It
// takes the source's modification time and permission bits and gets its name
// only once every byte is written and checked. On failure the temporary file is
// gone and a file already at the destination stays as it was. folderFd is the
// open destination folder; nothing is written anywhere else.
CopyOutcome copyFileSafely(FileSystem& files, const std::string& source, int folderFd, const std::string& name);

// Whether name is one of the temporary names of this program's copies.
bool isTemporaryName(std::string_view name);

// Removes from the folder the temporaries of copies that never finished (the
// program was killed): those that no running copy holds locked. Nothing else.
void removeStaleTemporaries(FileSystem& files, int folderFd);

}  // namespace vellicot
