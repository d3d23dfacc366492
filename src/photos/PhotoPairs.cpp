/*
 * Finds the files that share a photo by comparing what photoStem leaves of their names, and from
 * that words the note on a half-copied photo.
 */
#include "PhotoPairs.h"

#include "AsciiText.h"
#include "PhotoKinds.h"
#include "Wording.h"

namespace vellicot {
std::string_view photoStem(std::string_view name)
{
    // A name without a dot stays whole, as rfind's npos makes substr run to the end.
    const std::string_view stem = name.substr(0, name.rfind('.'));
    // A sidecar may keep its photo's extension: IMG_0001.CR3.xmp.
    if (isPhotoCompanion(name) && isPhotoOrVideo(stem))
        return stem.substr(0, stem.rfind('.'));
    return stem;
}

bool samePhoto(std::string_view a, std::string_view b)
{
    // A file does not count as its own partner.
    if (a == b || !isPhotoOrVideo(a) || !isPhotoOrVideo(b))
        return false;
    return equalsFolded(photoStem(a), photoStem(b));
}

std::string halfCopiedNote(const std::vector<std::string>& names, const std::vector<bool>& copied, int row)
{
    // A negative row turns into a huge index here and fails the bounds check below.
    const auto index = static_cast<size_t>(row);
    if (index >= names.size() || index >= copied.size())
        return {};
    std::string others;
    for (size_t i = 0; i < names.size() && i < copied.size(); ++i) {
        if (copied[i] != copied[index] && samePhoto(names[i], names[index]))
            others += (others.empty() ? "" : translate("PhotoPairs", "、")) + names[i];
    }
    if (others.empty())
        return {};
    return filled(copied[index] ? translate("PhotoPairs", "同じ写真の %1 はまだコピーしていません")
                                : translate("PhotoPairs", "同じ写真の %1 はコピー済みです"),
                  {others});
}

}  // namespace vellicot
