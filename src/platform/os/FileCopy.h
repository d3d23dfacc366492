#pragma once

#include "ContentHash.h"
#include "FileDescriptor.h"
#include "FileSystem.h"
#include "SourceFile.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include <time.h>

namespace vellicot {

// How a copy ended. A failure says where: reading the card (a vanished or
// unreadable photo is the card's trouble), writing the destination, reading the
// copy back, or a copy read back that differs from what was read from the card.
// NameTaken is no failure: a file of its name appeared meanwhile (another run
// named it), and the copy waits, whole and unnamed, to be told whether to replace it.
struct CopyOutcome {
    enum class Step { None, Source, Destination, ReadBack, Mismatch, NameTaken };

    Step failed = Step::None;
    int error = 0;

    bool ok() const { return failed == Step::None; }
};

// A copy being written into a folder: a file without a name where the file system
// allows it, else one under a short hidden name, locked from its creation so that
// no other run takes it for stale. It gets its final name only through name();
// dropped unnamed, it leaves nothing behind.
class Temporary {
public:
    Temporary() = default;
    ~Temporary();
    Temporary(Temporary&& other) noexcept;
    Temporary& operator=(Temporary&& other) noexcept;

    static CopyOutcome create(FileSystem& files, int folderFd, Temporary* made);
    // Only a file without a name; fails where the file system makes none.
    static CopyOutcome createUnnamed(FileSystem& files, int folderFd, Temporary* made);

    int fd() const { return fd_.get(); }
    int folderFd() const { return folderFd_; }
    // Gives the copy its final name in its folder. A file of that name is replaced
    // only when replace is set: else the copy stays unnamed (NameTaken).
    CopyOutcome name(const std::string& finalName, bool replace);

private:
    void discard();

    FileSystem* files_ = nullptr;
    int folderFd_ = -1;
    FileDescriptor fd_{-1};
    std::string hiddenName_;  // empty for a file without a name
};

// What of a large copy was read back from its disk while the rest of it was still
// being written: the hash of its first `offset` bytes, or the error of that reading.
struct ReadBackSoFar {
    ContentHash hash;
    off_t offset = 0;
    int error = 0;
};

// A copy whose bytes are all written, not yet named. Its write-back is started by
// whoever completes it, off the thread that writes the next one: starting it costs
// a small photo more than its writing.
struct WrittenCopy {
    Temporary temporary;
    off_t size = 0;
    // The source's modification time, which the copy takes.
    timespec modified{};
    // The hash of the bytes read from the card, when they were hashed.
    std::optional<ContentHash::Value> expected;
    // Whether the copy is read back from the disk and compared before it is named.
    bool readBack = false;
    // Of a large copy read back, what was read back as it was written.
    std::optional<ReadBackSoFar> readSoFar;
    // How settling it went, once it was settled.
    std::optional<CopyOutcome> settled;
};

// Writes a copy of source into a temporary in the folder: its bytes (hashed as
// they are read when verify is set; otherwise by a reflink or an in-kernel copy
// where the file systems allow), its read and write permission bits through the
// umask, and its times. betweenChunks runs after each chunk of a large file, so
// that the window can stay alive. A large file to be read back is read back from
// the disk as it is written, chunk by chunk, on a thread of its own, so that a long
// video's read-back does not wait for its end.
CopyOutcome startCopy(FileSystem& files, const std::string& source, int folderFd, bool verify,
                      const std::function<void()>& betweenChunks, WrittenCopy* written);
// What is made sure of a copy: nothing more than its write-back; the card's bytes
// hashed as they are read (for a history that names them); or hashed and the copy
// read back from the disk and compared before it is named.
enum class CopyCheck { None, Hash, ReadBack };

// Where a copy's permission bits come from: the photo's read and write bits through
// the umask (a card's), or a new file's (0666 through the umask), for a device whose
// file system grants every file to its owner alone, as gvfs shows a camera's.
enum class CopyMode { FromPhoto, AsNewFile };

// The same for a source already opened, whose head may have been read: those bytes
// are written first, and the source is read on from where its head ends.
CopyOutcome startCopy(FileSystem& files, SourceFile& source, int folderFd, CopyCheck check,
                      const std::function<void()>& betweenChunks, WrittenCopy* written,
                      CopyMode mode = CopyMode::FromPhoto);

// One copy of a photo written into a folder among others from one read of the
// card, and how its writing went. Its temporary may have been made beforehand.
struct CopyInto {
    int folderFd = -1;
    WrittenCopy written;
    CopyOutcome outcome;
};

// Writes the photo into every folder at once, reading the card once: each chunk
// read goes to each copy (hashed once when hashed). A copy whose writing fails is
// left behind while the others go on; a failure to read the card fails them all
// and is what this returns. With one folder it is the copy above.
CopyOutcome startCopies(FileSystem& files, SourceFile& source, std::vector<CopyInto>& into, CopyCheck check,
                        const std::function<void()>& betweenChunks, CopyMode mode = CopyMode::FromPhoto);

// Waits until the copy's data has reached the disk; when it is to be read back,
// drops its cached pages and starts reading its head back from the disk. Done for
// several copies ahead of the one being named, their read-backs are on their way
// to the disk at once instead of one after the other.
void settleCopy(FileSystem& files, WrittenCopy& written);

// Settles the copy unless it was; when it is to be read back, reads it back from
// the disk and compares.
CopyOutcome proveCopy(FileSystem& files, WrittenCopy& written);

// Proves the copy; only then gives it its name, replacing a file of that name only
// when replace is set. On failure it gets none and leaves nothing behind.
CopyOutcome completeCopy(FileSystem& files, WrittenCopy& written, const std::string& name, bool replace);

// Reads a file back from its disk, its cached pages dropped first, and hashes its
// bytes: the failure of a read, else the bytes read and their hash.
CallResult hashFromDisk(FileSystem& files, int fd, off_t* size, ContentHash::Value* hash);

// Both steps at once: a file copied so that nothing can be lost. A file already at
// the destination stays as it was until its replacement is complete.
CopyOutcome copyFileSafely(FileSystem& files, const std::string& source, int folderFd, const std::string& name,
                           bool verify);

// Whether name is one of the temporary names of this program's copies.
bool isTemporaryName(std::string_view name);

// Removes from the folder the temporaries of copies that never finished (the
// program was killed): those that no running copy holds locked. Nothing else.
void removeStaleTemporaries(FileSystem& files, int folderFd);

// The same in each folder directly inside a folder (the run folders of earlier
// runs beside this one's), and nowhere deeper.
void removeStaleTemporariesInFolders(FileSystem& files, int parentFd);

}  // namespace vellicot
