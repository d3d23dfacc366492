#pragma once

#include <string>
#include <string_view>

namespace vellicot {

// Folder paths end in "/" only at the root; a name is joined with exactly one "/".
std::string withTrailingSeparator(std::string_view folder);
std::string joinPath(std::string_view folder, std::string_view name);

// A path as it is when absolute, else joined to the folder `from`.
std::string absolutePath(std::string_view from, std::string_view path);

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

// The folder relative names start from. It is the program's own, not the process's
// working folder: a card that holds some process's working folder cannot be
// unmounted. It starts as the folder the program was started in.
std::string currentDirectory();
// Makes a folder that enteredFolder gave the current one (on the window's thread).
void setCurrentDirectory(const std::string& folder);
// The folder that entering path from the folder `from` leads to, as the system
// reports it once entered: symlinks followed. Throws InOutError with the system's
// errno when it is no folder or cannot be entered. It asks the file system, so a
// stalled device holds it up: the window calls it from a thread of its own.
std::string enteredFolder(const std::string& from, const std::string& path);
// Enters path from the current directory; throws InOutError on failure.
void changeDirectory(const std::string& path);
// Moves the process's working folder to the root, where it holds no volume busy;
// the current directory stays the folder the program was started in. Returns the
// system's errno, 0 when it moved.
int leaveWorkingFolder();

}  // namespace vellicot
