#pragma once

#include "FileDescriptor.h"

#include <string>
#include <string_view>

namespace vellicot {

// An INI file read and written key by key, each call going to the file. Section
// and key names match without regard to case; the first of duplicate sections or
// keys counts. Writing replaces only the key's line (or adds it), keeping every
// other line of the file byte for byte, and replaces the file atomically.
class IniFile {
public:
    static constexpr size_t maxValueBytes = 2047;

    explicit IniFile(std::string path) : path_(std::move(path)) {}

    const std::string& fileName() const { return path_; }
    // Whether a file is there that is none to read or write (a FIFO, a folder, a
    // link that leads nowhere): it is never opened, reads give the fallbacks and
    // writes fail.
    bool unusable() const;

    // The stored value (surrounding blanks and one pair of quotes removed, at
    // most 2047 bytes), or fallback when the key or the file is missing.
    std::string ReadString(std::string_view section, std::string_view key, std::string_view fallback) const;
    int ReadInteger(std::string_view section, std::string_view key, int fallback) const;
    bool ReadBool(std::string_view section, std::string_view key, bool fallback) const;

    // Throws std::runtime_error "<path> に書き込めません" when the file cannot be written.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, int value);
    void WriteBool(std::string_view section, std::string_view key, bool value);

    // Locks the file's folder for a series of writes until the result is let go:
    // another program's series waits, so the file never holds a mix of two series.
    // Unlocked (and the writes go ahead) where the folder cannot be locked.
    [[nodiscard]] FileDescriptor lockForWrites() const;

private:
    std::string path_;
};

}  // namespace vellicot
