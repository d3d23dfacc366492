/*
 * Searches a video's folder for a file with the same stem and the ending THM, both compared
 * without regard to letter case; a folder that cannot be listed counts as holding none.
 */
#include "VideoThumbnail.h"

#include "AsciiText.h"
#include "DirectoryListing.h"
#include "InOutError.h"
#include "Paths.h"

namespace vellicot {

std::string thumbnailBeside(const std::string& video)
{
    const std::string folder = parentFolder(video);
    // A one-character folder such as "/" is itself the separator.
    const std::string name = video.substr(folder.size() + (folder.size() > 1 ? 1 : 0));
    const std::string stem = name.substr(0, name.rfind('.'));
    try {
        for (const std::string& file : listFiles(folder, "*")) {
            const size_t dot = file.rfind('.');
            if (dot != std::string::npos && equalsFolded(file.substr(dot + 1), "THM") &&
                equalsFolded(file.substr(0, dot), stem))
                return joinPath(folder, file);
        }
    } catch (const InOutError&) {
    }
    return {};
}

}  // namespace vellicot
