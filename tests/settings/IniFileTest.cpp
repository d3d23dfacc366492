/*
 * Checks reading and writing of settings through IniFile, on files laid down byte for byte in a
 * temporary folder. Reads are compared with the expected value or the default handed in; writes
 * are checked by reading the whole file back, so a change to any other line shows. A write that
 * cannot be done must throw an error naming the path and leave the file, its mode and its folder
 * as they were. Some cases depend on who runs the tests, as they change the owner of a file or
 * write as the user nobody.
 */
#include "AsNobody.h"
#include "IniFile.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace vellicot {
namespace {

using namespace std::string_literals;

// file and expected are strings with a length of their own, so a case may hold zero bytes; what,
// section and key end at the first one.
struct ReadCase {
    const char* what;
    std::string file;
    const char* section;
    const char* key;
    std::string expected;
};

TEST(IniFile, ReadsByTheRulesOfTheFormat)
{
    // DEFAULT is the fallback passed to every read, which tells a missing key from one that is
    // present but empty. With duplicate sections only the first is searched: K in the second [S]
    // is not found.
    const ReadCase cases[] = {
        {"plain", "[PATH]\nLoadFolder=/media/card\n", "PATH", "LoadFolder", "/media/card"},
        {"names ignore case", "[path]\nLOADFOLDER=/x\n", "Path", "loadfolder", "/x"},
        {"missing key", "[PATH]\nSaveFolder=/x\n", "PATH", "LoadFolder", "DEFAULT"},
        {"missing section", "[Window]\nLeft=1\n", "PATH", "Left", "DEFAULT"},
        {"present but empty", "[Settings]\nFolderNameFormat=\n", "Settings", "FolderNameFormat", ""},
        {"blanks around", "  [ Settings ]  \n\t FolderNameFormat =  yyyy mm \t\n", "Settings", "FolderNameFormat",
         "yyyy mm"},
        {"double quotes", "[S]\nK=\" a b \"\n", "S", "K", " a b "},
        {"single quotes", "[S]\nK='x'\n", "S", "K", "x"},
        {"unpaired quote", "[S]\nK=\"x\n", "S", "K", "\"x"},
        {"equals in value", "[S]\nK=a=b\n", "S", "K", "a=b"},
        {"CRLF", "[S]\r\nK=v\r\n", "S", "K", "v"},
        {"CR alone", "[S]\rA=1\rK=v\r", "S", "K", "v"},
        {"CR alone, no final one", "[X]\rA=1\r[S]\rK=v", "S", "K", "v"},
        {"byte-order mark", "\xEF\xBB\xBF[S]\nK=v\n", "S", "K", "v"},
        {"first of duplicate keys", "[S]\nK=1\nK=2\n", "S", "K", "1"},
        {"first of duplicate sections", "[S]\nA=1\n[S]\nK=2\n", "S", "K", "DEFAULT"},
        {"key of another section", "[A]\nK=1\n[S]\nX=2\n", "S", "K", "DEFAULT"},
        {"garbage around", "\x01\x02junk\n[S]\nno equals here\n; K=comment\nK=v\n\xff\xfe\n", "S", "K", "v"},
        {"no final newline", "[S]\nK=v", "S", "K", "v"},
        {"unclosed section name", "[S\nK=v\n", "S", "K", "v"},
        {"bytes kept", "[S]\nK=a\0b\xff\n"s, "S", "K", "a\0b\xff"s},
        {"Japanese", "[S]\nK=/media/カメラ/写真\n", "S", "K", "/media/カメラ/写真"},
        {"empty file", "", "S", "K", "DEFAULT"},
    };
    for (const ReadCase& c : cases) {
        const test::TempFolder temp;
        const IniFile file(temp.write("vellicot.ini", c.file));
        EXPECT_EQ(file.ReadString(c.section, c.key, "DEFAULT"), c.expected) << c.what;
    }
}

TEST(IniFile, AMissingFileReadsAsDefaults)
{
    const test::TempFolder temp;
    const IniFile file(temp / "none.ini");
    EXPECT_EQ(file.ReadString("PATH", "LoadFolder", "./"), "./");
    EXPECT_EQ(file.ReadInteger("Window", "Left", -1), -1);
    EXPECT_TRUE(file.ReadBool("Settings", "Preview", true));
}

TEST(IniFile, ValuesAreCutAt2047BytesBetweenCharacters)
{
    const test::TempFolder temp;
    std::string japanese;
    for (int i = 0; i < 1000; ++i)
        japanese += "写";  // three bytes each
    // The limit counts bytes but must not split a character: 682 characters of three bytes make
    // 2046, and the next would end at 2049. J stands after a line of 100 KB, so a long line must
    // not hide the keys behind it.
    const IniFile file(temp.write("v.ini", "[S]\nLong=" + std::string(100 * 1024, 'x') + "\nJ=" + japanese + "\n"));
    EXPECT_EQ(file.ReadString("S", "Long", ""), std::string(2047, 'x'));
    EXPECT_EQ(file.ReadString("S", "J", ""), japanese.substr(0, 682 * 3));
}

TEST(IniFile, ReadsIntegersAndSwitches)
{
    const test::TempFolder temp;
    // 0x20 is read as hexadecimal, 32. 4294967296 is 2^32, one more than 32 bits hold, and must
    // give the default, not wrap round to 0. As a switch any such number but 0 counts as on, so 2
    // is true.
    const IniFile file(temp.write("v.ini", "[W]\nLeft=0x20\nTop=abc\nBig=4294967296\nOn=2\nOff=0\nOdd=yes\n"));
    EXPECT_EQ(file.ReadInteger("W", "Left", -1), 32);
    EXPECT_EQ(file.ReadInteger("W", "Top", -1), -1);
    EXPECT_EQ(file.ReadInteger("W", "Big", -1), -1);
    EXPECT_TRUE(file.ReadBool("W", "On", false));
    EXPECT_FALSE(file.ReadBool("W", "Off", true));
    EXPECT_TRUE(file.ReadBool("W", "Missing", true));
    EXPECT_TRUE(file.ReadBool("W", "Odd", true));
}

// The whole file before and after the same write, Preview=0 in [Settings]. An empty before means
// that no file is there at all.
struct WriteCase {
    const char* what;
    std::string before;
    std::string after;
};

TEST(IniFile, WritingChangesOnlyTheKeyAndKeepsEveryOtherLine)
{
    // A replaced line is written anew with the name and spacing of the caller, so "preview = 1 "
    // becomes "Preview=0", but it keeps its own line end. An added key goes before the blank lines
    // that close its section. An added section takes the line end used in the file, and a last
    // line without one is ended first.
    const WriteCase cases[] = {
        {"new file", "", "[Settings]\nPreview=0\n"},
        {"replace in place", "; mine\n[Settings]\nOther=1\npreview = 1 \njunk\n[Window]\nLeft=3\n",
         "; mine\n[Settings]\nOther=1\nPreview=0\njunk\n[Window]\nLeft=3\n"},
        {"first of duplicates", "[Settings]\nPreview=1\nPreview=1\n[settings]\nPreview=1\n",
         "[Settings]\nPreview=0\nPreview=1\n[settings]\nPreview=1\n"},
        {"add after the section's last line", "[Settings]\nOther=1\n\n[Window]\nLeft=3\n",
         "[Settings]\nOther=1\nPreview=0\n\n[Window]\nLeft=3\n"},
        {"add a section at the end", "[Window]\nLeft=3", "[Window]\nLeft=3\n[Settings]\nPreview=0\n"},
        {"CRLF and byte-order mark", "\xEF\xBB\xBF[Window]\r\nLeft=3\r\n",
         "\xEF\xBB\xBF[Window]\r\nLeft=3\r\n[Settings]\r\nPreview=0\r\n"},
        {"CRLF in place", "[Settings]\r\nPreview=1\r\nX=\x01\x02\r\n", "[Settings]\r\nPreview=0\r\nX=\x01\x02\r\n"},
        {"no final newline kept", "[Settings]\nPreview=1\nA=b", "[Settings]\nPreview=0\nA=b"},
        {"CR alone in place", "[Settings]\rPreview=1\rA=b\r", "[Settings]\rPreview=0\rA=b\r"},
        {"CR alone, a section added", "[Window]\rLeft=3", "[Window]\rLeft=3\r[Settings]\rPreview=0\r"},
        {"mixed ends each kept", "[Settings]\r\nA=1\rPreview=1\nB=2\r\n", "[Settings]\r\nA=1\rPreview=0\nB=2\r\n"},
    };
    for (const WriteCase& c : cases) {
        const test::TempFolder temp;
        const std::string path = c.before.empty() ? temp / "vellicot.ini" : temp.write("vellicot.ini", c.before);
        IniFile file(path);
        file.WriteBool("Settings", "Preview", false);
        EXPECT_EQ(test::readFile(path), c.after) << c.what;
        EXPECT_FALSE(file.ReadBool("Settings", "Preview", true)) << c.what;
        // The folder held at most the settings file, so anything beyond one entry comes from the
        // write.
        size_t entries = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(temp.path()))
            ++entries;
        EXPECT_EQ(entries, 1u) << c.what << ": a temporary file was left behind";
    }
}

TEST(IniFile, KeepsTheFilePermissions)
{
    const test::TempFolder temp;
    const std::string path = temp.write("vellicot.ini", "[S]\nK=1\n");
    std::filesystem::permissions(path, std::filesystem::perms(0640));
    IniFile file(path);
    file.WriteString("S", "K", "2");
    // A write that puts a new file in place of the old one has to carry the mode over, or the file
    // would get the default for new files.
    EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms(0640));
}

// Run as the user nobody, whose file it is, and as whoever runs the tests (root
// here, whom no mode stops): the file stays as it was, byte for byte.
TEST(IniFile, AFileThatCannotBeReadOrIsReadOnlyIsNeverReplaced)
{
    const passwd* nobody = ::getpwnam("nobody");
    const std::string content = "; mine\n[PATH]\nSaveFolder=/photos\nLoadFolder=/media/card\n";
    const struct {
        mode_t mode;
        bool asNobody;
    } cases[] = {{0200, true}, {0000, true}, {0444, true}, {0444, false}, {0000, false}};
    // 0200 may be written but not read: a write there would lose the lines it could not see, so it
    // must be refused. The last two rows run as the current user, where even root must be refused
    // though the system would let it write.
    for (const auto& [mode, asNobody] : cases) {
        // The folder is opened to everyone, so nobody could put a new file in place of the old
        // one. The refusal must therefore come from the mode of the file itself.
        const test::TempFolder temp;
        ::chmod(temp.path().c_str(), 0777);
        const std::string path = temp.write("vellicot.ini", content);
        if (nobody && asNobody) {
            ASSERT_EQ(::chown(path.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
        }
        ::chmod(path.c_str(), mode);
        // Gives a number that runAsNobody can hand back: 0 for a write that went through, 1 for
        // the expected message, 2 for any other runtime error.
        const auto write = [&path] {
            try {
                IniFile(path).WriteInteger("Window", "Top", 382);
                return 0;
            } catch (const std::runtime_error& error) {
                return std::string(error.what()) == path + " に書き込めません" ? 1 : 2;
            }
        };
        const int refused = asNobody ? test::runAsNobody(write) : write();
        EXPECT_EQ(refused, 1) << std::oct << mode << (asNobody ? " as nobody" : " as this user");
        EXPECT_EQ(test::readFile(path), content) << std::oct << mode;
        struct stat info {};
        ::stat(path.c_str(), &info);
        EXPECT_EQ(info.st_mode & 07777, mode);
    }
}

// What the settings file may be on the disk: read as defaults without ever opening
// one that is no file (a FIFO would wait for ever), and written only where it is a
// file, or none, or a link to one; otherwise the write fails as for a read-only file
// and the link stays as it was.
TEST(IniFile, TheKindsOfFileTheSettingsMayBe)
{
    enum class Kind { Regular, Missing, LinkToFile, DanglingLink, LinkLoop, Fifo, Folder };
    // unusable is what the file object says of the path before any write, written whether a write
    // succeeds. A missing file is not unusable, since it can be created; a dangling link is,
    // though its target is missing too.
    const struct {
        const char* what;
        Kind kind;
        bool unusable;
        bool written;
    } cases[] = {
        {"a file", Kind::Regular, false, true},       {"none", Kind::Missing, false, true},
        {"a link to a file", Kind::LinkToFile, false, true},
        {"a dangling link", Kind::DanglingLink, true, false},
        {"a loop of links", Kind::LinkLoop, true, false}, {"a FIFO", Kind::Fifo, true, false},
        {"a folder", Kind::Folder, true, false},
    };
    for (const auto& c : cases) {
        const test::TempFolder temp;
        const std::string path = temp / "vellicot.ini";
        switch (c.kind) {
        case Kind::Regular:
            temp.write("vellicot.ini", "[Settings]\nNewOnly=0\n");
            break;
        case Kind::Missing:
            break;
        case Kind::LinkToFile:
            std::filesystem::create_symlink(temp.write("real.ini", "[Settings]\nNewOnly=0\n"), path);
            break;
        case Kind::DanglingLink:
            std::filesystem::create_symlink(temp / "gone.ini", path);
            break;
        case Kind::LinkLoop:
            // Each link names the other, so following them never ends. The first can be made
            // before its target exists.
            std::filesystem::create_symlink(temp / "other.ini", path);
            std::filesystem::create_symlink(path, temp / "other.ini");
            break;
        case Kind::Fifo:
            ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
            break;
        case Kind::Folder:
            temp.makeFolder("vellicot.ini");
            break;
        }
        // Made before the write, which goes through a second object. The last read below must then
        // give 1 from this one, so it has to see the file as it is on the disk by then. The
        // default 7 differs from both the old 0 and the new 1.
        const IniFile file(path);
        EXPECT_EQ(file.unusable(), c.unusable) << c.what;
        EXPECT_EQ(file.ReadInteger("Settings", "NewOnly", 7), c.kind == Kind::Regular || c.kind == Kind::LinkToFile ? 0 : 7)
            << c.what;
        bool written = true;
        try {
            IniFile(path).WriteInteger("Settings", "NewOnly", 1);
        } catch (const std::runtime_error& error) {
            written = false;
            EXPECT_EQ(error.what(), path + " に書き込めません") << c.what;
        }
        EXPECT_EQ(written, c.written) << c.what;
        EXPECT_EQ(file.ReadInteger("Settings", "NewOnly", 7), c.written ? 1 : 7) << c.what;
        if (c.kind == Kind::DanglingLink || c.kind == Kind::LinkLoop) {
            EXPECT_TRUE(std::filesystem::is_symlink(path)) << c.what;
        }
    }
}

TEST(IniFile, ALinkIsWrittenThroughAndTheOwnerAndModeAreKept)
{
    const test::TempFolder temp;
    const std::string target = temp.write("settings/real.ini", "[S]\nK=1\n");
    const std::string link = temp / "vellicot.ini";
    std::filesystem::create_symlink(target, link);
    const passwd* nobody = ::getpwnam("nobody");
    // Only root may give a file away. For other users the owner stays the one running the tests,
    // and the comparison below is made with that.
    if (nobody && ::geteuid() == 0) {
        ASSERT_EQ(::chown(target.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    }
    ::chmod(target.c_str(), 0604);
    // Taken after the owner and mode are set, so it holds what the write must keep. 0604 is a mode
    // that a newly made file would hardly get by itself.
    struct stat before {};
    ::stat(target.c_str(), &before);

    IniFile(link).WriteString("S", "K", "2");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(test::readFile(target), "[S]\nK=2\n");
    struct stat after {};
    ::stat(target.c_str(), &after);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(after.st_mode & 07777, 0604u);
}

TEST(IniFile, AFailedWriteSaysWhereAndLeavesNothingBehind)
{
    const test::TempFolder temp;
    // Two paths that cannot become a file: one lies below a regular file as if that were a folder,
    // the other is a folder itself.
    const std::string cases[] = {temp.write("file") + "/vellicot.ini", temp.makeFolder("vellicot.ini")};
    for (const std::string& path : cases) {
        IniFile file(path);
        try {
            file.WriteString("PATH", "SaveFolder", "/x");
            ADD_FAILURE() << "wrote " << path;
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(error.what(), path + " に書き込めません");
        }
    }
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(temp.path()))
        ++entries;
    // The file and the folder made above; a temporary file left by either failed write would be a
    // third.
    EXPECT_EQ(entries, 2u);
}

}  // namespace
}  // namespace vellicot
