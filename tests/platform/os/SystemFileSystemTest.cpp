/*
 * Checks which system calls write a copied file to its disk and drop it from the page cache, on a
 * plain folder and on FUSE-mounted images. The wrappers append each call to one shared list, and a
 * test empties that list just before the step it examines, then takes it again and compares the
 * calls, their order and their arguments. Page residency is also measured directly, since a
 * recorded request to drop pages does not prove that they left memory.
 */
#include "FileDescriptor.h"
#include "ImageMount.h"
#include "SystemFileSystem.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// This test program is linked with the calls below wrapped (--wrap): each is
// recorded with its arguments, then made, so that a test sees the calls that
// keep a copy's promises, not only their outcome.
namespace {

struct Recorded {
    enum class Call { SyncFileRange, Fadvise, Fdatasync, Fsync } call;
    int fd;
    long long offset;
    long long length;
    long long flags;  // the flags of sync_file_range, the advice of posix_fadvise
    dev_t blockDevice;  // what fd is, when it is a block device
};

// Guards the list below, as the wrappers run on whichever thread makes the call.
std::mutex recordedMutex;
std::vector<Recorded> recorded;

void record(Recorded::Call call, int fd, long long offset, long long length, long long flags)
{
    // The descriptor is examined now because its owner may have closed it by the time a test reads
    // the record. The device stays 0 when fstat fails or fd is not a block device.
    struct stat info {};
    const dev_t device = ::fstat(fd, &info) == 0 && S_ISBLK(info.st_mode) ? info.st_rdev : 0;
    const std::lock_guard<std::mutex> lock(recordedMutex);
    recorded.push_back({call, fd, offset, length, flags, device});
}

// Swapping leaves the shared list empty, so each take starts a new window. Tests also call this
// and ignore the result, to discard what their setup recorded.
std::vector<Recorded> takeRecorded()
{
    const std::lock_guard<std::mutex> lock(recordedMutex);
    std::vector<Recorded> taken;
    taken.swap(recorded);
    return taken;
}

}  // namespace

extern "C" {
int __real_sync_file_range(int fd, off64_t offset, off64_t length, unsigned int flags);
int __real_posix_fadvise(int fd, off_t offset, off_t length, int advice);
int __real_fdatasync(int fd);
int __real_fsync(int fd);

int __wrap_sync_file_range(int fd, off64_t offset, off64_t length, unsigned int flags)
{
    // Recording comes before the real call, so the errno the caller sees is the real call's and
    // not one left by fstat. The other wrappers keep this order.
    record(Recorded::Call::SyncFileRange, fd, offset, length, flags);
    return __real_sync_file_range(fd, offset, length, flags);
}

int __wrap_posix_fadvise(int fd, off_t offset, off_t length, int advice)
{
    record(Recorded::Call::Fadvise, fd, offset, length, advice);
    return __real_posix_fadvise(fd, offset, length, advice);
}

int __wrap_fdatasync(int fd)
{
    record(Recorded::Call::Fdatasync, fd, 0, 0, 0);
    return __real_fdatasync(fd);
}

int __wrap_fsync(int fd)
{
    record(Recorded::Call::Fsync, fd, 0, 0, 0);
    return __real_fsync(fd);
}
}

namespace vellicot {
namespace {

using Call = Recorded::Call;

FileDescriptor writtenFile(const std::string& path, size_t size)
{
    FileDescriptor file(::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    const std::string bytes = test::photo('w', size);
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot be
    // used in a function that returns one.
    EXPECT_EQ(::write(file.get(), bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    return file;
}

// How many of the file's pages are in the page cache.
size_t residentPages(int fd, size_t size)
{
    void* map = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
    // A failed mapping counts as resident: the nonzero size makes a check for 0 pages fail instead
    // of passing unmeasured.
    if (map == MAP_FAILED)
        return size;
    const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    // One byte per page, rounded up: with 4096-byte pages, 100000 bytes need 25 entries, the last
    // page being partly used.
    std::vector<unsigned char> pages((size + page - 1) / page);
    ::mincore(map, size, pages.data());
    ::munmap(map, size);
    size_t resident = 0;
    // Only the lowest bit of each mincore byte says whether the page is resident; the others are
    // reserved.
    for (unsigned char flags : pages)
        resident += flags & 1;
    return resident;
}

TEST(SystemFileSystem, OnADiskTheWaitCoversTheWholeFileUntilItsDataIsWritten)
{
    const test::TempFolder folder;
    SystemFileSystem files;
    const FileDescriptor file = writtenFile(folder / "copy", 100000);
    takeRecorded();
    ASSERT_TRUE(files.startWriteBack(file.get()).ok());
    ASSERT_TRUE(files.waitWriteBack(file.get()).ok());
    const std::vector<Recorded> calls = takeRecorded();
    ASSERT_EQ(calls.size(), 2u);
    for (const Recorded& call : calls) {
        EXPECT_EQ(call.call, Call::SyncFileRange);
        EXPECT_EQ(call.fd, file.get());
        EXPECT_EQ(call.offset, 0);
        EXPECT_EQ(call.length, 0);  // to the end of the file
    }
    EXPECT_EQ(calls[0].flags, SYNC_FILE_RANGE_WRITE);
    // Waiting before as well as after covers pages already being written when the call starts,
    // such as those the first call submitted.
    EXPECT_EQ(calls[1].flags, SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
}

TEST(SystemFileSystem, DroppingTheCacheLeavesNoPageOfTheFileInMemory)
{
    const test::TempFolder folder;
    SystemFileSystem files;
    const FileDescriptor file = writtenFile(folder / "copy", 1 << 20);
    // POSIX_FADV_DONTNEED leaves dirty pages in place, so the data must be written before the
    // cache can be dropped.
    ASSERT_TRUE(files.waitWriteBack(file.get()).ok());
    // With no page resident beforehand, the later check for 0 would prove nothing.
    if (residentPages(file.get(), 1 << 20) == 0)
        GTEST_SKIP() << "the temporary folder keeps no page cache";
    takeRecorded();
    ASSERT_TRUE(files.dropCache(file.get()).ok());
    EXPECT_EQ(residentPages(file.get(), 1 << 20), 0u);
    const std::vector<Recorded> calls = takeRecorded();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].call, Call::Fadvise);
    EXPECT_EQ(calls[0].flags, POSIX_FADV_DONTNEED);
    EXPECT_EQ(calls[0].length, 0);
}

// Behind exfat-fuse and ntfs-3g, only an fsync makes the daemon write its
// device, and the daemon's device has a cache of its own.
class OnADaemonsDisk : public testing::TestWithParam<test::ImageMount::Format> {};

INSTANTIATE_TEST_SUITE_P(SystemFileSystem, OnADaemonsDisk,
                         testing::Values(test::ImageMount::Format::Exfat, test::ImageMount::Format::Ntfs),
                         [](const auto& format) {
                             return format.param == test::ImageMount::Format::Exfat ? "exFAT" : "NTFS";
                         });

TEST_P(OnADaemonsDisk, TheWaitIsAnFsyncAndTheDevicesCacheIsDroppedToo)
{
    const test::TempFolder folder;
    test::ImageMount disk(folder / "disk", folder / "disk.img", 16, GetParam());
    if (!disk.mounted())
        GTEST_SKIP() << "no such disk through FUSE here: " << disk.reason();
    SystemFileSystem files;
    // Declared after the disk, so the descriptor is closed before the disk object is destroyed.
    const FileDescriptor file = writtenFile(disk.path() + "/copy", 100000);
    struct stat info {};
    ASSERT_EQ(::fstat(file.get(), &info), 0);
    takeRecorded();
    ASSERT_TRUE(files.waitWriteBack(file.get()).ok());
    ASSERT_TRUE(files.dropCache(file.get()).ok());
    const std::vector<Recorded> calls = takeRecorded();
    ASSERT_EQ(calls.size(), 3u);
    // FUSE passes fdatasync to the daemon as an fsync request with a data-only flag. It must come
    // before both drops, since unwritten pages would stay cached.
    EXPECT_EQ(calls[0].call, Call::Fdatasync);
    EXPECT_EQ(calls[0].fd, file.get());
    EXPECT_EQ(calls[1].call, Call::Fadvise);
    EXPECT_EQ(calls[1].fd, file.get());
    EXPECT_EQ(calls[2].call, Call::Fadvise);
    // The file's st_dev is matched with the st_rdev recorded for the descriptor, which shows that
    // the second drop went to the disk under the file.
    EXPECT_EQ(calls[2].blockDevice, info.st_dev);  // the loop device the daemon reads
    EXPECT_EQ(calls[2].flags, POSIX_FADV_DONTNEED);
    EXPECT_EQ(calls[2].length, 0);

    // The final sync of a run: the daemon flushes what it keeps when its folder is fsynced.
    const FileDescriptor run(::open(disk.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(files.syncFileSystem(run.get()).ok());
    const std::vector<Recorded> synced = takeRecorded();
    ASSERT_EQ(synced.size(), 1u);
    EXPECT_EQ(synced[0].call, Call::Fsync);
    EXPECT_EQ(synced[0].fd, run.get());
}

}  // namespace
}  // namespace vellicot
