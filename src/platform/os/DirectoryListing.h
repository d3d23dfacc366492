#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vellicot {

// Orders names alphabetically with ASCII letters folded; names that differ only
// in case keep a fixed order by their bytes.
void sortWithoutCase(std::vector<std::string>& names);

// Plain files of folder whose names match mask, hidden names left out, sorted.
// Throws InOutError when the folder cannot be read.
std::vector<std::string> listFiles(const std::string& folder, std::string_view mask);

// Sub-folders of folder, hidden names left out, sorted; empty when unreadable.
std::vector<std::string> listSubfolders(const std::string& folder);

}  // namespace vellicot
