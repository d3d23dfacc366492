/*
 * Lists a folder of photos, hidden files, subfolders and symbolic links, and compares the names
 * with fixed, ordered lists. SetUp builds that folder anew for each test, so a name added there
 * changes the expected lists below. Links count as what they point to: one to a file is listed as
 * a file, one to a folder as a folder.
 */
#include "DirectoryListing.h"
#include "InOutError.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vellicot {
namespace {

using Names = std::vector<std::string>;

class DirectoryListingTest : public testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"img_0002.jpg", "IMG_0001.JPG", "IMG_0003.CR2", "MVI_0004.MOV", ".hidden.jpg",
                                 "b.Jpg", "A.jpg", "a.jpg"})
            temp.write(name, "x");
        temp.makeFolder("folder.jpg");
        temp.makeFolder("Sub");
        temp.makeFolder("another");
        temp.makeFolder(".trash");
        std::filesystem::create_symlink(temp / "IMG_0001.JPG", temp / "link.jpg");
        std::filesystem::create_symlink(temp / "Sub", temp / "linked folder");
    }

    test::TempFolder temp;
};

TEST_F(DirectoryListingTest, ListsMatchingPlainFilesSortedWithoutRegardToCase)
{
    EXPECT_EQ(listFiles(temp.path(), "*.jpg"),
              (Names{"A.jpg", "a.jpg", "b.Jpg", "IMG_0001.JPG", "img_0002.jpg", "link.jpg"}));
    EXPECT_EQ(listFiles(temp.path(), "*.*"), (Names{"A.jpg", "a.jpg", "b.Jpg", "IMG_0001.JPG", "img_0002.jpg",
                                                    "IMG_0003.CR2", "link.jpg", "MVI_0004.MOV"}));
}

TEST_F(DirectoryListingTest, ListsVisibleSubfoldersSorted)
{
    // A folder named like a photo is still a folder: "folder.jpg" stands here and in neither file
    // list.
    EXPECT_EQ(listSubfolders(temp.path()), (Names{"another", "folder.jpg", "linked folder", "Sub"}));
}

TEST_F(DirectoryListingTest, MissingFolderIsAnError)
{
    // The two differ here: listing files throws, listing subfolders gives an empty list.
    EXPECT_THROW(listFiles(temp / "gone", "*.*"), InOutError);
    EXPECT_TRUE(listSubfolders(temp / "gone").empty());
}

}  // namespace
}  // namespace vellicot
