/*
 * Sorts file names into kinds by comparing the text after the last dot with lists of extensions.
 * The full list, from which the mask is joined, takes in the RAW kinds and the companions, so
 * isPhotoOrVideo is true for a sidecar or voice memo as well; a caller who wants those left out
 * has to ask isPhotoCompanion too. The short lists repeat entries of the full one, so an extension
 * added to one of them belongs in the full list too.
 */
#include "PhotoKinds.h"

#include "AsciiText.h"
#include "FileMask.h"

#include <algorithm>

namespace vellicot {

namespace {

const std::vector<std::string_view> rawExtensions = {
    "dng", "cr2", "cr3", "crw", "nef", "nrw", "arw", "srf", "sr2", "raf", "orf", "rw2", "rwl", "pef", "srw",
    "x3f", "3fr", "iiq", "erf", "mef", "mos", "kdc", "dcr", "mrw",
};

}  // namespace

const std::vector<std::string_view>& photoAndVideoExtensions()
{
    static const std::vector<std::string_view> extensions = [] {
        // JPEG, HEIF, the other still pictures
        std::vector<std::string_view> all = {"jpg", "jpeg", "jpe", "heic", "heif", "hif", "avif", "png", "tif", "tiff"};
        // RAW extensions have one source, shared with isRaw, so one added there reaches the full
        // list and the mask as well.
        all.insert(all.end(), rawExtensions.begin(), rawExtensions.end());
        // videos, then what belongs to a photo
        all.insert(all.end(), {"mp4", "mov", "m4v", "mts", "m2ts", "avi", "3gp", "mxf", "xmp", "thm", "wav"});
        return all;
    }();
    return extensions;
}

const std::string& photoAndVideoMask()
{
    static const std::string mask = [] {
        std::string joined;
        // The first extension gives "*.jpg", the next adds ";*.jpeg" and so on, so no separator
        // leads or trails.
        for (const std::string_view extension : photoAndVideoExtensions())
            joined += (joined.empty() ? "*." : ";*.") + std::string(extension);
        return joined;
    }();
    return mask;
}

namespace {

bool hasExtensionAmong(std::string_view name, const std::vector<std::string_view>& known)
{
    // The last dot decides: IMG_0001.CR3.xmp is an xmp, and a name without a dot is of no kind.
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos)
        return false;
    const std::string_view extension = name.substr(dot + 1);
    return std::any_of(known.begin(), known.end(),
                       [extension](std::string_view kind) { return equalsFolded(kind, extension); });
}

}  // namespace

bool isPhotoOrVideo(std::string_view name)
{
    return hasExtensionAmong(name, photoAndVideoExtensions());
}

bool isVideo(std::string_view name)
{
    static const std::vector<std::string_view> videos = {"mp4", "mov", "m4v", "mts", "m2ts", "avi", "3gp", "mxf"};
    return hasExtensionAmong(name, videos);
}

bool isPhotoCompanion(std::string_view name)
{
    static const std::vector<std::string_view> companions = {"xmp", "thm", "wav"};
    return hasExtensionAmong(name, companions);
}

bool isHeif(std::string_view name)
{
    static const std::vector<std::string_view> heifs = {"heic", "heif", "hif", "avif"};
    return hasExtensionAmong(name, heifs);
}

bool isCameraThumbnail(std::string_view name)
{
    static const std::vector<std::string_view> thumbnails = {"thm"};
    return hasExtensionAmong(name, thumbnails);
}

bool isPngOrTiff(std::string_view name)
{
    static const std::vector<std::string_view> kinds = {"png", "tif", "tiff"};
    return hasExtensionAmong(name, kinds);
}

bool isRaw(std::string_view name)
{
    return hasExtensionAmong(name, rawExtensions);
}

bool isJpeg(std::string_view name)
{
    static const std::vector<std::string_view> jpegs = {"jpg", "jpeg", "jpe"};
    return hasExtensionAmong(name, jpegs);
}

// With the mask "*.jpg", IMG_1.CR3 counts while jpegs is false and IMG_1.jpeg while it is true;
// companions count with the former.
int hiddenPhotoCount(const std::vector<std::string>& names, std::string_view mask, bool jpegs)
{
    return static_cast<int>(std::count_if(names.begin(), names.end(), [mask, jpegs](const std::string& name) {
        return isPhotoOrVideo(name) && isJpeg(name) == jpegs && !matchesMask(name, mask);
    }));
}

}  // namespace vellicot
