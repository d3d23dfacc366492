/*
 * Checks the joining and splitting of paths and the program's own current folder, which is kept
 * apart from the process's working directory. Changes of folder are tried through relative paths
 * and links, then with paths that must be refused. The last test repeats a refusal under a user
 * without rights to the folder.
 */
#include "AsNobody.h"
#include "InOutError.h"
#include "Paths.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace vellicot {
namespace {

TEST(Paths, JoinAddsOneSeparatorUnlessTheFolderEndsInOne)
{
    EXPECT_EQ(joinPath("/", "DCIM"), "/DCIM");
    EXPECT_EQ(joinPath("/media/card", "IMG_0001.JPG"), "/media/card/IMG_0001.JPG");
    EXPECT_EQ(joinPath("/media/card/", "a"), "/media/card/a");
    // The parent of a folder directly under the root is "/", not an empty string.
    EXPECT_EQ(parentFolder("/media/card/DCIM"), "/media/card");
    EXPECT_EQ(parentFolder("/media"), "/");
}

// The program's current folder is its own: the process stays where it is, so that
// it holds no card busy.
TEST(Paths, ChangeDirectoryEntersTheFolderWithoutMovingTheProcessAndReportsWhyItCannot)
{
    const test::TempFolder temp;
    // The current folder outlasts this test, so it is put back at the end for those that follow.
    const std::string before = currentDirectory();
    char processBefore[PATH_MAX];
    ASSERT_NE(::getcwd(processBefore, sizeof processBefore), nullptr);
    const std::string folder = temp.makeFolder("card");
    temp.makeFolder("card/DCIM");
    ASSERT_EQ(::symlink(folder.c_str(), (temp / "link").c_str()), 0);
    changeDirectory(folder);
    EXPECT_EQ(currentDirectory(), folder);
    // Resolves against the program's folder; the process's own working directory has no such DCIM.
    changeDirectory("DCIM/..");
    EXPECT_EQ(currentDirectory(), folder);
    // Entering through a link leaves the link's target as the current folder, not the path as
    // typed.
    changeDirectory(temp / "link/DCIM");
    EXPECT_EQ(currentDirectory(), folder + "/DCIM");
    char processNow[PATH_MAX];
    ASSERT_NE(::getcwd(processNow, sizeof processNow), nullptr);
    EXPECT_STREQ(processNow, processBefore);
    // A known starting point for the refusals below, each of which must leave the current folder
    // as it was.
    changeDirectory(folder);

    struct Case {
        std::string path;
        const char* message;
    };
    // A missing last part and a missing folder on the way give different messages.
    const Case cases[] = {
        {temp / "gone", "ファイルが見つかりません"},
        {temp / "gone/deeper", "不正なファイル名です"},
        {temp.write("file.jpg"), "I/O エラー (20)"},
        {"", "ファイルが見つかりません"},
    };
    for (const Case& c : cases) {
        try {
            changeDirectory(c.path);
            ADD_FAILURE() << "entered " << c.path;
        } catch (const InOutError& error) {
            EXPECT_STREQ(error.what(), c.message) << c.path;
        }
        EXPECT_EQ(currentDirectory(), folder);
    }
    changeDirectory(before);
}

// A folder that may be read but not searched cannot be entered, as the system's own
// change of folder refuses it.
TEST(Paths, AFolderWithoutTheRightToSearchItCannotBeEntered)
{
    const test::TempFolder temp;
    const std::string folder = temp.makeFolder("locked");
    // Lets the other user pass through the parent, so that the refusal can only come from the
    // locked folder, whose mode 0644 grants reading but no searching.
    ASSERT_EQ(::chmod(temp.path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0644), 0);
    // Root would pass the permission check, so the attempt is made as nobody. The lambda gives 0
    // if the folder was entered, else the error number.
    const int error = test::runAsNobody([&] {
        try {
            enteredFolder("/", folder);
            return 0;
        } catch (const InOutError& refused) {
            return refused.errorNumber();
        }
    });
    EXPECT_EQ(error, EACCES);
}

}  // namespace
}  // namespace vellicot
