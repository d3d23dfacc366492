/*
 * Chooses the folder a card or device opens at by walking the sub-folders of a DCIM folder from
 * the last back to the first and stopping at one that lists a file for the mask. Both public
 * functions share that walk and fall back step by step to DCIM and then to the folder they were
 * handed. They keep no state between calls.
 */
#include "CardFolder.h"

#include "CardNews.h"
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
        // A folder that cannot be listed counts as one without photos, so the walk goes on to the
        // one before it.
        return false;
    }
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
    std::string name = folder;
    // Trailing slashes go first, so that "/media/card/DCIM/" yields the name "DCIM" below instead
    // of an empty one.
    while (name.size() > 1 && name.back() == '/')
        name.pop_back();
    name.erase(0, name.rfind('/') + 1);
    const std::string dcim = isDcim(name) ? folder : dcimFolderIn(folder);
    if (dcim.empty())
        return folder;
    const std::string newest = newestWithPhotos(dcim, mask);
    return newest.empty() ? dcim : joinPath(dcim, newest);
}

std::string devicePhotoFolder(const std::string& folder, std::string_view mask)
{
    if (!dcimFolderIn(folder).empty())
        return cardPhotoFolder(folder, mask);
    const std::vector<std::string> dcims = storageDcimFolders(folder);
    std::string best, bestName;
    for (const std::string& dcim : dcims) {
        const std::string newest = newestWithPhotos(dcim, mask);
        if (!newest.empty() && (best.empty() || newest > bestName)) {
            best = joinPath(dcim, newest);
            bestName = newest;
        }
    }
    if (!best.empty())
        return best;
    return dcims.empty() ? folder : dcims.front();
}

}  // namespace vellicot
