/*
 * Path text is joined, nested and cut on its characters alone, without resolving ".." or symlinks,
 * while the existence tests and folder queries ask the system. The queries report failure as false
 * or an empty string; only changeDirectory throws.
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

bool isSameOrInside(std::string_view folder, std::string_view path)
{
    if (folder == "/")
        return !path.empty() && path.front() == '/';
    if (path.substr(0, folder.size()) != folder)
        return false;
    // A folder must come without a final "/": "/usr/" against "/usr/bin" would find "b" at index 5
    // and answer false.
    return path.size() == folder.size() || path[folder.size()] == '/';
}

std::string parentFolder(std::string_view path)
{
    // "/a/b/" is first cut to "/a/b" and so gives "/a"; "/" keeps its one character.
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
    // readlink cuts a long result silently and adds no terminator, so a full buffer counts as
    // unknown.
    if (length <= 0 || static_cast<size_t>(length) >= sizeof buffer)
        return {};
    return parentFolder(std::string_view(buffer, static_cast<size_t>(length)));
}

std::string currentDirectory()
{
    char buffer[PATH_MAX];
    if (::getcwd(buffer, sizeof buffer) == nullptr)
        return {};
    return buffer;
}

void changeDirectory(const std::string& path)
{
    if (path.empty())
        throw InOutError::fromErrno(ENOENT, path);
    if (::chdir(path.c_str()) != 0)
        throw InOutError::fromErrno(errno, path);
}

}  // namespace vellicot
