/*
 * Checks joining and splitting of paths, then changing the process's working directory and the
 * message thrown on each kind of failure. The working directory belongs to the whole process, so
 * the second test saves it first and restores it at the end.
 */
#include "InOutError.h"
#include "Paths.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace vellicot {
namespace {

TEST(Paths, JoinAddsOneSeparatorUnlessTheFolderEndsInOne)
{
    EXPECT_EQ(joinPath("/", "DCIM"), "/DCIM");
    EXPECT_EQ(joinPath("/media/card", "IMG_0001.JPG"), "/media/card/IMG_0001.JPG");
    EXPECT_EQ(joinPath("/media/card/", "a"), "/media/card/a");
    EXPECT_EQ(parentFolder("/media/card/DCIM"), "/media/card");
    EXPECT_EQ(parentFolder("/media"), "/");
}

TEST(Paths, ChangeDirectoryMovesTheProcessAndReportsWhyItCannot)
{
    const test::TempFolder temp;
    const std::string before = currentDirectory();
    const std::string folder = temp.makeFolder("card");
    changeDirectory(folder);
    EXPECT_EQ(currentDirectory(), folder);

    struct Case {
        std::string path;
        const char* message;
    };
    // On Linux, chdir gives ENOENT for both missing paths, yet the messages must differ by whether
    // the parent folder exists. Error 20 is ENOTDIR, from entering a regular file.
    const Case cases[] = {
        {temp / "gone", "ファイルが見つかりません"},
        {temp / "gone/deeper", "不正なファイル名です"},
        {temp.write("file.jpg"), "I/O エラー (20)"},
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

}  // namespace
}  // namespace vellicot
