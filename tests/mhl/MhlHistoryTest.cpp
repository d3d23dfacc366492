#include "C4Id.h"
#include "FileDescriptor.h"
#include "MhlHistory.h"
#include "SystemFileSystem.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <regex>

namespace vellicot {
namespace {

// Two runs into one folder: each adds its own manifest, the first is never written
// again, the chain names both by the C4 ids of their bytes, and nothing temporary
// is left.
TEST(MhlHistory, EachRunAddsAGenerationAndTheChainNamesEveryManifest)
{
    const test::TempFolder folder;
    SystemFileSystem system;
    FileSystem& files = system;
    const FileDescriptor fd(files.openAt(AT_FDCWD, folder.path(), O_RDONLY | O_DIRECTORY), files);
    MhlGeneration first;
    first.folderName = "run";
    first.created = 942259412;
    first.hostName = "studio";
    first.toolVersion = "0.11";
    first.files = {{"IMG_0001.JPG", 1000, 942259000, "0123456789abcdef0123456789abcdef"}};
    MhlGeneration second = first;
    second.created += 3600;
    second.files = {{"IMG_0002.JPG", 2000, 942259000, "fedcba9876543210fedcba9876543210"}};

    ASSERT_TRUE(addMhlGeneration(files, fd.get(), first).ok());
    const std::string firstName = folder / "ascmhl/0001_run_1999-11-10_184332Z.mhl";
    const std::string firstBytes = test::readFile(firstName);
    EXPECT_EQ(firstBytes, mhlManifest(first));
    ASSERT_TRUE(addMhlGeneration(files, fd.get(), second).ok());
    second.number = 2;
    EXPECT_EQ(test::readFile(folder / "ascmhl/0002_run_1999-11-10_194332Z.mhl"), mhlManifest(second));
    EXPECT_EQ(test::readFile(firstName), firstBytes);
    EXPECT_EQ(test::readFile(folder / "ascmhl/ascmhl_chain.xml"),
              mhlChain({{1, "0001_run_1999-11-10_184332Z.mhl", c4IdOf(firstBytes)},
                        {2, "0002_run_1999-11-10_194332Z.mhl", c4IdOf(mhlManifest(second))}}));
    const auto contents = test::contentsOf(folder / "ascmhl");
    EXPECT_EQ(contents.size(), 3u);
}

// A manifest already there is never written over, whatever it holds; a file where
// the history's folder should be is told by the call that failed.
TEST(MhlHistory, AManifestThereIsNeverWrittenOverAndAFileInTheWayIsTold)
{
    const test::TempFolder folder;
    SystemFileSystem system;
    FileSystem& files = system;
    folder.makeFolder("ascmhl");
    folder.write("ascmhl/0001_run_1999-11-10_184332Z.mhl", "taken");
    const FileDescriptor fd(files.openAt(AT_FDCWD, folder.path(), O_RDONLY | O_DIRECTORY), files);
    MhlGeneration generation;
    generation.folderName = "run";
    generation.created = 942259412;
    // The folder's next generation is 2: the taken name stays as it was.
    ASSERT_TRUE(addMhlGeneration(files, fd.get(), generation).ok());
    EXPECT_EQ(test::readFile(folder / "ascmhl/0001_run_1999-11-10_184332Z.mhl"), "taken");
    EXPECT_TRUE(std::regex_search(test::readFile(folder / "ascmhl/ascmhl_chain.xml"),
                                  std::regex("sequencenr=\"2\">\\n    <path>0002_run_1999-11-10_184332Z.mhl")));
    test::TempFolder other;
    other.write("ascmhl", "a file, not a folder");
    const FileDescriptor otherFd(files.openAt(AT_FDCWD, other.path(), O_RDONLY | O_DIRECTORY), files);
    EXPECT_EQ(addMhlGeneration(files, otherFd.get(), generation).error, ENOTDIR);
}

}  // namespace
}  // namespace vellicot
