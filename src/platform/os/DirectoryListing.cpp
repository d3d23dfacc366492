/*
 * Both listings open the folder and pass listEntries a test for the entries they want; it drops
 * the dot names, collects the rest and sorts them. The test relies on kindOf, which uses the type
 * readdir gives and asks the file system only when that doesn't settle it.
 */
#include "DirectoryListing.h"

#include "AsciiText.h"
#include "FileMask.h"
#include "InOutError.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>

namespace vellicot {
namespace {

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

enum class EntryKind { File, Folder, Other };

EntryKind kindOf(DIR* dir, const dirent* entry)
{
    switch (entry->d_type) {
    case DT_REG:
        return EntryKind::File;
    case DT_DIR:
        return EntryKind::Folder;
    case DT_LNK:
    case DT_UNKNOWN: {
        // A link counts as what it points to; some file systems give no type.
        struct stat info {};
        // Flag 0 follows links. A link whose target is gone fails here and so appears in neither
        // listing.
        if (::fstatat(::dirfd(dir), entry->d_name, &info, 0) != 0)
            return EntryKind::Other;
        if (S_ISREG(info.st_mode))
            return EntryKind::File;
        return S_ISDIR(info.st_mode) ? EntryKind::Folder : EntryKind::Other;
    }
    default:
        return EntryKind::Other;
    }
}

template <typename Keep>
std::vector<std::string> listEntries(DIR* dir, Keep keep)
{
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
        // Also drops "." and "..", which would otherwise count as sub-folders.
        if (entry->d_name[0] == '.')
            continue;
        if (keep(dir, entry))
            names.emplace_back(entry->d_name);
    }
    sortWithoutCase(names);
    return names;
}

std::string foldedKey(const std::string& name)
{
    std::string key = name;
    for (char& c : key)
        c = foldAscii(c);
    return key;
}

}  // namespace

void sortWithoutCase(std::vector<std::string>& names)
{
    std::vector<std::pair<std::string, std::string>> keyed;
    keyed.reserve(names.size());
    // The move happens only inside emplace_back, after foldedKey has read the name.
    for (auto& name : names)
        keyed.emplace_back(foldedKey(name), std::move(name));
    // Pairs compare by folded key, then by original name: "b", "a", "A" become "A", "a", "b".
    std::sort(keyed.begin(), keyed.end());
    for (size_t i = 0; i < names.size(); ++i)
        names[i] = std::move(keyed[i].second);
}

std::vector<std::string> listFiles(const std::string& folder, std::string_view mask)
{
    DirHandle dir(::opendir(folder.c_str()));
    if (!dir)
        throw InOutError::fromErrno(errno, folder);
    return listEntries(dir.get(), [mask](DIR* d, const dirent* entry) {
        // The mask goes first, so links that don't match cost no fstatat.
        return matchesMask(entry->d_name, mask) && kindOf(d, entry) == EntryKind::File;
    });
}

std::vector<std::string> listSubfolders(const std::string& folder)
{
    DirHandle dir(::opendir(folder.c_str()));
    if (!dir)
        return {};
    return listEntries(dir.get(), [](DIR* d, const dirent* entry) {
        return kindOf(d, entry) == EntryKind::Folder;
    });
}

}  // namespace vellicot
