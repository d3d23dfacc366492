// Copies from a card that reads at a card's speed: an ext4 and an exFAT image
// (exFAT through FUSE, its daemon in the same group) on a loop device whose reads
// the blkio controller holds to 90 MB/s, cold before each side (caches dropped),
// onto a folder of the disk. A verified run is timed against reading the card
// once (cat), an unverified one against cp -r + sync, the sides alternating which
// goes first over at least 5 rounds. On the exFAT card, runs by shooting day over
// JPEG, HEIF and CR3-like photos of four days are timed against the same runs
// without, and against reading the card once, each with the bytes the card gave.
// With "two", verified runs onto two disks at once (the destination and a tmpfs
// backup), with and without an ASC MHL history, are timed against reading the card
// once and against a verified run onto one disk, with the bytes the card gave each.
// With "erase", what an erase of the exFAT card costs before each photo goes: each
// photo's copy read back from the disk (its cache dropped) and compared with the
// recorded hash, timed against reading the card once and reading the copies once.
// With "preview", the preview of one file of each kind on the exFAT card, cold, is
// timed against reading that file once (cat), with the bytes each read from the
// card: a CR3-like file and a TIFF-based RAW file of 25 MB with a 1 MB preview, a
// HEIC photo of 3000 x 2000 with a thumbnail of 320 (as phones write them) from
// heif-enc, and a 10 s MP4 of 1080p from ffmpeg.
// With "gvfs", the exFAT card is read as a camera on a cable is, through the
// desktop's gvfs (its localtest back end and FUSE mount, started on the session
// bus, which must be a private one: dbus-run-session), by runs unverified and
// verified against cp -r + sync from the same folder.
#include "Application.h"
#include "BenchSupport.h"
#include "EarlierCopies.h"
#include "GvfsSession.h"
#include "PhotoFixtures.h"
#include "PreviewPicture.h"
#include "ProvenCopies.h"
#include "SystemFileSystem.h"
#include "TempFolder.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
#include <random>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace vellicot::bench;
namespace test = vellicot::test;

namespace {

constexpr long cardBytesPerSecond = 90'000'000;
// About 480 MB, so that a run's fixed end (the last photo verified, the final
// sync) weighs as in an import of a real card, not many times more.
constexpr int photoCount = 80;
const fs::path blkio = "/sys/fs/cgroup/blkio";

// A command's output, its last line break taken off; empty when it failed.
std::string output(const std::string& command)
{
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen((command + " 2>/dev/null").c_str(), "r"), ::pclose);
    std::string text;
    char buffer[256];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe.get()))
        text += buffer;
    const int status = pipe ? ::pclose(pipe.release()) : -1;
    if (status != 0)
        return {};
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

bool writeTo(const fs::path& file, const std::string& text)
{
    std::ofstream out(file);
    out << text << std::flush;
    return static_cast<bool>(out);
}

// This process (and what it starts from now on) in a blkio group of its own.
class ThrottleGroup {
public:
    ThrottleGroup() : path_(blkio / "vellicot-card-bench")
    {
        std::error_code error;
        fs::create_directories(path_, error);
        joined_ = !error && writeTo(path_ / "cgroup.procs", std::to_string(::getpid()));
    }
    ~ThrottleGroup()
    {
        writeTo(blkio / "cgroup.procs", std::to_string(::getpid()));
        std::error_code ignored;
        fs::remove(path_, ignored);
    }
    bool joined() const { return joined_; }
    bool limitReads(dev_t device, long bytesPerSecond) const
    {
        return limit("blkio.throttle.read_bps_device", device, bytesPerSecond);
    }
    // Read requests a second, as an A1 card promises them; 0 lifts the limit.
    bool limitReadRequests(dev_t device, long requestsPerSecond) const
    {
        return limit("blkio.throttle.read_iops_device", device, requestsPerSecond);
    }

private:
    bool limit(const char* file, dev_t device, long value) const
    {
        return writeTo(path_ / file,
                       std::to_string(major(device)) + ":" + std::to_string(minor(device)) + " " + std::to_string(value));
    }

    fs::path path_;
    bool joined_ = false;
};

// A card in an image file on a loop device, filled with photos, its reads held
// to a card's speed.
class ThrottledCard {
public:
    ThrottledCard(const fs::path& root, const std::string& format, const ThrottleGroup& group)
        : image_(root / ("card-" + format + ".img")), path_(root / ("card-" + format)), format_(format)
    {
        fs::create_directories(path_);
        run("truncate -s 2G '" + image_.string() + "'");
        const std::string make = format == "exfat" ? "mkfs.exfat" : "mkfs.ext4 -q -F";
        if (std::system((make + " '" + image_.string() + "' > /dev/null").c_str()) != 0) {
            reason_ = make + " failed";
            return;
        }
        loop_ = output("losetup --show -f '" + image_.string() + "'");
        if (loop_.empty()) {
            reason_ = "no loop device";
            return;
        }
        const std::string mount = format == "exfat" ? "mount.exfat-fuse -o rw '" : "mount -t ext4 '";
        mounted_ = std::system((mount + loop_ + "' '" + path_.string() + "' 2> /dev/null").c_str()) == 0;
        if (!mounted_) {
            reason_ = "cannot mount " + format;
            return;
        }
        makeSet(path_ / "DCIM", photoCount, 5 << 20, 7 << 20);
        run("sync");
        struct stat device {};
        if (::stat(loop_.c_str(), &device) != 0 || !group.limitReads(device.st_rdev, cardBytesPerSecond))
            reason_ = "the blkio controller refused the limit";
        device_ = device.st_rdev;
    }
    ~ThrottledCard()
    {
        if (mounted_)
            run("umount '" + path_.string() + "'");
        if (!loop_.empty())
            run("losetup -d '" + loop_ + "'");
        std::error_code ignored;
        fs::remove(image_, ignored);
        fs::remove(path_, ignored);
    }
    bool ready() const { return reason_.empty(); }
    const std::string& reason() const { return reason_; }
    const std::string& format() const { return format_; }
    // How far the card's device reads ahead, in 512-byte sectors: a loop device as
    // far as its backing disk, a card reader 128 KB.
    void readAhead(int sectors) const { run("blockdev --setra " + std::to_string(sectors) + " '" + loop_ + "'"); }
    fs::path photos() const { return path_ / "DCIM"; }
    dev_t device() const { return device_; }
    // The photos replaced by others.
    void refill(const std::function<void(const fs::path&)>& make) const
    {
        fs::remove_all(photos());
        fs::create_directories(photos());
        make(photos());
        run("sync");
    }
    // What the card's device has read so far (its block layer's count).
    std::int64_t bytesRead() const
    {
        std::ifstream stat("/sys/block/" + fs::path(loop_).filename().string() + "/stat");
        std::int64_t reads = 0, merged = 0, sectors = 0;
        stat >> reads >> merged >> sectors;
        return sectors * 512;
    }

private:
    fs::path image_;
    fs::path path_;
    std::string format_;
    std::string loop_;
    std::string reason_;
    dev_t device_ = 0;
    bool mounted_ = false;
};

void dropCaches()
{
    run("sync");
    if (!writeTo("/proc/sys/vm/drop_caches", "3"))
        std::fprintf(stderr, "cannot drop the caches: the sides are not cold\n");
}

double timed(const std::string& command)
{
    const auto start = Clock::now();
    run(command);
    return secondsSince(start);
}

// Our side against the reference, each side cold.
Rounds compare(int rounds, const std::function<double()>& ours, const std::function<double()>& theirs,
               const fs::path& out)
{
    const auto cold = [&out](const std::function<double()>& what) {
        return [&out, what] {
            dropCaches();
            const double seconds = what();
            fs::remove_all(out);
            run("sync");
            return seconds;
        };
    };
    return alternate(rounds, cold(ours), cold(theirs));
}

// The seconds each side took, round by round, and the bytes the card gave it.
struct Turns {
    std::vector<std::vector<double>> seconds, bytes;
};

// Each side cold, in rounds that turn which goes first; tidy runs after each side, untimed.
Turns turnRounds(const ThrottledCard& card, int rounds, const std::vector<std::function<double()>>& sides,
                 const std::function<void()>& tidy)
{
    const int count = static_cast<int>(sides.size());
    Turns turns{std::vector<std::vector<double>>(sides.size()), std::vector<std::vector<double>>(sides.size())};
    for (int round = 0; round < rounds; ++round) {
        for (int turn = 0; turn < count; ++turn) {
            const auto side = static_cast<size_t>((round + turn) % count);
            dropCaches();
            const std::int64_t before = card.bytesRead();
            turns.seconds[side].push_back(sides[side]());
            turns.bytes[side].push_back(double(card.bytesRead() - before));
            tidy();
            run("sync");
        }
    }
    return turns;
}

// Photos of one kind, 5 to 7 MB each, taken on four days: each made from a real
// file (a JPEG whose moment the exiv2 tool set, a HEIF photo heif-enc made of it,
// a CR3-like file), its date set per photo, its bytes filled up with random ones
// where the kind keeps its image (after a JPEG's end, in a HEIF file's free box,
// in a CR3 file's media).
void makeDatedSet(const fs::path& folder, const std::string& kind, const std::string& templates)
{
    std::mt19937_64 random(photoCount);
    const std::string made = templates + "/" + kind;
    std::string head;
    if (kind == "JPEG" || kind == "HEIC") {
        const std::string jpeg = templates + "/template.jpg";
        std::ofstream(jpeg, std::ios::binary) << test::jpegPhoto(0, 640, 480);
        test::setExif(jpeg, {{"Exif.Photo.DateTimeOriginal", "2026:12:09 08:15:02"}});
        if (kind == "HEIC" && !test::runTool({"heif-enc", "-q", "50", jpeg, "-o", made}))
            std::fprintf(stderr, "heif-enc failed\n");
        head = test::readFile(kind == "HEIC" ? made : jpeg);
    }
    for (int i = 0; i < photoCount; ++i) {
        const size_t size = (5 << 20) + random() % (2 << 20);
        std::string filler(size, '\0');
        for (size_t at = 0; at + 8 <= size; at += 8) {
            const std::uint64_t word = random();
            std::memcpy(filler.data() + at, &word, 8);
        }
        const std::string day = "2026:12:1" + std::to_string(i % 4);
        std::string bytes;
        if (kind == "CR3") {
            bytes = test::cr3File(day + " 10:00:00", day + " 08:15:02", 0);
            bytes.resize(bytes.size() - 8);  // the empty media box, written again below with the filler
            const std::uint32_t boxSize = htonl(static_cast<std::uint32_t>(size + 8));
            bytes.append(reinterpret_cast<const char*>(&boxSize), 4);
            bytes += "mdat" + filler;
        } else {
            bytes = head;
            const size_t date = bytes.find("2026:12:09");
            bytes.replace(date, 10, day);
            if (kind == "HEIC") {
                const std::uint32_t boxSize = htonl(static_cast<std::uint32_t>(size + 8));
                bytes.append(reinterpret_cast<const char*>(&boxSize), 4);
                bytes += "free";
            }
            bytes += filler;
        }
        char name[32];
        std::snprintf(name, sizeof name, "IMG_%04d.%s", i, kind.c_str());
        std::ofstream(folder / name, std::ios::binary) << bytes;
    }
}

// Verified runs by shooting day and without, and cat, in rounds that turn which
// goes first; the median time and bytes the card read of each.
void compareShootingDays(const ThrottledCard& card, const fs::path& root, const fs::path& out, int rounds)
{
    const fs::path templates = root / "templates";
    for (const std::string kind : {"JPEG", "HEIC", "CR3"}) {
        fs::create_directories(templates);
        card.refill([&](const fs::path& folder) { makeDatedSet(folder, kind, templates.string()); });
        const std::string photos = "'" + card.photos().string() + "'";
        const Turns turns = turnRounds(card, rounds,
                                       {
                                           [&] {
                                               return timeCopyRun(root, card.photos(), out, true, {},
                                                                  "FilterIndex=2\nByShootingDay=1\n", "yyyymmdd");
                                           },
                                           [&] { return timeCopyRun(root, card.photos(), out, true, {}, "FilterIndex=2\n"); },
                                           [&] { return timed("cat " + photos + "/* > /dev/null"); },
                                       },
                                       [&] { fs::remove_all(out); });
        const auto& seconds = turns.seconds;
        const auto& bytes = turns.bytes;
        std::vector<double> dayRatios, plainRatios;
        for (int round = 0; round < rounds; ++round) {
            dayRatios.push_back(seconds[0][round] / seconds[2][round]);
            plainRatios.push_back(seconds[1][round] / seconds[2][round]);
        }
        const auto range = [](const std::vector<double>& values) {
            return std::to_string(*std::min_element(values.begin(), values.end())).substr(0, 5) + "-" +
                   std::to_string(*std::max_element(values.begin(), values.end())).substr(0, 5);
        };
        std::printf("exfat card, %s: verified copy-run by shooting day vs reading the card once: %.3f (rounds %s); "
                    "without shooting days: %.3f (rounds %s)\n",
                    kind.c_str(), median(dayRatios), range(dayRatios).c_str(), median(plainRatios),
                    range(plainRatios).c_str());
        std::printf("  medians: by day %.2f s, without %.2f s, cat %.2f s; bytes read from the card: by day %.0f, "
                    "without %.0f, cat %.0f (by day / without: %.4f)\n",
                    median(seconds[0]), median(seconds[1]), median(seconds[2]), median(bytes[0]), median(bytes[1]),
                    median(bytes[2]), median(bytes[0]) / median(bytes[1]));
        fs::remove_all(templates);
    }
    // The parts after this one copy the card's own photos: with the CR3 files left,
    // the list showed none, and they timed runs that copied nothing.
    card.refill([](const fs::path& folder) { makeSet(folder, photoCount, 5 << 20, 7 << 20); });
}

// Verified runs onto two disks (with the ASC MHL history and without), onto one,
// and cat, in rounds that turn which goes first; the time and the card's bytes of each.
void compareTwoDisks(const ThrottledCard& card, const fs::path& root, const fs::path& out, int rounds)
{
    const fs::path backup = root / "backup";
    fs::create_directories(backup);
    if (std::system(("mount -t tmpfs -o size=1g BACKUP '" + backup.string() + "'").c_str()) != 0) {
        std::printf("two disks skipped: cannot mount a tmpfs for the backup\n");
        return;
    }
    const std::string photos = "'" + card.photos().string() + "'";
    const Turns turns = turnRounds(
        card, rounds,
        {
            [&] { return timeCopyRun(root, card.photos(), out, true, {}, "Backup=1\n", "'run'", backup); },
            [&] { return timeCopyRun(root, card.photos(), out, true, {}, "Backup=1\nAscMhl=1\n", "'run'", backup); },
            [&] { return timeCopyRun(root, card.photos(), out, true); },
            [&] { return timed("cat " + photos + "/* > /dev/null"); },
        },
        [&] {
            fs::remove_all(out);
            fs::remove_all(backup / "run");
        });
    const auto& seconds = turns.seconds;
    const auto& bytes = turns.bytes;
    const auto ratios = [&](int ours, int theirs) {
        std::vector<double> each;
        for (int round = 0; round < rounds; ++round)
            each.push_back(seconds[ours][round] / seconds[theirs][round]);
        char text[96];
        std::snprintf(text, sizeof text, "%.3f (rounds %.3f-%.3f)", median(each),
                      *std::min_element(each.begin(), each.end()), *std::max_element(each.begin(), each.end()));
        return std::string(text);
    };
    std::printf("exfat card onto two disks (the destination and a tmpfs): verified copy-run vs reading the card once: "
                "%s; with the ASC MHL history vs without: %s; vs a verified run onto one disk: %s\n",
                ratios(0, 3).c_str(), ratios(1, 0).c_str(), ratios(0, 2).c_str());
    std::printf("  medians: two disks %.2f s, with the history %.2f s, one disk %.2f s, cat %.2f s; bytes read from "
                "the card: two disks %.0f, one disk %.0f (two / one: %.4f)\n",
                median(seconds[0]), median(seconds[1]), median(seconds[2]), median(seconds[3]), median(bytes[0]),
                median(bytes[2]), median(bytes[0]) / median(bytes[2]));
    run("umount '" + backup.string() + "'");
}

// The proof an erase makes of each photo of the card (copied once, verified, before
// the rounds), against cat of the card and cat of the copies; each side cold.
void compareEraseProof(const ThrottledCard& card, const fs::path& root, const fs::path& out, int rounds)
{
    timeCopyRun(root, card.photos(), out, true);
    const vellicot::VolumeId volume = vellicot::volumeOf(card.photos().string());
    const vellicot::PhotoFolder folder = vellicot::photoFolderOf(volume, card.photos().string());
    const std::vector<vellicot::RecordedCopy> rows =
        systemServices().record.copiesFrom(folder.card, folder.relative).value_or(std::vector<vellicot::RecordedCopy>());
    int proven = 0;
    const auto prove = [&] {
        vellicot::SystemFileSystem files;
        proven = 0;
        const auto start = Clock::now();
        for (const auto& entry : fs::directory_iterator(card.photos())) {
            struct stat photo {};
            ::stat(entry.path().c_str(), &photo);
            std::vector<vellicot::RecordedCopy> mine;
            for (const vellicot::RecordedCopy& row : rows) {
                if (row.path == folder.relative + "/" + entry.path().filename().string())
                    mine.push_back(row);
            }
            proven += vellicot::proveCopies(files, volume, photo, mine, false).proven() ? 1 : 0;
        }
        return secondsSince(start);
    };
    const Turns turns = turnRounds(card, rounds,
                                   {
                                       prove,
                                       [&] { return timed("cat '" + card.photos().string() + "'/* > /dev/null"); },
                                       [&] { return timed("cat '" + out.string() + "'/*/* > /dev/null"); },
                                   },
                                   [] {});
    const auto& seconds = turns.seconds;
    const auto ratios = [&](int theirs) {
        std::vector<double> each;
        for (int round = 0; round < rounds; ++round)
            each.push_back(seconds[0][round] / seconds[static_cast<size_t>(theirs)][round]);
        char text[96];
        std::snprintf(text, sizeof text, "%.3f (rounds %.3f-%.3f)", median(each),
                      *std::min_element(each.begin(), each.end()), *std::max_element(each.begin(), each.end()));
        return std::string(text);
    };
    std::printf("exfat card, erase: proving each photo's copy (read back from the disk, cold) vs reading the card once: "
                "%s; vs reading the copies once: %s\n",
                ratios(1).c_str(), ratios(2).c_str());
    std::printf("  medians: proof %.2f s (%d of %d photos proven), cat of the card %.2f s, cat of the copies %.2f s; "
                "bytes read from the card by the proof: %.0f\n",
                median(seconds[0]), proven, photoCount, median(seconds[1]), median(seconds[2]), median(turns.bytes[0]));
    fs::remove_all(out);
}

// A TIFF-based RAW file: one image directory, then its 16-bit samples (24 MB for
// 4096 x 3072); the exiv2 tool puts a preview in.
std::string tiffRaw(std::uint32_t width, std::uint32_t height)
{
    const std::uint32_t samples = width * height * 2;
    const std::uint32_t entries[][3] = {{256, 4, width}, {257, 4, height}, {258, 3, 16}, {259, 3, 1}, {262, 3, 1},
                                        {273, 4, 0},     {277, 3, 1},      {278, 4, height}, {279, 4, samples}};
    const auto count = static_cast<std::uint32_t>(std::size(entries));
    std::string tiff("II*\0", 4);
    const auto put = [&tiff](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            tiff += static_cast<char>((value >> (8 * i)) & 0xff);
    };
    put(8, 4);
    put(count, 2);
    for (const auto& [tag, type, value] : entries) {
        put(tag, 2);
        put(type, 2);
        put(1, 4);
        put(tag == 273 ? 8 + 2 + 12 * count + 4 : value, 4);
    }
    put(0, 4);
    return tiff + std::string(samples, 'd');
}

// A JPEG of a megabyte, 1620 x 1080, as a camera's preview is.
std::string previewJpeg()
{
    return test::jpegPhoto(std::size_t(1) << 20, 1620, 1080);
}

// The card holds one file of each kind; each preview, the picture the box shows
// (decoded, as its first paint does), against cat of its file, each side cold.
void comparePreviews(const ThrottledCard& card, const fs::path& root, int rounds)
{
    const std::string jpeg = previewJpeg();
    card.refill([&](const fs::path& folder) {
        std::ofstream(folder / "IMG_0001.CR3", std::ios::binary) << test::cr3WithPreview(jpeg, 1620, 1080, 25 << 20);
        std::ofstream(folder / "IMG_0002.DNG", std::ios::binary) << tiffRaw(4096, 3072);
        std::ofstream(folder / "IMG_0002-thumb.jpg", std::ios::binary) << jpeg;
        run("exiv2 -it '" + (folder / "IMG_0002.DNG").string() + "' && rm '" + (folder / "IMG_0002-thumb.jpg").string() + "'");
        run("ffmpeg -loglevel error -y -f lavfi -i testsrc2=s=3000x2000:d=1 -frames:v 1 '" + (root / "big.png").string() +
            "' && heif-enc -q 80 -t 320 '" + (root / "big.png").string() + "' -o '" + (folder / "IMG_0003.HEIC").string() + "'");
        run("ffmpeg -loglevel error -y -f lavfi -i testsrc2=s=1920x1080:r=30:d=10 -pix_fmt yuv420p -b:v 8M '" +
            (folder / "MVI_0004.MP4").string() + "'");
    });
    // As a card reader reads ahead, not as the loop device's backing disk.
    card.readAhead(256);
    for (const char* name : {"IMG_0001.CR3", "IMG_0002.DNG", "IMG_0003.HEIC", "MVI_0004.MP4"}) {
        const fs::path file = card.photos() / name;
        bool shown = false;
        const Turns turns = turnRounds(card, rounds,
                                       {
                                           [&] {
                                               const auto start = Clock::now();
                                               const vellicot::PreviewPicture picture = vellicot::previewOf(file.string(), 75, 60);
                                               if (picture.jpeg)
                                                   picture.jpeg->decode(false);
                                               shown = picture.jpeg || picture.decoded;
                                               return secondsSince(start);
                                           },
                                           [&] { return timed("cat '" + file.string() + "' > /dev/null"); },
                                       },
                                       [] {});
        std::vector<double> each;
        for (int round = 0; round < rounds; ++round)
            each.push_back(turns.seconds[0][round] / turns.seconds[1][round]);
        std::printf("%s card, preview of %s (%.1f MB%s): time to the preview vs reading the file once: %.3f (rounds "
                    "%.3f-%.3f); bytes read from the card: %.0f (cat %.0f)\n",
                    card.format().c_str(), name, double(fs::file_size(file)) / 1e6, shown ? "" : ", NOT SHOWN", median(each),
                    *std::min_element(each.begin(), each.end()), *std::max_element(each.begin(), each.end()),
                    median(turns.bytes[0]), median(turns.bytes[1]));
    }
    card.readAhead(5120);
}

// Runs from the card reached through gvfs against cp -r + sync from the same
// folder. gvfs's daemons are started from here, in the card's throttle group.
void compareThroughGvfs(const ThrottledCard& card, const fs::path& root, const fs::path& out, int rounds)
{
    test::GvfsSession gvfs;
    const fs::path device = gvfs.mount("localtest://" + card.photos().parent_path().string());
    const fs::path photos = device.string() + card.photos().string();
    std::printf("through gvfs: %s\n", photos.c_str());
    const std::string reference = "cp -r '" + photos.string() + "' '" + out.string() + "' && sync";
    for (const bool verify : {false, true}) {
        const Rounds times = compare(
            rounds, [&] { return timeCopyRun(root, photos, out, verify); }, [&] { return timed(reference); }, out);
        std::printf("exfat card through gvfs: %s copy-run vs cp -r + sync from the same folder: %.3f\n  %s\n",
                    verify ? "verified" : "unverified", times.ratio(), times.summary().c_str());
    }
}

// What this process has held at most since the count was reset, and holds now, in bytes.
std::int64_t memoryLine(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string name;
    std::int64_t kilobytes = 0;
    while (status >> name) {
        if (name == field) {
            status >> kilobytes;
            return kilobytes << 10;
        }
    }
    return 0;
}

// Many small files (thumbnails, sidecars, small JPEGs of 20 to 200 KB) off a card
// that also limits its requests, as an A1 card promises 1,500 random reads a
// second, its reader reading ahead 128 KB: the verified run against reading every
// file once.
void compareSmallFiles(const ThrottledCard& card, const ThrottleGroup& group, const fs::path& root,
                       const fs::path& out, int rounds)
{
    card.refill([](const fs::path& folder) { makeSet(folder, 3000, 20 << 10, 200 << 10); });
    card.readAhead(256);
    if (!group.limitReadRequests(card.device(), 1500)) {
        std::printf("small files skipped: the blkio controller refused the request limit\n");
        return;
    }
    const Rounds verified = compare(
        rounds, [&] { return timeCopyRun(root, card.photos(), out, true); },
        [&] { return timed("find '" + card.photos().string() + "' -type f -exec cat {} + > /dev/null"); }, out);
    group.limitReadRequests(card.device(), 0);
    std::printf("small files, 1,500 reads a second: verified copy-run vs reading each file once: %.3f\n  %s\n",
                verified.ratio(), verified.summary().c_str());
}

// One long video of 1 GB, verified, against reading it once, with the most memory
// the run took beyond what the program held before it.
void compareLongVideo(const ThrottledCard& card, const fs::path& root, const fs::path& out, int rounds)
{
    card.refill([](const fs::path& folder) {
        std::mt19937_64 random(1);
        std::vector<std::uint64_t> words(size_t(1) << 17);  // 1 MB
        std::ofstream video(folder / "MVI_0001.MP4", std::ios::binary);
        for (int megabyte = 0; megabyte < 1024; ++megabyte) {
            for (std::uint64_t& word : words)
                word = random();
            video.write(reinterpret_cast<const char*>(words.data()), std::streamsize(words.size() * 8));
        }
    });
    card.readAhead(256);
    std::vector<double> peaks, highWater;
    const Rounds verified = compare(
        rounds,
        [&] {
            // The high-water mark starts again from what the process holds now.
            writeTo("/proc/self/clear_refs", "5");
            const std::int64_t idle = memoryLine("VmRSS:");
            const double seconds = timeCopyRun(root, card.photos(), out, true, {}, "FilterIndex=2\n");
            highWater.push_back(double(memoryLine("VmHWM:")) / 1e6);
            peaks.push_back(highWater.back() - double(idle) / 1e6);
            return seconds;
        },
        [&] { return timed("cat '" + card.photos().string() + "'/* > /dev/null"); }, out);
    std::printf("1 GB video: verified copy-run vs reading it once: %.3f\n  %s\n", verified.ratio(),
                verified.summary().c_str());
    std::printf("peak memory above idle: %.0f MB (rounds %.0f to %.0f; the process's VmHWM %.0f MB)\n", median(peaks),
                *std::min_element(peaks.begin(), peaks.end()), *std::max_element(peaks.begin(), peaks.end()),
                median(highWater));
}

}  // namespace

int main(int argc, char** argv)
{
    runHeadless();
    vellicot::Application app(argc, argv);
    // Arguments: the folder of the disk to copy into, how many rounds, and "days"
    // for the runs by shooting day alone, "two" for the runs onto two disks alone,
    // "erase" for an erase's proof alone, "preview" for the previews alone, "small"
    // for many small files off a card that limits its requests, "video" for one long
    // video, or "gvfs" for the runs through gvfs alone.
    const fs::path root = fs::path(argc > 1 ? argv[1] : "/var/tmp") / "vellicot-bench-card";
    const int rounds = std::max(5, argc > 2 ? std::atoi(argv[2]) : 5);
    fs::remove_all(root);
    fs::create_directories(root);
    if (!fs::exists(blkio / "blkio.throttle.read_bps_device")) {
        std::printf("skipped: no blkio controller at %s\n", blkio.c_str());
        return 0;
    }
    const ThrottleGroup group;
    if (!group.joined()) {
        std::printf("skipped: cannot make a blkio group (needs root)\n");
        return 0;
    }
    std::printf("destination: %s; card of %d photos of 5 to 7 MB, reads held to %ld MB/s\n", root.c_str(), photoCount,
                cardBytesPerSecond / 1'000'000);
    const fs::path out = root / "out";
    const std::string alone = argc > 3 ? argv[3] : "";
    for (const std::string format : {"ext4", "exfat"}) {
        // The previews are of each card; the other parts, of the exFAT one.
        if (!alone.empty() && alone != "preview" && format != "exfat")
            continue;
        const ThrottledCard card(root, format, group);
        if (!card.ready()) {
            std::printf("%s card skipped: %s\n", format.c_str(), card.reason().c_str());
            continue;
        }
        if (alone == "days") {
            compareShootingDays(card, root, out, rounds);
            continue;
        }
        if (alone == "two") {
            compareTwoDisks(card, root, out, rounds);
            continue;
        }
        if (alone == "erase") {
            compareEraseProof(card, root, out, rounds);
            continue;
        }
        if (alone == "small") {
            compareSmallFiles(card, group, root, out, rounds);
            continue;
        }
        if (alone == "video") {
            compareLongVideo(card, root, out, rounds);
            continue;
        }
        if (alone == "preview") {
            comparePreviews(card, root, rounds);
            continue;
        }
        if (alone == "gvfs") {
            try {
                compareThroughGvfs(card, root, out, rounds);
            } catch (const std::exception& error) {
                std::printf("gvfs skipped: %s\n", error.what());
            }
            continue;
        }
        const std::string photos = "'" + card.photos().string() + "'";
        const Rounds verified = compare(
            rounds, [&] { return timeCopyRun(root, card.photos(), out, true); },
            [&] { return timed("cat " + photos + "/* > /dev/null"); }, out);
        std::printf("%s card: verified copy-run vs reading the card once, 90 MB/s card: %.3f\n  %s\n",
                    format.c_str(), verified.ratio(), verified.summary().c_str());
        const Rounds plain = compare(
            rounds, [&] { return timeCopyRun(root, card.photos(), out, false); },
            [&] { return timed("cp -r " + photos + " '" + out.string() + "' && sync"); }, out);
        std::printf("%s card: copy-run vs cp + sync, 90 MB/s card: %.3f\n  %s\n", format.c_str(), plain.ratio(),
                    plain.summary().c_str());
        if (format == "exfat") {
            compareShootingDays(card, root, out, rounds);
            compareTwoDisks(card, root, out, rounds);
            compareEraseProof(card, root, out, rounds);
            comparePreviews(card, root, rounds);
            compareSmallFiles(card, group, root, out, rounds);
            compareLongVideo(card, root, out, rounds);
        }
    }
    fs::remove_all(root);
    return 0;
}
