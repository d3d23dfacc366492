/*
 * Tests three things with GoogleTest: how SavedSettings goes into an ini file and comes back,
 * which folder that file and the record of copies belong in, and how setting texts are decoded and
 * encoded. The settings tests work in a temporary folder, pass a file through readSettings or
 * writeSettings, and compare the fields or the file's own text. Renames made by the linked code
 * run through the wrapper here, which adds to one list that outlives a single test, so the test
 * that reads the list empties it first.
 */
#include "IniFile.h"
#include "Paths.h"
#include "SavedSettings.h"
#include "SettingText.h"
#include "SettingsLocation.h"
#include "TempFolder.h"
#include "TmpfsMount.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/file.h>
#include <thread>
#include <unistd.h>
#include <vector>

// This test program is linked with rename wrapped (--wrap=rename): at each rename
// that replaces a settings file, it notes whether another writer could take the
// lock of the file's folder at that moment.
namespace {
std::vector<bool> lockFreeAtRename;
}

// The linker sends calls of rename to __wrap_rename and calls of __real_rename to the C library's
// own function. Both need C linkage, since the linker matches the plain, unmangled names.
extern "C" int __real_rename(const char* from, const char* to);
extern "C" int __wrap_rename(const char* from, const char* to)
{
    const std::string target(to);
    const std::string folder = target.substr(0, target.rfind('/'));
    // A flock lock belongs to the open file description, so this separate open competes with the
    // writer's lock although both are in one process.
    const int other = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // LOCK_NB makes the probe fail at once instead of waiting: a writer that holds the lock is the
    // caller here, so waiting would never end.
    lockFreeAtRename.push_back(other >= 0 && ::flock(other, LOCK_EX | LOCK_NB) == 0);
    if (other >= 0)
        ::close(other);
    return __real_rename(from, to);
}

namespace vellicot {
namespace {

// Compares the whole file, so order, defaults and absent keys are fixed at once. FolderNameFormat,
// Preview, Verify and NewOnly are not set here and come out with their defaults, while no backup
// key may appear.
TEST(SavedSettings, AFreshFileHasItsSectionsAndKeysInOrder)
{
    const test::TempFolder temp;
    IniFile file(temp / "vellicot.ini");
    SavedSettings settings;
    settings.saveFolder = "/home/user/写真";
    settings.loadFolder = "/media/user/CARD/DCIM";
    settings.left = 224;
    settings.top = 128;
    settings.filterIndex = 2;
    settings.byShootingDay = true;
    settings.dayStartHour = 4;
    writeSettings(file, settings);
    EXPECT_EQ(test::readFile(file.fileName()),
              "[PATH]\n"
              "SaveFolder=/home/user/写真\n"
              "LoadFolder=/media/user/CARD/DCIM\n"
              "[Settings]\n"
              "FolderNameFormat=yyyymmdd-hhnnss\n"
              "Preview=1\n"
              "Verify=1\n"
              "NewOnly=1\n"
              "FilterIndex=2\n"
              "ByShootingDay=1\n"
              "DayStartHour=4\n"
              "[Window]\n"
              "Left=224\n"
              "Top=128\n");
}

struct ReadCase {
    const char* file;
    SavedSettings expected;
};

// The optional arguments have the values that a file without those keys reads as. The save folder
// is no argument, as no case of the table sets it.
SavedSettings with(std::string load, std::string format, bool preview, int left, int top, bool verify = true,
                   bool newOnly = true, int filterIndex = 0)
{
    SavedSettings settings;
    settings.filterIndex = filterIndex;
    settings.newOnly = newOnly;
    settings.loadFolder = std::move(load);
    settings.folderNameFormat = std::move(format);
    settings.preview = preview;
    settings.verify = verify;
    settings.left = left;
    settings.top = top;
    return settings;
}

// The keys the window has no control for keep the file's values at a write (a hand
// edit made while the window was open); missing, they are written with the window's.
TEST(SavedSettings, KeysWithoutAControlKeepTheFilesValues)
{
    // An empty value counts as present: "DayStartHour=" stays empty and does not become the
    // window's 0.
    const struct {
        const char* file;
        const char* kept;
    } cases[] = {
        {"[Settings]\nDayStartHour=5\nVerify=0\nNewOnly=0\n", "DayStartHour=5 Verify=0 NewOnly=0"},
        {"[Settings]\nDayStartHour=\n", "DayStartHour= Verify=1 NewOnly=1"},
        {"", "DayStartHour=0 Verify=1 NewOnly=1"},
    };
    for (const auto& c : cases) {
        const test::TempFolder temp;
        IniFile file(temp.write("vellicot.ini", c.file));
        SavedSettings settings;  // the window's: DayStartHour 0, Verify and NewOnly on
        writeSettings(file, settings);
        const std::string written = test::readFile(file.fileName());
        std::string kept;
        for (const char* key : {"DayStartHour=", "Verify=", "NewOnly="}) {
            const size_t at = written.find(std::string("\n") + key);
            // The test must stop here when a key is missing: npos + 1 wraps to 0, and the first
            // line of the file would be taken instead.
            ASSERT_NE(at, std::string::npos) << key << " in " << written;
            // Here at is the newline before the key. With that newline at 10 and the next at 19,
            // the length is 19 - 10 - 1 = 8, which is "Verify=0".
            kept += (kept.empty() ? "" : " ") + written.substr(at + 1, written.find('\n', at + 1) - at - 1);
        }
        EXPECT_EQ(kept, c.kept) << c.file;
    }
}

TEST(SavedSettings, ReadsWithDefaults)
{
    // An empty LoadFolder reads as "./", but an empty FolderNameFormat stays empty. Numbers may be
    // hexadecimal, 0x20 giving 32, and text that is no number gives the default, so Top=abc reads
    // as -1. Verify=7 and Preview=2 read as on.
    const ReadCase cases[] = {
        {"", with("./", "yyyymmdd-hhnnss", true, -1, -1)},
        {"[PATH]\nLoadFolder=\n[Settings]\nFolderNameFormat=\nPreview=0\nVerify=0\n", with("./", "", false, -1, -1, false)},
        {"[Settings]\nVerify=7\n", with("./", "yyyymmdd-hhnnss", true, -1, -1, true)},
        {"[Settings]\nNewOnly=0\n", with("./", "yyyymmdd-hhnnss", true, -1, -1, true, false)},
        {"[Settings]\nFilterIndex=2\n", with("./", "yyyymmdd-hhnnss", true, -1, -1, true, true, 2)},
        {"[Settings]\nFilterIndex=photos\n", with("./", "yyyymmdd-hhnnss", true, -1, -1)},
        {"[Settings]\nPreview=2\n[Window]\nLeft=0x20\nTop=abc\n", with("./", "yyyymmdd-hhnnss", true, 32, -1)},
        {"[PATH]\nLoadFolder=/media/card\n[Window]\nLeft=-1\nTop=200\n",
         with("/media/card", "yyyymmdd-hhnnss", true, -1, 200)},
    };
    for (const ReadCase& c : cases) {
        const test::TempFolder temp;
        const SavedSettings read = readSettings(IniFile(temp.write("vellicot.ini", c.file)));
        EXPECT_EQ(read.loadFolder, c.expected.loadFolder) << c.file;
        EXPECT_EQ(read.saveFolder, "./") << c.file;
        EXPECT_EQ(read.folderNameFormat, c.expected.folderNameFormat) << c.file;
        EXPECT_EQ(read.preview, c.expected.preview) << c.file;
        EXPECT_EQ(read.verify, c.expected.verify) << c.file;
        EXPECT_EQ(read.newOnly, c.expected.newOnly) << c.file;
        EXPECT_EQ(read.filterIndex, c.expected.filterIndex) << c.file;
        EXPECT_EQ(read.left, c.expected.left) << c.file;
        EXPECT_EQ(read.top, c.expected.top) << c.file;
        EXPECT_EQ(read.hasSavedSourceFolder(), c.expected.loadFolder != "./") << c.file;
    }
}

// Whether a run asks to clear the card, and takes it out: keys set by hand, read,
// never written.
TEST(SavedSettings, ARunAsksToEraseAndKeepsTheCardInUnlessSaid)
{
    // Words are not read as switches: with "no" and "yes" each key falls back to its own default,
    // on for AskToErase and off for EjectAfterRun.
    const struct {
        const char* file;
        bool askToErase;
        bool ejectAfterRun;
    } cases[] = {
        {"", true, false},
        {"[Settings]\nAskToErase=0\nEjectAfterRun=1\n", false, true},
        {"[Settings]\nAskToErase=no\nEjectAfterRun=yes\n", true, false},
    };
    for (const auto& c : cases) {
        const test::TempFolder temp;
        IniFile file(temp.write("vellicot.ini", c.file));
        const SavedSettings read = readSettings(file);
        EXPECT_EQ(read.askToErase, c.askToErase) << c.file;
        EXPECT_EQ(read.ejectAfterRun, c.ejectAfterRun) << c.file;
        writeSettings(file, read);
        const std::string written = test::readFile(file.fileName());
        for (const char* key : {"AskToErase=", "EjectAfterRun="})
            EXPECT_EQ(written.find(key) != std::string::npos, std::string(c.file).find(key) != std::string::npos)
                << written;
    }
}

// An hour outside 0 to 23 gives 0 and is not moved to the nearest valid one, so 24 reads as 0, not
// 23. The hour is read even with ByShootingDay off.
TEST(SavedSettings, ShootingDaysAreOffAndStartAtMidnightUnlessSaid)
{
    const struct {
        const char* file;
        bool byShootingDay;
        int dayStartHour;
    } rows[] = {
        {"", false, 0},
        {"[Settings]\nByShootingDay=1\nDayStartHour=4\n", true, 4},
        {"[Settings]\nByShootingDay=0\nDayStartHour=23\n", false, 23},
        {"[Settings]\nDayStartHour=24\n", false, 0},
        {"[Settings]\nDayStartHour=-1\n", false, 0},
        {"[Settings]\nByShootingDay=yes\nDayStartHour=four\n", false, 0},
    };
    for (const auto& row : rows) {
        const test::TempFolder temp;
        const SavedSettings read = readSettings(IniFile(temp.write("vellicot.ini", row.file)));
        EXPECT_EQ(read.byShootingDay, row.byShootingDay) << row.file;
        EXPECT_EQ(read.dayStartHour, row.dayStartHour) << row.file;
    }
}

// A file that never had a backup folder is written as before; one chosen is kept
// with whether backups are on, off by default.
TEST(SavedSettings, TheBackupFolderAndItsSwitchAreKeptOnceChosen)
{
    // Each case reads the file, then writes the window's values over it. Without a folder, a
    // Backup key already in the file is still updated: "yes" reads as off and becomes 0.
    const struct {
        const char* file;
        const char* readFolder;
        bool readOn;
        const char* writtenFolder;  // by the window then
        bool writtenOn;
        const char* lines;  // the backup's lines of the file written, in order
    } cases[] = {
        {"", "", false, "", false, ""},
        {"", "", false, "/media/user/BACKUP/写真", true, "BackupFolder=/media/user/BACKUP/写真\nBackup=1\n"},
        {"[PATH]\nBackupFolder=/media/user/BACKUP\n[Settings]\nBackup=1\n", "/media/user/BACKUP", true,
         "/media/user/BACKUP", false, "BackupFolder=/media/user/BACKUP\nBackup=0\n"},
        {"[Settings]\nBackup=yes\n", "", false, "", false, "Backup=0\n"},
    };
    for (const auto& c : cases) {
        const test::TempFolder temp;
        IniFile file(temp.write("vellicot.ini", c.file));
        const SavedSettings read = readSettings(file);
        EXPECT_EQ(read.backupFolder, c.readFolder) << c.file;
        EXPECT_EQ(read.backup, c.readOn) << c.file;
        SavedSettings settings;
        settings.backupFolder = c.writtenFolder;
        settings.backup = c.writtenOn;
        writeSettings(file, settings);
        std::string lines;
        const std::string written = test::readFile(file.fileName());
        // Here end is one past the newline, so each piece keeps its line break. The file must end
        // with a newline, because npos + 1 is 0 and would send at back to the start.
        for (size_t at = 0; at < written.size();) {
            const size_t end = written.find('\n', at) + 1;
            const std::string line = written.substr(at, end - at);
            if (line.rfind("Backup", 0) == 0)
                lines += line;
            at = end;
        }
        EXPECT_EQ(lines, c.lines) << c.file;
    }
}

TEST(SavedSettings, FoldersAndPatternsReadBackAsTheyWereWritten)
{
    // Blanks and quotes at the ends of a value are what a reader that trims or unquotes would
    // lose. Behind "/photos/" only the trailing ones are at an edge, so the other two fields take
    // the bare text.
    for (const std::string folder : {" leading", "trailing ", "\tboth\t", "'quoted'", "\"double\"", "it's", "plain"}) {
        const test::TempFolder temp;
        IniFile file(temp / "vellicot.ini");
        SavedSettings settings;
        settings.saveFolder = "/photos/" + folder;
        settings.loadFolder = folder;
        settings.folderNameFormat = folder;
        writeSettings(file, settings);
        const SavedSettings read = readSettings(file);
        EXPECT_EQ(read.saveFolder, settings.saveFolder) << folder;
        EXPECT_EQ(read.loadFolder, folder) << folder;
        EXPECT_EQ(read.folderNameFormat, folder) << folder;
    }
}

// A line break inside a value would turn the rest into a line of its own. The write leaves the old
// value, and no part of the new one gets in.
TEST(SavedSettings, AFolderNameWithALineBreakKeepsTheKeysOldLine)
{
    const test::TempFolder temp;
    IniFile file(temp.write("vellicot.ini", "[PATH]\nSaveFolder=/photos\n"));
    SavedSettings settings;
    settings.saveFolder = "/photos/two\nlines";
    writeSettings(file, settings);
    EXPECT_EQ(readSettings(file).saveFolder, "/photos");
    EXPECT_EQ(test::readFile(file.fileName()).find("lines"), std::string::npos);
}

// Two windows closing at once: one writes all its keys while the other waits, so
// the file never holds some keys of each. The other window holds the lock as any
// writer of the folder would, or as this program takes it.
TEST(SavedSettings, WritesWaitForTheWritesOfAnotherWindow)
{
    const test::TempFolder temp;
    const std::function<FileDescriptor()> holders[] = {
        [&] {
            FileDescriptor held(::open(temp.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            EXPECT_EQ(::flock(held.get(), LOCK_EX), 0);
            return held;
        },
        [&] { return IniFile(temp / "vellicot.ini").lockForWrites(); },
    };
    for (const auto& hold : holders) {
        // The first round leaves a file behind; without removing it, the existence check below
        // would be true in the second round before the thread wrote anything.
        std::remove((temp / "vellicot.ini").c_str());
        IniFile file(temp / "vellicot.ini");
        FileDescriptor otherWindow = hold();
        SavedSettings settings;
        settings.saveFolder = "/photos";
        std::thread closing([&] { writeSettings(file, settings); });
        // Gives a writer that ignores the lock time to create the file and be caught.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const bool writtenMeanwhile = isExistingFile(file.fileName());
        // The lock must go before join: the thread waits for it, and join waits for the thread.
        otherWindow.close();
        closing.join();
        EXPECT_FALSE(writtenMeanwhile);
        EXPECT_EQ(readSettings(file).saveFolder, "/photos");
    }
}

// Every key is written, the file replaced by its new version, under the lock.
TEST(SavedSettings, TheLockIsHeldWhileTheFileIsReplaced)
{
    const test::TempFolder temp;
    IniFile file(temp / "vellicot.ini");
    lockFreeAtRename.clear();
    writeSettings(file, SavedSettings());
    // One rename for each key: two under PATH, seven under Settings and two under Window make 11.
    // Comparing the whole list also fails when no rename was seen.
    EXPECT_EQ(lockFreeAtRename, std::vector<bool>(11, false));
    EXPECT_EQ(readSettings(file).left, -1);
}

// The record of copies goes where the settings go: beside a portable program, else
// into the user's data folder.
TEST(SettingsLocation, BesideTheProgramOnlyWhenAlreadyThere)
{
    const test::TempFolder temp;
    const std::string config = temp / "config/vellicot";
    const std::string data = temp / "share/vellicot";
    // A writable folder (a build folder) is no portable install by itself.
    EXPECT_EQ(settingsPathFor(temp.path(), config), config + "/vellicot.ini");
    EXPECT_EQ(recordPathFor(temp.path(), config, data), data + "/copies.sqlite");
    // An existing settings file is what makes the folder count as portable; from here on both
    // paths move beside it.
    temp.write("vellicot.ini");
    EXPECT_EQ(settingsPathFor(temp.path(), config), temp / "vellicot.ini");
    EXPECT_EQ(recordPathFor(temp.path(), config, data), temp / "copies.sqlite");
    EXPECT_EQ(recordPathFor("/usr/bin", config, data), data + "/copies.sqlite");

    test::TmpfsMount empty(temp / "empty", "ro,size=64k");
    VELLICOT_SKIP_UNLESS_MOUNTED(empty);
    EXPECT_EQ(settingsPathFor(empty.path(), config), config + "/vellicot.ini");
    EXPECT_EQ(recordPathFor(empty.path(), config, data), data + "/copies.sqlite");

    // The mount starts writable because the file has to be put in it first, then it is made
    // read-only. A settings file already there is used even when it cannot be written.
    test::TmpfsMount holding(temp / "holding", "size=64k");
    VELLICOT_SKIP_UNLESS_MOUNTED(holding);
    temp.write("holding/vellicot.ini", "[PATH]\n");
    ASSERT_TRUE(holding.remountReadOnly());
    EXPECT_EQ(settingsPathFor(holding.path(), config), holding.path() + "/vellicot.ini");
}

TEST(SettingsLocation, NeverInAFolderOfTheSystem)
{
    // Root can write /usr/bin: an installed program still keeps its settings per user.
    const std::string config = "/home/user/.config/vellicot";
    // The match is on whole path parts: /usrlocal and /optical begin with the same letters as /usr
    // and /opt and still do not count.
    const struct {
        const char* folder;
        bool system;
    } cases[] = {
        {"/usr/bin", true},  {"/usr", true},           {"/opt/vellicot/bin", true}, {"/etc", true},
        {"/bin", true},      {"/lib64/x", true},       {"/usrlocal/bin", false},    {"/optical", false},
        {"/home/user/apps", false}, {"/", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isSystemFolder(c.folder), c.system) << c.folder;
        if (c.system) {
            EXPECT_EQ(settingsPathFor(c.folder, config), config + "/vellicot.ini") << c.folder;
        }
    }
}

// Texts written by a Japanese Windows program come in Shift-JIS (code page 932).
TEST(SettingText, UtfEightStaysAndShiftJisIsReadAsSuch)
{
    // The bytes 0x94 and 0x81 cannot begin a UTF-8 character, so those cases are read as code page
    // 932. A hex escape takes in every hex digit after it: the m after \x60 ends it, but a d would
    // not.
    const std::pair<std::string, std::string> cases[] = {
        {"yyyymmdd-hhnnss", "yyyymmdd-hhnnss"},
        {"yyyy年mm月", "yyyy年mm月"},
        {"\x94\x4E\x8C\x8E", "年月"},
        {"yyyy\x81\x60mm", "yyyy～mm"},  // code page 932's wave dash, the full-width tilde
        {"", ""},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(settingText(bytes), text) << bytes;
        // Text left unchanged gives back the very bytes of the file, Shift-JIS included; only a
        // changed text is written anew.
        EXPECT_EQ(settingBytes(bytes, text), bytes) << bytes;
        EXPECT_EQ(settingBytes(bytes, "yyyy"), "yyyy") << bytes;
    }
}

}  // namespace

}  // namespace vellicot
