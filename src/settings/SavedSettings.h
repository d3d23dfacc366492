#pragma once

#include <string>

namespace vellicot {

class IniFile;

// What the program remembers between runs.
struct SavedSettings {
    static constexpr const char* defaultFolder = "./";
    static constexpr const char* defaultFolderNameFormat = "yyyymmdd-hhnnss";

    std::string loadFolder = defaultFolder;
    std::string saveFolder = defaultFolder;
    std::string folderNameFormat = defaultFolderNameFormat;
    bool preview = true;
    // Whether each copy is read back from the disk and compared before it is named.
    bool verify = true;
    // Whether the photos copied before are marked in the file list and only the new
    // ones are selected.
    bool newOnly = true;
    // The entry of the file-type box: 0 JPEG files, 1 all files, 2 photos and videos.
    int filterIndex = 0;
    // Whether a run puts its files into one folder per shooting day, and the hour
    // (0 to 23) at which a shooting day starts: 4 keeps a night's photos until
    // 04:00 with the evening before.
    bool byShootingDay = false;
    int dayStartHour = 0;
    // Whether each folder a run fills gets its ASC MHL history beside the photos:
    // a key set by hand, read and never written.
    bool ascMhl = false;
    // Whether a run that leaves the card's photos all copied asks to erase them: a
    // key set by hand for those who clear the card in the camera, read and never written.
    bool askToErase = true;
    // Whether the card is taken out after each run that completes: set by hand too.
    bool ejectAfterRun = false;
    // The folder that takes a second copy of each photo, and whether it does.
    std::string backupFolder;
    bool backup = false;
    int left = -1;
    int top = -1;

    // Whether loadFolder is a real path rather than the default "./".
    bool hasSavedSourceFolder() const { return loadFolder.front() != '.'; }
};

// Reads key by key: LoadFolder, SaveFolder, FolderNameFormat, Preview, Verify, NewOnly, FilterIndex,
// ByShootingDay, DayStartHour, AscMhl, AskToErase, EjectAfterRun, BackupFolder, Backup, Left, Top (an hour out of 0 to 23
// counts as 0).
// An empty LoadFolder counts as the default.
SavedSettings readSettings(const IniFile& file);

// Writes key by key: SaveFolder, LoadFolder, FolderNameFormat, Preview, Verify, NewOnly, FilterIndex,
// ByShootingDay, DayStartHour, BackupFolder and Backup (where the file holds them or they are
// not the defaults), Left, Top;
// a failed write throws and leaves the later keys unwritten.
void writeSettings(IniFile& file, const SavedSettings& settings);

}  // namespace vellicot
