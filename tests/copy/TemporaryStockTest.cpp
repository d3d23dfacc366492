#include "FaultyFileSystem.h"
#include "FileDescriptor.h"
#include "TempFolder.h"
#include "TemporaryStock.h"

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

namespace fs = std::filesystem;
using namespace vellicot;

namespace {

using Call = test::FaultyFileSystem::Call;

// Takes one from the stock for that folder, giving it a moment to make one.
bool takeSoon(TemporaryStock& stock, int folderFd, Temporary* temporary)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!stock.take(folderFd, temporary)) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// How many files without names this process holds open in the folder.
int unnamedOpenIn(const std::string& folder)
{
    int count = 0;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        if (fs::read_symlink(entry.path(), error).string().rfind(folder + "/#", 0) == 0)
            ++count;
    }
    return count;
}

struct Folders {
    test::TempFolder top{"/var/tmp"};
    std::string a = top.makeFolder("a");
    std::string b = top.makeFolder("b");
    test::FaultyFileSystem files;
    FileDescriptor aFd{::open(a.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    FileDescriptor bFd{::open(b.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
};

}  // namespace

TEST(TemporaryStockTest, TemporariesAreMadeAheadInTheFolderLastAskedForAndLeaveNothingUnused)
{
    Folders folders;
    {
        TemporaryStock stock(folders.files);
        Temporary first;
        ASSERT_TRUE(takeSoon(stock, folders.aFd.get(), &first));
        EXPECT_EQ(first.folderFd(), folders.aFd.get());
        ASSERT_EQ(::write(first.fd(), "one", 3), 3);
        ASSERT_TRUE(first.name("IMG_0001.JPG", false).ok());
        EXPECT_GT(unnamedOpenIn(folders.a), 0);  // the next ones, made ahead

        // Asked for another folder, it gives only temporaries made there.
        Temporary second;
        ASSERT_TRUE(takeSoon(stock, folders.bFd.get(), &second));
        EXPECT_EQ(second.folderFd(), folders.bFd.get());
        ASSERT_TRUE(second.name("IMG_0002.JPG", false).ok());
        EXPECT_EQ(unnamedOpenIn(folders.a), 0);
    }
    EXPECT_EQ(unnamedOpenIn(folders.b), 0);
    using Contents = std::map<std::string, std::string>;
    EXPECT_TRUE(test::contentsOf(folders.a) == (Contents{{"IMG_0001.JPG", "one"}}));
    EXPECT_TRUE(test::contentsOf(folders.b) == (Contents{{"IMG_0002.JPG", ""}}));
}

// FAT, exFAT and NTFS make no files without names: each copy makes its own hidden one.
TEST(TemporaryStockTest, WhereNoneCanBeMadeItKeepsNone)
{
    Folders folders;
    folders.files.fail(Call::OpenUnnamed, EOPNOTSUPP);
    TemporaryStock stock(folders.files);
    Temporary temporary;
    EXPECT_FALSE(stock.take(folders.aFd.get(), &temporary));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // time enough to make several
    EXPECT_FALSE(stock.take(folders.aFd.get(), &temporary));
    EXPECT_LT(temporary.fd(), 0);
    EXPECT_TRUE(test::contentsOf(folders.a).empty());
}
