/*
 * Handles paths as text, asks the system about folders, and keeps the program's current folder
 * apart from the process's working folder. changeDirectory has enteredFolder resolve and check a
 * path, then stores the result through setCurrentDirectory, where currentDirectory finds it. The
 * stored folder is one static, filled from the process's working folder at its first use. That
 * first use has to come before the process moves to the root, an order leaveWorkingFolder keeps.
 */
#include "Paths.h"

#include "InOutError.h"

#include <cerrno>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace vellicot {

std::string withTrailingSeparator(std::string_view folder)
{
    std::string result(folder);
    if (result.empty() || result.back() != '/')
        result.push_back('/');
    return result;
}

std::string joinPath(std::string_view folder, std::string_view name)
{
    std::string result = withTrailingSeparator(folder);
    result.append(name);
    return result;
}

std::string absolutePath(std::string_view from, std::string_view path)
{
    return !path.empty() && path.front() == '/' ? std::string(path) : joinPath(from, path);
}

bool isSameOrInside(std::string_view folder, std::string_view path)
{
    // The root needs a case of its own: for "/usr" the test below would look for a "/" at index 1
    // and find "u".
    if (folder == "/")
        return !path.empty() && path.front() == '/';
    if (path.substr(0, folder.size()) != folder)
        return false;
    return path.size() == folder.size() || path[folder.size()] == '/';
}

std::string parentFolder(std::string_view path)
{
    // "/media/card/" is first cut to "/media/card" and so gives "/media"; a lone "/" is kept.
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    const auto slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return ".";
    if (slash == 0)
        return "/";
    return std::string(path.substr(0, slash));
}

bool isExistingFolder(const std::string& path)
{
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool isExistingFile(const std::string& path)
{
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

std::string executableFolder()
{
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    // readlink cuts a long path without an error, so a full buffer may hold only part of it and
    // counts as unknown.
    if (length <= 0 || static_cast<size_t>(length) >= sizeof buffer)
        return {};
    return parentFolder(std::string_view(buffer, static_cast<size_t>(length)));
}

namespace {

std::string& programFolder()
{
    static std::string folder = [] {
        char buffer[PATH_MAX];
        return ::getcwd(buffer, sizeof buffer) == nullptr ? std::string() : std::string(buffer);
    }();
    return folder;
}

}  // namespace

std::string currentDirectory()
{
    return programFolder();
}

void setCurrentDirectory(const std::string& folder)
{
    programFolder() = folder;
}

std::string enteredFolder(const std::string& from, const std::string& path)
{
    // Joined to from, an empty path would lead to from itself, so it is refused first.
    if (path.empty())
        throw InOutError::fromErrno(ENOENT, path);
    const std::string absolute = absolutePath(from, path);
    char resolved[PATH_MAX];
    if (::realpath(absolute.c_str(), resolved) == nullptr)
        throw InOutError::fromErrno(errno, path);
    struct stat info {};
    if (::stat(resolved, &info) != 0)
        throw InOutError::fromErrno(errno, path);
    if (!S_ISDIR(info.st_mode))
        throw InOutError::fromErrno(ENOTDIR, path);
    // Entering a folder takes the right to search it.
    if (::access(resolved, X_OK) != 0)
        throw InOutError::fromErrno(errno, path);
    return resolved;
}

void changeDirectory(const std::string& path)
{
    setCurrentDirectory(enteredFolder(currentDirectory(), path));
}

int leaveWorkingFolder()
{
    // Called for its effect: it stores the starting folder before chdir changes what getcwd tells.
    programFolder();
    return ::chdir("/") == 0 ? 0 : errno;
}

}  // namespace vellicot
