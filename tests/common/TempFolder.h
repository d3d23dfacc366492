#pragma once

#include <map>
#include <string>
#include <vector>

namespace vellicot::test {

// A fresh folder, under the system's temporary folder unless another parent is
// given, removed with its contents.
class TempFolder {
public:
    TempFolder();
    explicit TempFolder(const std::string& parent);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

    // Writes a file (creating its folders) and returns its full path.
    std::string write(const std::string& name, const std::string& content = {}) const;
    std::string makeFolder(const std::string& name) const;

private:
    std::string path_;
};

std::string readFile(const std::string& path);

// The files of a folder, hidden ones included, with their contents; empty when
// the folder does not exist.
std::map<std::string, std::string> contentsOf(const std::string& folder);

// The folders of a folder, each with the names of its files in order.
std::map<std::string, std::vector<std::string>> foldersIn(const std::string& folder);

// Bytes that stand for a photo: size bytes, different for each tag.
std::string photo(char tag, size_t size);

}  // namespace vellicot::test
