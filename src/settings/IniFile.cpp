#include "IniFile.h"

#include "AsciiText.h"
#include "IniInteger.h"
#include "Wording.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vellicot {
namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
constexpr size_t none = static_cast<size_t>(-1);

// The file's lines, each with the line end it had: CR LF, LF or CR alone (old
// Macs, some Windows tools), as the private-profile functions take them; the
// last line may have none.
struct Lines {
    std::vector<std::string> lines;
    std::vector<std::string> ends;
    // The file is there but could not be read: it must not be replaced.
    bool unreadable = false;

    // The file's own line end, for lines it gets.
    std::string end() const { return ends.empty() || ends.front().empty() ? "\n" : ends.front(); }
    void insert(size_t at, std::string line)
    {
        if (at > 0 && ends[at - 1].empty())
            ends[at - 1] = end();
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
        ends.insert(ends.begin() + static_cast<std::ptrdiff_t>(at), end());
    }
};

// Whether a file at the path is one no settings can be read from or written to: a
// FIFO (whose reading waits for a writer for ever), a folder, a device, or a link
// that leads nowhere (dangling, or a loop).
bool unusableFile(const std::string& path)
{
    struct stat link {}, info {};
    if (::lstat(path.c_str(), &link) != 0)
        return false;
    return ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode);
}

Lines readLines(const std::string& path)
{
    Lines result;
    if (unusableFile(path)) {
        result.unreadable = true;
        return result;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        struct stat info {};
        result.unreadable = ::stat(path.c_str(), &info) == 0;
        return result;
    }
    std::stringstream buffer;
    buffer << file.rdbuf();
    const std::string content = buffer.str();
    size_t start = 0;
    while (start < content.size()) {
        const size_t end = content.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            result.lines.push_back(content.substr(start));
            result.ends.emplace_back();
            break;
        }
        const size_t endLength = content.compare(end, 2, "\r\n") == 0 ? 2 : 1;
        result.lines.push_back(content.substr(start, end - start));
        result.ends.push_back(content.substr(end, endLength));
        start = end + endLength;
    }
    return result;
}

std::string_view trim(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string_view contentOf(const std::vector<std::string>& lines, size_t index)
{
    std::string_view line = lines[index];
    if (index == 0 && line.substr(0, byteOrderMark.size()) == byteOrderMark)
        line.remove_prefix(byteOrderMark.size());
    return trim(line);
}

// Where a key stands: its section's header, its own line, and the last
// non-blank line of the section, after which a new key goes.
struct Location {
    size_t section = none;
    size_t key = none;
    size_t lastInSection = none;
    std::string_view rawValue;
};

Location locate(const std::vector<std::string>& lines, std::string_view section, std::string_view key)
{
    Location found;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = contentOf(lines, i);
        if (!line.empty() && line.front() == '[') {
            if (found.section != none)
                break;
            const size_t close = line.find(']');
            if (equalsFolded(trim(line.substr(1, close == std::string_view::npos ? line.npos : close - 1)), section))
                found.section = found.lastInSection = i;
            continue;
        }
        if (found.section == none || line.empty())
            continue;
        found.lastInSection = i;
        const size_t equals = line.find('=');
        if (found.key == none && equals != std::string_view::npos && equalsFolded(trim(line.substr(0, equals)), key)) {
            found.key = i;
            found.rawValue = trim(line.substr(equals + 1));
        }
    }
    return found;
}

std::string cleanValue(std::string_view value)
{
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    if (value.size() > IniFile::maxValueBytes) {
        size_t cut = IniFile::maxValueBytes;
        // Never keep part of a UTF-8 character.
        while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80)
            --cut;
        value = value.substr(0, cut);
    }
    return std::string(value);
}

[[noreturn]] void failWrite(const std::string& path)
{
    throw std::runtime_error(filled(translate("IniFile", "%1 に書き込めません"), {path}));
}

// The file a write goes to: the target of a symbolic link, so that the link stays.
std::string writtenFile(const std::string& path)
{
    std::error_code error;
    if (!std::filesystem::is_symlink(path, error))
        return path;
    const std::filesystem::path target = std::filesystem::canonical(path, error);
    return error ? path : target.string();
}

// Gives the new file the mode, owner and group of the one it replaces.
bool takeOver(int fd, const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return ::fchmod(fd, 0666 & ~mask) == 0;
    }
    if (::fchown(fd, info.st_uid, info.st_gid) != 0) {
        struct stat made {};
        if (::fstat(fd, &made) != 0 || made.st_uid != info.st_uid || made.st_gid != info.st_gid)
            return false;
    }
    return ::fchmod(fd, info.st_mode & 07777) == 0;
}

bool writeAll(int fd, const std::string& content)
{
    size_t done = 0;
    while (done < content.size()) {
        const ssize_t written = ::write(fd, content.data() + done, content.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += static_cast<size_t>(written);
    }
    return true;
}

// Writes the new content beside the file and renames it over, so that a crash
// leaves either the old file or the new one, never half of one.
void replaceFile(const std::string& path, const std::string& content, const std::string& shownPath)
{
    const std::filesystem::path target(path);
    std::error_code ignored;
    std::filesystem::create_directories(target.parent_path(), ignored);
    std::string temporary = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        failWrite(shownPath);
    const bool written = takeOver(fd, path) && writeAll(fd, content) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        failWrite(shownPath);
    }
}

}  // namespace

bool IniFile::unusable() const
{
    return unusableFile(path_);
}

std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view fallback) const
{
    const Lines file = readLines(path_);
    const Location found = locate(file.lines, section, key);
    return found.key == none ? std::string(fallback) : cleanValue(found.rawValue);
}

int IniFile::ReadInteger(std::string_view section, std::string_view key, int fallback) const
{
    return parseIniInteger(ReadString(section, key, ""), fallback);
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool fallback) const
{
    return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    const std::string target = writtenFile(path_);
    Lines file = readLines(target);
    // A file that exists but cannot be read, or is read-only (for this user, or for
    // everyone, root too), is never replaced.
    struct stat info {};
    const bool exists = ::stat(target.c_str(), &info) == 0;
    if (file.unreadable || (exists && (::access(target.c_str(), W_OK) != 0 || (info.st_mode & 0222) == 0)))
        failWrite(path_);
    std::string line = std::string(key) + "=" + std::string(value);

    const Location found = locate(file.lines, section, key);
    if (found.key != none) {
        file.lines[found.key] = line;
        if (file.ends[found.key].empty())
            file.ends[found.key] = file.end();
    } else if (found.section != none) {
        file.insert(found.lastInSection + 1, line);
    } else {
        file.insert(file.lines.size(), "[" + std::string(section) + "]");
        file.insert(file.lines.size(), line);
    }

    std::string content;
    for (size_t i = 0; i < file.lines.size(); ++i)
        content += file.lines[i] + file.ends[i];
    replaceFile(target, content, path_);
}

FileDescriptor IniFile::lockForWrites() const
{
    const std::filesystem::path folder = std::filesystem::path(writtenFile(path_)).parent_path();
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    FileDescriptor held(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    while (held.valid() && ::flock(held.get(), LOCK_EX) != 0 && errno == EINTR) {
    }
    return held;
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int value)
{
    WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value)
{
    WriteString(section, key, value ? "1" : "0");
}

}  // namespace vellicot
