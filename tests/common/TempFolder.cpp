/*
 * Gives tests a folder of their own on disk and reads folders back as maps that can be compared
 * whole. TempFolder creates its folder in the constructor and deletes it in the destructor; the
 * free functions work on any path.
 */
#include "TempFolder.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vellicot::test {

TempFolder::TempFolder() : TempFolder(std::filesystem::temp_directory_path().string()) {}

TempFolder::TempFolder(const std::string& parent)
{
    std::filesystem::create_directories(parent);
    std::string pattern = (std::filesystem::path(parent) / "vellicot-test-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's, so the pattern must be a modifiable string.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    // Links in the parent's path are resolved, so path() matches paths that the tested code has
    // resolved too.
    path_ = std::filesystem::canonical(pattern).string();
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    // A test may have taken away write permission, without which the entries could not be removed.
    // Only the top folder is reset. The error_code forms keep the destructor from throwing.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::string TempFolder::write(const std::string& name, const std::string& content) const
{
    // The name has to be relative: joining an absolute one would drop path_.
    const std::filesystem::path file = std::filesystem::path(path_) / name;
    std::filesystem::create_directories(file.parent_path());
    // The stream is a temporary, so the file is closed before the path is returned. Existing
    // content is replaced.
    std::ofstream(file, std::ios::binary) << content;
    return file.string();
}

std::string TempFolder::makeFolder(const std::string& name) const
{
    const std::filesystem::path folder = std::filesystem::path(path_) / name;
    std::filesystem::create_directories(folder);
    return folder.string();
}

std::string readFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream content;
    // A file that cannot be opened gives an empty string, just like an empty file.
    content << file.rdbuf();
    return content.str();
}

std::map<std::string, std::string> contentsOf(const std::string& folder)
{
    std::map<std::string, std::string> files;
    std::error_code missing;
    // With the error code, a missing folder gives an iterator already at its end. Subfolders are
    // not filtered out and get a key too.
    for (const auto& entry : std::filesystem::directory_iterator(folder, missing))
        files[entry.path().filename().string()] = readFile(entry.path().string());
    return files;
}

std::map<std::string, std::vector<std::string>> foldersIn(const std::string& folder)
{
    std::map<std::string, std::vector<std::string>> folders;
    std::error_code missing;
    for (const auto& inner : std::filesystem::directory_iterator(folder, missing)) {
        auto& names = folders[inner.path().filename().string()];
        // A plain file among the folders yields no entries here, so it appears with an empty list,
        // like an empty folder.
        for (const auto& file : std::filesystem::directory_iterator(inner.path(), missing))
            names.push_back(file.path().filename().string());
        // The directory iterator gives names in no fixed order.
        std::sort(names.begin(), names.end());
    }
    return folders;
}

std::string photo(char tag, size_t size)
{
    std::string bytes(size, tag);
    // Every seventh byte follows its position instead of the tag: 7 at 0, 224 at 7, 185 at 14 (441
    // - 256). Two tags therefore differ only from a size of 2 on.
    for (size_t i = 0; i < size; i += 7)
        bytes[i] = static_cast<char>(i * 31 + 7);
    return bytes;
}

}  // namespace vellicot::test
