#pragma once

#include <string>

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

}  // namespace vellicot::test
