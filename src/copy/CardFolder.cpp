/*
 * Descends from a card's root towards the folder to open, falling back one level when a search
 * finds nothing.
 */
#include "CardFolder.h"

#include "AsciiText.h"
#include "DirectoryListing.h"
#include "InOutError.h"
#include "Paths.h"

#include <algorithm>

namespace vellicot {
namespace {

bool listsAFile(const std::string& folder, std::string_view mask)
{
    try {
        return !listFiles(folder, mask).empty();
    } catch (const InOutError&) {
        // A folder that cannot be listed counts as empty, so the search goes on to the one before
        // it.
        return false;
    }
}

}  // namespace

std::string cardPhotoFolder(const std::string& folder, std::string_view mask)
{
    // FAT cards show DCIM in whatever case the mount options make of it.
    const std::vector<std::string> top = listSubfolders(folder);
    const auto dcim = std::find_if(top.begin(), top.end(), [](const std::string& name) {
        // The length test keeps a longer name such as DCIM2 from matching by its prefix.
        return name.size() == 4 && startsWithFolded(name, 0, "DCIM");
    });
    if (dcim == top.end())
        return folder;
    const std::string photos = joinPath(folder, *dcim);
    const std::vector<std::string> numbered = listSubfolders(photos);
    // Searched from the back: with 100A, 101A and an empty 102A, 101A is returned.
    const auto newest = std::find_if(numbered.rbegin(), numbered.rend(), [&](const std::string& name) {
        return listsAFile(joinPath(photos, name), mask);
    });
    return newest == numbered.rend() ? photos : joinPath(photos, *newest);
}

}  // namespace vellicot
