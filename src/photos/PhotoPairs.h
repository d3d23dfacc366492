#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vellicot {

// A photo's name before its extension, which all its files share; a sidecar's
// also before the photo's extension it may keep (IMG_0001.CR3.xmp).
std::string_view photoStem(std::string_view name);

// Whether two files of one folder belong to one photo: both photo or video kinds
// with the same stem (photoStem), in any letter case (IMG_0001.CR3 with
// IMG_0001.JPG, MVI_0002.MP4 with MVI_0002.THM, IMG_0001.CR3.xmp with both).
bool samePhoto(std::string_view a, std::string_view b);

// What the hint over a listed file adds when its photo is half copied: for a copied
// file, which files of its photo are not copied yet; for a new one, which are.
// Empty when the photo's files are all copied or all new. copied runs along names.
std::string halfCopiedNote(const std::vector<std::string>& names, const std::vector<bool>& copied, int row);

}  // namespace vellicot
