#pragma once

#include <string>
#include <string_view>

namespace vellicot {

// Folder paths end in "/" only at the root; a name is joined with exactly one "/".
std::string withTrailingSeparator(std::string_view folder);
std::string joinPath(std::string_view folder, std::string_view name);

// Whether path is folder itself or lies below it, by whole components ("/usr"
// holds "/usr/bin", not "/usrlocal").
bool isSameOrInside(std::string_view folder, std::string_view path);

// The folder part of a path, without its final "/" (except for the root).
std::string parentFolder(std::string_view path);

bool isExistingFolder(const std::string& path);
bool isExistingFile(const std::string& path);

// The folder of the running program, its bytes as the system has them (a name need
// not be valid UTF-8); empty when unknown.
std::string executableFolder();

// The process's current directory as the system reports it; empty when unknown.
std::string currentDirectory();

// Makes path the process's current directory; throws InOutError on failure.
void changeDirectory(const std::string& path);

}  // namespace vellicot
