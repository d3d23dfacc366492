#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vellicot {

// Whether two files of one folder belong to one photo: both photo or video kinds
// with the same name before the last dot, in any letter case (IMG_0001.CR3 with
// IMG_0001.JPG, MVI_0002.MP4 with MVI_0002.THM).
bool samePhoto(std::string_view a, std::string_view b);

// What the hint over a listed file adds when its photo is half copied: for a copied
// file, which files of its photo are not copied yet; for a new one, which are.
// Empty when the photo's files are all copied or all new. copied runs along names.
std::string halfCopiedNote(const std::vector<std::string>& names, const std::vector<bool>& copied, int row);

}  // namespace vellicot
