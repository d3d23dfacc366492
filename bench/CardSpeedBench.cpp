// Copies from a card that reads at a card's speed: an ext4 and an exFAT image
// (exFAT through FUSE, its daemon in the same group) on a loop device whose reads
// the blkio controller holds to 90 MB/s, cold before each side (caches dropped),
// onto a folder of the disk. A verified run is timed against reading the card
// once (cat), an unverified one against cp -r + sync, the sides alternating which
// goes first over at least 5 rounds.
#include "Application.h"
#include "BenchSupport.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace vellicot::bench;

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
        return writeTo(path_ / "blkio.throttle.read_bps_device", std::to_string(major(device)) + ":" +
                                                                      std::to_string(minor(device)) + " " +
                                                                      std::to_string(bytesPerSecond));
    }

private:
    fs::path path_;
    bool joined_ = false;
};

// A card in an image file on a loop device, filled with photos, its reads held
// to a card's speed.
class ThrottledCard {
public:
    ThrottledCard(const fs::path& root, const std::string& format, const ThrottleGroup& group)
        : image_(root / ("card-" + format + ".img")), path_(root / ("card-" + format))
    {
        fs::create_directories(path_);
        run("truncate -s 1G '" + image_.string() + "'");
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
    fs::path photos() const { return path_ / "DCIM"; }

private:
    fs::path image_;
    fs::path path_;
    std::string loop_;
    std::string reason_;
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

}  // namespace

int main(int argc, char** argv)
{
    runHeadless();
    vellicot::Application app(argc, argv);
    // Arguments: the folder of the disk to copy into, and how many rounds.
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
    for (const std::string format : {"ext4", "exfat"}) {
        const ThrottledCard card(root, format, group);
        if (!card.ready()) {
            std::printf("%s card skipped: %s\n", format.c_str(), card.reason().c_str());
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
    }
    fs::remove_all(root);
    return 0;
}
