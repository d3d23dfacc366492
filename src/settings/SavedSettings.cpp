#include "SavedSettings.h"

#include "IniFile.h"

namespace vellicot {
namespace {

// Writes a text so that it reads back the same: quoted when the reader would take
// blanks or quotes off its ends. A text with a line break would break the file:
// the key keeps its old line.
void writeText(IniFile& file, std::string_view section, std::string_view key, const std::string& value)
{
    if (value.find_first_of("\r\n") != std::string::npos)
        return;
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    const bool quoted = value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                        value.back() == value.front();
    if (!value.empty() && (blank(value.front()) || blank(value.back()) || quoted))
        file.WriteString(section, key, '"' + value + '"');
    else
        file.WriteString(section, key, value);
}

// Whether the file holds the key now, even with an empty value.
bool holds(const IniFile& file, std::string_view section, std::string_view key)
{
    constexpr std::string_view missing = "\x01";
    return file.ReadString(section, key, missing) != missing;
}

}  // namespace

SavedSettings readSettings(const IniFile& file)
{
    SavedSettings settings;
    settings.loadFolder = file.ReadString("PATH", "LoadFolder", SavedSettings::defaultFolder);
    if (settings.loadFolder.empty())
        settings.loadFolder = SavedSettings::defaultFolder;
    settings.saveFolder = file.ReadString("PATH", "SaveFolder", SavedSettings::defaultFolder);
    settings.folderNameFormat =
        file.ReadString("Settings", "FolderNameFormat", SavedSettings::defaultFolderNameFormat);
    settings.preview = file.ReadBool("Settings", "Preview", true);
    settings.verify = file.ReadBool("Settings", "Verify", true);
    settings.newOnly = file.ReadBool("Settings", "NewOnly", true);
    settings.filterIndex = file.ReadInteger("Settings", "FilterIndex", 0);
    settings.byShootingDay = file.ReadBool("Settings", "ByShootingDay", false);
    settings.dayStartHour = file.ReadInteger("Settings", "DayStartHour", 0);
    settings.ascMhl = file.ReadBool("Settings", "AscMhl", false);
    settings.askToErase = file.ReadBool("Settings", "AskToErase", true);
    settings.ejectAfterRun = file.ReadBool("Settings", "EjectAfterRun", false);
    settings.backupFolder = file.ReadString("PATH", "BackupFolder", "");
    settings.backup = file.ReadBool("Settings", "Backup", false);
    if (settings.dayStartHour < 0 || settings.dayStartHour > 23)
        settings.dayStartHour = 0;
    settings.left = file.ReadInteger("Window", "Left", -1);
    settings.top = file.ReadInteger("Window", "Top", -1);
    return settings;
}

void writeSettings(IniFile& file, const SavedSettings& settings)
{
    // Two windows closing at once: the file gets all the keys of one, then of the other.
    const FileDescriptor lock = file.lockForWrites();
    writeText(file, "PATH", "SaveFolder", settings.saveFolder);
    writeText(file, "PATH", "LoadFolder", settings.loadFolder);
    writeText(file, "Settings", "FolderNameFormat", settings.folderNameFormat);
    file.WriteBool("Settings", "Preview", settings.preview);
    // The keys the window has no control for stay as the file holds them now: a
    // hand edit made while the window was open is kept. Missing, they are written.
    if (!holds(file, "Settings", "Verify"))
        file.WriteBool("Settings", "Verify", settings.verify);
    if (!holds(file, "Settings", "NewOnly"))
        file.WriteBool("Settings", "NewOnly", settings.newOnly);
    file.WriteInteger("Settings", "FilterIndex", settings.filterIndex);
    file.WriteBool("Settings", "ByShootingDay", settings.byShootingDay);
    if (!holds(file, "Settings", "DayStartHour"))
        file.WriteInteger("Settings", "DayStartHour", settings.dayStartHour);
    // A file that never had a backup stays as it was.
    if (!settings.backupFolder.empty() || holds(file, "PATH", "BackupFolder"))
        writeText(file, "PATH", "BackupFolder", settings.backupFolder);
    if (settings.backup || holds(file, "Settings", "Backup"))
        file.WriteBool("Settings", "Backup", settings.backup);
    file.WriteInteger("Window", "Left", settings.left);
    file.WriteInteger("Window", "Top", settings.top);
}

}  // namespace vellicot
