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
        return false;
    }
}

// The DCIM folder among a folder's sub-folders, or empty; FAT cards show it in
// whatever case the mount options make of it.
std::string dcimIn(const std::string& folder)
{
    const std::vector<std::string> top = listSubfolders(folder);
    const auto dcim = std::find_if(top.begin(), top.end(), [](const std::string& name) {
        return name.size() == 4 && startsWithFolded(name, 0, "DCIM");
    });
    return dcim == top.end() ? std::string() : joinPath(folder, *dcim);
}

// The last camera folder of a DCIM folder in name order that holds a file the mask
// lists, or empty.
std::string newestWithPhotos(const std::string& dcim, std::string_view mask)
{
    const std::vector<std::string> numbered = listSubfolders(dcim);
    const auto newest = std::find_if(numbered.rbegin(), numbered.rend(), [&](const std::string& name) {
        return listsAFile(joinPath(dcim, name), mask);
    });
    return newest == numbered.rend() ? std::string() : *newest;
}

}  // namespace

std::string cardPhotoFolder(const std::string& folder, std::string_view mask)
{
    const std::string dcim = dcimIn(folder);
    if (dcim.empty())
        return folder;
    const std::string newest = newestWithPhotos(dcim, mask);
    return newest.empty() ? dcim : joinPath(dcim, newest);
}

std::string devicePhotoFolder(const std::string& folder, std::string_view mask)
{
    if (!dcimIn(folder).empty())
        return cardPhotoFolder(folder, mask);
    std::string firstDcim, best, bestName;
    for (const std::string& storage : listSubfolders(folder)) {
        const std::string dcim = dcimIn(joinPath(folder, storage));
        if (dcim.empty())
            continue;
        if (firstDcim.empty())
            firstDcim = dcim;
        const std::string newest = newestWithPhotos(dcim, mask);
        if (!newest.empty() && (best.empty() || newest > bestName)) {
            best = joinPath(dcim, newest);
            bestName = newest;
        }
    }
    if (!best.empty())
        return best;
    return firstDcim.empty() ? folder : firstDcim;
}

}  // namespace vellicot
