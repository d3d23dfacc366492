#include "SavedSettings.h"

#include "IniFile.h"

namespace vellicot {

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
    settings.left = file.ReadInteger("Window", "Left", -1);
    settings.top = file.ReadInteger("Window", "Top", -1);
    return settings;
}

void writeSettings(IniFile& file, const SavedSettings& settings)
{
    file.WriteString("PATH", "SaveFolder", settings.saveFolder);
    file.WriteString("PATH", "LoadFolder", settings.loadFolder);
    file.WriteString("Settings", "FolderNameFormat", settings.folderNameFormat);
    file.WriteBool("Settings", "Preview", settings.preview);
    file.WriteBool("Settings", "Verify", settings.verify);
    file.WriteInteger("Window", "Left", settings.left);
    file.WriteInteger("Window", "Top", settings.top);
}

}  // namespace vellicot
