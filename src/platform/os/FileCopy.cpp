#include "FileCopy.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <random>
#include <sys/file.h>
#include <thread>
#include <vector>

namespace vellicot {
namespace {

// A short fixed-length name, so that a copy of a file whose own name is near the
// file system's limit still has room for its temporary.
constexpr std::string_view temporaryPrefix = ".vellicot-";
constexpr size_t temporaryRandomLength = 6;
constexpr std::string_view temporaryAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr int namingAttempts = 100;

// Each write of n bytes makes the page cache take a block of n bytes of memory.
// Blocks of 256 KiB and more get split out of free 2 MiB ones once smaller free
// blocks run short, and a virtual machine hands its free 2 MiB blocks back to its
// host (the balloon's free page reporting): every first touch of them then waits
// for the host, and a run took up to twice as long. At 128 KiB, the size cp
// writes, no run met it.
constexpr size_t bufferSize = size_t(128) << 10;
// How much of a large file passes between two looks at the window.
constexpr size_t chunkSize = size_t(8) << 20;
// A copy this large is read back as it is written: its read-back would otherwise
// add a tenth of a long video's copy to its end.
constexpr off_t readAlongFrom = off_t(4) * off_t(chunkSize);
// How much of a settled copy is read ahead from the disk: a small photo whole; the
// kernel reads on ahead of a large one's reads by itself, and several large ones
// read ahead at once would crowd the cache.
constexpr off_t readAheadUpTo = off_t(8) * off_t(bufferSize);

using Step = CopyOutcome::Step;

std::string newTemporaryName()
{
    thread_local std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<size_t> pick(0, temporaryAlphabet.size() - 1);
    std::string name(temporaryPrefix);
    for (size_t i = 0; i < temporaryRandomLength; ++i)
        name.push_back(temporaryAlphabet[pick(random)]);
    return name;
}

CopyOutcome failedAt(Step step, int error)
{
    return {step, error};
}

CopyOutcome fromCall(const CallResult& result)
{
    return result.ok() ? CopyOutcome{} : failedAt(Step::Destination, result.error);
}

CopyOutcome writeAll(FileSystem& files, int fd, const char* data, size_t size)
{
    while (size > 0) {
        const CallResult written = files.write(fd, data, size);
        if (!written.ok())
            return fromCall(written);
        if (written.value == 0)
            return failedAt(Step::Destination, EIO);
        data += written.value;
        size -= static_cast<size_t>(written.value);
    }
    return {};
}

// The buffer of the calling thread's copies: one a thread, not one a file, whose
// allocation and clearing would weigh on every small file.
std::vector<char>& threadBuffer()
{
    thread_local std::vector<char> buffer(bufferSize);
    return buffer;
}

// Reads a copy on from where sofar has come into its hash, up to end, or to the
// file's end without one: the failure of a read (EIO for a file that ends before end).
CallResult hashOn(FileSystem& files, int fd, std::optional<off_t> end, ReadBackSoFar& sofar)
{
    std::vector<char>& buffer = threadBuffer();
    while (!end || sofar.offset < *end) {
        const size_t wanted =
            end ? static_cast<size_t>(std::min<off_t>(off_t(buffer.size()), *end - sofar.offset)) : buffer.size();
        const CallResult got = files.readAt(fd, buffer.data(), wanted, sofar.offset);
        if (!got.ok())
            return got;
        if (got.value == 0)
            return end ? CallResult::failure(EIO) : CallResult::success();
        sofar.hash.add(buffer.data(), static_cast<size_t>(got.value));
        sofar.offset += got.value;
    }
    return CallResult::success();
}

// Reads bytes back from the disk into a hash, from where it has come to up to end:
// the copy's data waited onto the disk, its cached pages dropped, then read.
void readBackUpTo(FileSystem& files, int fd, off_t end, ReadBackSoFar& sofar)
{
    const CallResult onDisk = files.waitWriteBack(fd);
    const CallResult dropped = onDisk.ok() ? files.dropCache(fd) : onDisk;
    const CallResult read = dropped.ok() ? hashOn(files, fd, end, sofar) : dropped;
    sofar.error = read.ok() ? 0 : read.error;
}

// Reads a large copy back from its disk on a thread of its own while the card's
// bytes are still being written to it: each time the writer tells of another
// chunk, what was written so far. The copy's end is read back once it is complete.
class ReadBackAlong {
public:
    ReadBackAlong(FileSystem& files, int fd) : files_(files), fd_(fd), thread_([this] { run(); }) {}
    ~ReadBackAlong() { stop(); }
    ReadBackAlong(const ReadBackAlong&) = delete;
    ReadBackAlong& operator=(const ReadBackAlong&) = delete;

    void written(off_t bytes)
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            written_ = bytes;
        }
        changed_.notify_one();
    }

    ReadBackSoFar finish()
    {
        stop();
        return std::move(sofar_);
    }

private:
    void stop()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        changed_.notify_one();
        if (thread_.joinable())
            thread_.join();
    }

    void run()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return done_ || written_ > sofar_.offset; });
            if (done_)
                return;
            const off_t upTo = written_;
            lock.unlock();
            readBackUpTo(files_, fd_, upTo, sofar_);
            lock.lock();
            if (sofar_.error != 0)
                return;
        }
    }

    FileSystem& files_;
    const int fd_;
    std::mutex mutex_;
    std::condition_variable changed_;
    off_t written_ = 0;
    bool done_ = false;
    ReadBackSoFar sofar_;  // the reading thread's until it is joined
    std::thread thread_;
};

// Calls betweenChunks each time another chunk of bytes has passed, and tells the
// copies read back as they are written how far they are written.
class ChunkCounter {
public:
    ChunkCounter(const std::function<void()>& betweenChunks, const std::vector<std::unique_ptr<ReadBackAlong>>& along)
        : betweenChunks_(betweenChunks), along_(along)
    {
    }

    void passed(size_t bytes)
    {
        pending_ += bytes;
        written_ += off_t(bytes);
        if (pending_ >= chunkSize) {
            pending_ = 0;
            for (const auto& reader : along_) {
                if (reader)
                    reader->written(written_);
            }
            if (betweenChunks_)
                betweenChunks_();
        }
    }

private:
    const std::function<void()>& betweenChunks_;
    const std::vector<std::unique_ptr<ReadBackAlong>>& along_;
    size_t pending_ = 0;
    off_t written_ = 0;
};

// Writes the bytes to each copy still being written; one whose write fails is
// left behind with its failure.
void writeToEach(FileSystem& files, std::vector<CopyInto*>& live, const char* data, size_t size)
{
    for (auto copy = live.begin(); copy != live.end();) {
        const CopyOutcome written = writeAll(files, (*copy)->written.temporary.fd(), data, size);
        if (written.ok()) {
            ++copy;
            continue;
        }
        (*copy)->outcome = written;
        copy = live.erase(copy);
    }
}

CopyOutcome copyByReadAndWrite(FileSystem& files, int in, std::vector<CopyInto*>& live, ContentHash* hash,
                               ChunkCounter& chunks)
{
    std::vector<char>& buffer = threadBuffer();
    while (!live.empty()) {
        const CallResult got = files.read(in, buffer.data(), buffer.size());
        if (!got.ok())
            return failedAt(Step::Source, got.error);
        if (got.value == 0)
            return {};
        const size_t size = static_cast<size_t>(got.value);
        if (hash)
            hash->add(buffer.data(), size);
        writeToEach(files, live, buffer.data(), size);
        chunks.passed(size);
    }
    return {};
}

bool cannotCopyInKernel(int error)
{
    return error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == EBADF;
}

// The bytes already read from the source's head go first; the kernel copies the
// rest where it can between these two files (never when they are to be hashed, nor
// into two copies from one read); else the plain loop does. Returns a failure to
// read the card; the copies keep their own.
CopyOutcome copyBytes(FileSystem& files, SourceFile& source, std::vector<CopyInto*>& live, ContentHash* hash,
                      ChunkCounter& chunks)
{
    const int in = source.fd();
    const std::string& head = source.readSoFar();
    if (source.readError() != 0)
        return failedAt(Step::Source, source.readError());
    if (hash)
        hash->add(head.data(), head.size());
    writeToEach(files, live, head.data(), head.size());
    chunks.passed(head.size());
    if (hash || live.size() != 1)
        return copyByReadAndWrite(files, in, live, hash, chunks);
    CopyInto& only = *live.front();
    const int out = only.written.temporary.fd();
    if (head.empty() && files.cloneFile(out, in).ok())
        return {};
    bool copiedAny = false;
    for (;;) {
        const CallResult copied = files.copyRange(in, out, chunkSize);
        if (copied.ok() && copied.value > 0) {
            copiedAny = true;
            chunks.passed(static_cast<size_t>(copied.value));
            continue;
        }
        if (copied.ok())
            return {};
        if (copiedAny || !cannotCopyInKernel(copied.error)) {
            only.outcome = fromCall(copied);
            return {};
        }
        return copyByReadAndWrite(files, in, live, nullptr, chunks);
    }
}

// A copy's bytes are all written: its permission bits and its times.
CopyOutcome finishWriting(FileSystem& files, const struct stat& info, const std::optional<ContentHash>& hash,
                          CopyCheck check, CopyMode mode, WrittenCopy* written)
{
    const int out = written->temporary.fd();
    // Cards (FAT, exFAT) report every file executable and writable by all: a copy
    // takes the photo's read and write bits through the umask, as a new file does,
    // so that a photo kept read-only on the card stays so.
    const mode_t bits = mode == CopyMode::AsNewFile ? 0666 : info.st_mode & 0666;
    const CallResult moded = files.setMode(out, bits & ~files.creationMask());
    if (!moded.ok())
        return fromCall(moded);
    const timespec times[2] = {info.st_atim, info.st_mtim};
    const CallResult timed = files.setTimes(out, times);
    if (!timed.ok())
        return fromCall(timed);
    written->size = info.st_size;
    written->modified = info.st_mtim;
    written->expected = hash ? std::optional<ContentHash::Value>(hash->value()) : std::nullopt;
    written->readBack = check == CopyCheck::ReadBack;
    return {};
}

// Reads a file back on from where sofar has come, to its end, and hashes its
// bytes: the failure of a read, else the bytes read and their hash.
CallResult hashRest(FileSystem& files, int fd, ReadBackSoFar sofar, off_t* size, ContentHash::Value* hash)
{
    const CallResult read = hashOn(files, fd, std::nullopt, sofar);
    if (!read.ok())
        return read;
    *size = sofar.offset;
    *hash = sofar.hash.value();
    return CallResult::success();
}

// Makes something under a fresh temporary name (a file, a link), drawing another
// name while the one drawn is taken; *name is the last one drawn.
template <typename Make>
CallResult underFreshName(Make make, std::string* name)
{
    CallResult made = CallResult::failure(EEXIST);
    for (int attempt = 0; attempt < namingAttempts && made.error == EEXIST; ++attempt) {
        *name = newTemporaryName();
        made = make(*name);
    }
    return made;
}

// Locks a new hidden temporary, so that no sweep takes it for stale, and tells
// whether the name still holds it: a sweep may have come between its creation
// and the lock.
bool holdsItsName(FileSystem& files, int folderFd, const std::string& name, int fd)
{
    files.lock(fd, LOCK_EX);  // where locks are refused, sweeps cannot lock it either and leave it
    struct stat held {}, named {};
    return files.status(fd, held).ok() &&
           files.statusAt(folderFd, name, named, AT_SYMLINK_NOFOLLOW).ok() && named.st_dev == held.st_dev &&
           named.st_ino == held.st_ino;
}

// Renames within a folder unless `to` exists. Where the file system cannot rename
// so (FUSE daemons), the name is looked for and given under a lock of the folder
// that every run of this program takes for it: two runs never replace each
// other's copies there, though another program could still come between.
CallResult renameWithoutReplacing(FileSystem& files, int folderFd, const std::string& from, const std::string& to)
{
    const CallResult renamed = files.renameNoReplaceAt(folderFd, from, folderFd, to);
    if (renamed.error != EINVAL)
        return renamed;
    files.lock(folderFd, LOCK_EX);
    struct stat existing {};
    const CallResult result = files.statusAt(folderFd, to, existing, AT_SYMLINK_NOFOLLOW).ok()
                                  ? CallResult::failure(EEXIST)
                                  : files.renameAt(folderFd, from, folderFd, to);
    files.lock(folderFd, LOCK_UN);
    return result;
}

}  // namespace

Temporary::~Temporary()
{
    discard();
}

Temporary::Temporary(Temporary&& other) noexcept
    : files_(other.files_), folderFd_(other.folderFd_), fd_(std::move(other.fd_)),
      hiddenName_(std::move(other.hiddenName_))
{
    other.hiddenName_.clear();
}

Temporary& Temporary::operator=(Temporary&& other) noexcept
{
    if (this != &other) {
        discard();
        files_ = other.files_;
        folderFd_ = other.folderFd_;
        fd_ = std::move(other.fd_);
        hiddenName_ = std::move(other.hiddenName_);
        other.hiddenName_.clear();
    }
    return *this;
}

void Temporary::discard()
{
    if (!hiddenName_.empty())
        files_->unlinkAt(folderFd_, hiddenName_);
    hiddenName_.clear();
    if (fd_.valid())
        fd_.close();
}

CopyOutcome Temporary::createUnnamed(FileSystem& files, int folderFd, Temporary* made)
{
    made->discard();
    made->files_ = &files;
    made->folderFd_ = folderFd;
    // A file without a name is linked in through /proc. Whether /proc is there is
    // asked once: it does not come and go.
    static const bool canLink = [&files] {
        struct stat proc {};
        return files.statusAt(AT_FDCWD, "/proc/self/fd", proc, 0).ok();
    }();
    const CallResult unnamed = canLink ? files.openAt(folderFd, ".", O_TMPFILE | O_RDWR, 0600)
                                       : CallResult::failure(EOPNOTSUPP);
    if (!unnamed.ok())
        return failedAt(Step::Destination, unnamed.error);
    made->fd_ = FileDescriptor(unnamed, files);
    return {};
}

CopyOutcome Temporary::create(FileSystem& files, int folderFd, Temporary* made)
{
    const CopyOutcome unnamed = createUnnamed(files, folderFd, made);
    if (unnamed.ok())
        return {};
    // Without files without names, a hidden one serves.
    if (unnamed.error == EOPNOTSUPP || unnamed.error == EISDIR || unnamed.error == EINVAL) {
        std::string name;
        const CallResult created = underFreshName(
            [&](const std::string& fresh) {
                const CallResult opened = files.openAt(folderFd, fresh, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
                if (!opened.ok() || holdsItsName(files, folderFd, fresh, static_cast<int>(opened.value)))
                    return opened;
                // Another run's sweep took it for stale before the lock: draw again.
                files.close(static_cast<int>(opened.value));
                return CallResult::failure(EEXIST);
            },
            &name);
        if (!created.ok())
            return fromCall(created);
        made->fd_ = FileDescriptor(created, files);
        made->hiddenName_ = name;
        return {};
    }
    return unnamed;
}

CopyOutcome Temporary::name(const std::string& finalName, bool replace)
{
    FileSystem& files = *files_;
    if (hiddenName_.empty()) {
        const CallResult linked = files.linkOpenFile(fd(), folderFd_, finalName);
        if (linked.ok() || linked.error != EEXIST) {
            if (linked.ok())
                fd_.close();
            return fromCall(linked);
        }
        if (!replace)
            return failedAt(Step::NameTaken, EEXIST);
        // A file is being replaced: the copy takes a hidden name, then the file's
        // place; locked first, so that no other run's sweep takes it for stale.
        files.lock(fd(), LOCK_EX);
        std::string hidden;
        const CallResult hiddenLink = underFreshName(
            [&](const std::string& fresh) { return files.linkOpenFile(fd(), folderFd_, fresh); }, &hidden);
        if (!hiddenLink.ok())
            return fromCall(hiddenLink);
        hiddenName_ = hidden;
    } else {
        // Closing a second descriptor hands over a write error that a network file
        // system keeps for the close, while this one keeps the lock.
        const CallResult second = files.duplicate(fd());
        const CallResult closed = second.ok() ? files.close(static_cast<int>(second.value)) : second;
        if (!closed.ok())
            return fromCall(closed);
    }
    const CallResult renamed = replace ? files.renameAt(folderFd_, hiddenName_, folderFd_, finalName)
                                       : renameWithoutReplacing(files, folderFd_, hiddenName_, finalName);
    if (!renamed.ok())
        return renamed.error == EEXIST && !replace ? failedAt(Step::NameTaken, EEXIST) : fromCall(renamed);
    hiddenName_.clear();
    fd_.close();
    return {};
}

CopyOutcome startCopy(FileSystem& files, const std::string& source, int folderFd, bool verify,
                      const std::function<void()>& betweenChunks, WrittenCopy* written)
{
    SourceFile in;
    const CallResult opened = SourceFile::open(files, source, &in);
    if (!opened.ok())
        return failedAt(Step::Source, opened.error);
    return startCopy(files, in, folderFd, verify ? CopyCheck::ReadBack : CopyCheck::None, betweenChunks, written);
}

CopyOutcome startCopy(FileSystem& files, SourceFile& in, int folderFd, CopyCheck check,
                      const std::function<void()>& betweenChunks, WrittenCopy* written, CopyMode mode)
{
    std::vector<CopyInto> into(1);
    into.front().folderFd = folderFd;
    startCopies(files, in, into, check, betweenChunks, mode);
    *written = std::move(into.front().written);
    return into.front().outcome;
}

CopyOutcome startCopies(FileSystem& files, SourceFile& in, std::vector<CopyInto>& into, CopyCheck check,
                        const std::function<void()>& betweenChunks, CopyMode mode)
{
    std::vector<CopyInto*> live;
    for (CopyInto& copy : into) {
        const Temporary& ready = copy.written.temporary;
        if (ready.fd() < 0 || ready.folderFd() != copy.folderFd)
            copy.outcome = Temporary::create(files, copy.folderFd, &copy.written.temporary);
        if (copy.outcome.ok())
            live.push_back(&copy);
    }
    std::optional<ContentHash> hash;
    if (check != CopyCheck::None)
        hash.emplace();
    std::vector<std::unique_ptr<ReadBackAlong>> along(into.size());
    for (size_t i = 0; i < into.size() && check == CopyCheck::ReadBack && in.size() >= readAlongFrom; ++i) {
        if (into[i].outcome.ok())
            along[i] = std::make_unique<ReadBackAlong>(files, into[i].written.temporary.fd());
    }
    ChunkCounter chunks(betweenChunks, along);
    const CopyOutcome read = live.empty() ? CopyOutcome{} : copyBytes(files, in, live, hash ? &*hash : nullptr, chunks);
    for (CopyInto* copy : live) {
        if (!read.ok())
            copy->outcome = read;
        else if (copy->outcome.ok())
            copy->outcome = finishWriting(files, in.info(), hash, check, mode, &copy->written);
    }
    for (size_t i = 0; i < into.size(); ++i) {
        if (along[i])
            into[i].written.readSoFar = along[i]->finish();
    }
    return read;
}

void settleCopy(FileSystem& files, WrittenCopy& written)
{
    if (written.settled)
        return;
    const int fd = written.temporary.fd();
    const CallResult onDisk = files.waitWriteBack(fd);
    if (!onDisk.ok() || !written.readBack) {
        written.settled = fromCall(onDisk);
        return;
    }
    const CallResult dropped = files.dropCache(fd);
    if (!dropped.ok()) {
        written.settled = failedAt(Step::ReadBack, dropped.error);
        return;
    }
    // Only a hint: the reads that follow come from the disk whether it is taken or not.
    const off_t from = written.readSoFar ? written.readSoFar->offset : 0;
    files.readAhead(fd, from, std::min(written.size - from, readAheadUpTo));
    written.settled = CopyOutcome{};
}

CopyOutcome proveCopy(FileSystem& files, WrittenCopy& written)
{
    settleCopy(files, written);
    if (!written.settled->ok())
        return *written.settled;
    if (written.readBack) {
        ReadBackSoFar sofar = written.readSoFar ? std::move(*written.readSoFar) : ReadBackSoFar{};
        if (sofar.error != 0)
            return failedAt(Step::ReadBack, sofar.error);
        off_t size = 0;
        ContentHash::Value hash;
        const CallResult read = hashRest(files, written.temporary.fd(), std::move(sofar), &size, &hash);
        if (!read.ok())
            return failedAt(Step::ReadBack, read.error);
        if (size != written.size || !(hash == *written.expected))
            return failedAt(Step::Mismatch, 0);
    }
    return {};
}

CopyOutcome completeCopy(FileSystem& files, WrittenCopy& written, const std::string& name, bool replace)
{
    const CopyOutcome proven = proveCopy(files, written);
    return proven.ok() ? written.temporary.name(name, replace) : proven;
}

CallResult hashFromDisk(FileSystem& files, int fd, off_t* size, ContentHash::Value* hash)
{
    const CallResult dropped = files.dropCache(fd);
    return dropped.ok() ? hashRest(files, fd, {}, size, hash) : dropped;
}

CopyOutcome copyFileSafely(FileSystem& files, const std::string& source, int folderFd, const std::string& name,
                           bool verify)
{
    WrittenCopy written;
    const CopyOutcome started = startCopy(files, source, folderFd, verify, {}, &written);
    return started.ok() ? completeCopy(files, written, name, true) : started;
}

bool isTemporaryName(std::string_view name)
{
    if (name.size() != temporaryPrefix.size() + temporaryRandomLength ||
        name.substr(0, temporaryPrefix.size()) != temporaryPrefix)
        return false;
    return std::all_of(name.begin() + static_cast<long>(temporaryPrefix.size()), name.end(),
                       [](char c) { return temporaryAlphabet.find(c) != std::string_view::npos; });
}

void removeStaleTemporaries(FileSystem& files, int folderFd)
{
    std::vector<std::string> names;
    if (!files.listFolder(folderFd, names).ok())
        return;
    for (const std::string& name : names) {
        if (!isTemporaryName(name))
            continue;
        const FileDescriptor file(files.openAt(folderFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK), files);
        struct stat held {}, named {};
        if (!file.valid() || !files.status(file.get(), held).ok() || !S_ISREG(held.st_mode))
            continue;
        // A copy that is still being written holds its lock.
        if (!files.lock(file.get(), LOCK_EX | LOCK_NB).ok())
            continue;
        if (files.statusAt(folderFd, name, named, AT_SYMLINK_NOFOLLOW).ok() && named.st_dev == held.st_dev &&
            named.st_ino == held.st_ino)
            files.unlinkAt(folderFd, name);
    }
}

void removeStaleTemporariesInFolders(FileSystem& files, int parentFd)
{
    std::vector<std::string> names;
    if (!files.listFolder(parentFd, names).ok())
        return;
    for (const std::string& name : names) {
        const FileDescriptor folder(
            files.openAt(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK), files);
        if (folder.valid())
            removeStaleTemporaries(files, folder.get());
    }
}

}  // namespace vellicot
