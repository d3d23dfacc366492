// Drives the real copy button offscreen over two generated card sets (200 photos
// of 4 to 8 MB; 3,000 of 20 KB) on a card of their own (a tmpfs mount where the
// system allows), onto a folder of the disk, and in the same run times the
// reference on the same sets: `cp -r` plus one `sync`, and for verified runs also
// the copies' cached pages dropped (`vmtouch -e`) and the folders compared
// (`diff -r -q`). Rounds alternate which side goes first. Prints the ratios, then
// what each step of a file costs on its own, and what the disk and the page cache
// went through during one unverified run of each side on the large set.
#include "Application.h"
#include "BenchSupport.h"
#include "FileCopy.h"
#include "FileDescriptor.h"
#include "SystemFileSystem.h"
#include "TForm1.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <tuple>
#include <vector>

namespace fs = std::filesystem;
using namespace vellicot::bench;

namespace {

vellicot::SystemFileSystem systemFiles;

double timeReference(const fs::path& source, const fs::path& destination, bool verify)
{
    const std::string from = "'" + source.string() + "'";
    const std::string to = "'" + destination.string() + "'";
    std::string command = "cp -r " + from + " " + to + " && sync";
    if (verify)
        command += " && vmtouch -q -e " + to + " && diff -r -q " + from + " " + to;
    const auto start = Clock::now();
    run(command);
    return secondsSince(start);
}

// The copy run against cp (and vmtouch and diff when verifying) on one set.
double compare(const fs::path& root, const fs::path& set, bool verify, int rounds)
{
    const fs::path out = root / "out";
    const auto side = [&](bool program) {
        return [&, program] {
            const double seconds = program ? timeCopyRun(root, set, out, verify) : timeReference(set, out, verify);
            fs::remove_all(out);
            run("sync");
            return seconds;
        };
    };
    const Rounds times = alternate(rounds, side(true), side(false));
    std::printf("  %s copy run against reference: %s\n", verify ? "verified" : "unverified", times.summary().c_str());
    return times.ratio();
}

// What each step of a file costs on its own, over a set.
void profileSteps(const fs::path& root, const fs::path& set)
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(set))
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    const fs::path target = root / "profile";
    fs::create_directories(target);
    const double n = static_cast<double>(files.size());
    // Each twice: the first pass over a set of photos pays for memory that this
    // machine touches for the first time, up to four times a pass's cost.
    for (bool verify : {false, true, false, true}) {
        fs::create_directories(target);
        const vellicot::FileDescriptor folder(::open(target.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        std::vector<vellicot::WrittenCopy> written(files.size());
        auto start = Clock::now();
        for (size_t i = 0; i < files.size(); ++i)
            vellicot::startCopy(systemFiles, files[i].string(), folder.get(), verify, {}, &written[i]);
        const double writing = secondsSince(start) / n;
        start = Clock::now();
        for (size_t i = 0; i < files.size(); ++i)
            vellicot::completeCopy(systemFiles, written[i], files[i].filename().string(), false);
        const double completing = secondsSince(start) / n;
        start = Clock::now();
        systemFiles.syncFileSystem(folder.get());
        const double sync = secondsSince(start);
        std::printf("  %s, per file: read and written %.1f us, on the disk%s and named %.1f us; one sync %.1f ms\n",
                    verify ? "verified" : "unverified", writing * 1e6, verify ? ", read back" : "",
                    completing * 1e6, sync * 1e3);
        fs::remove_all(target);
        run("sync");
    }
    fs::create_directories(target);
    const vellicot::FileDescriptor folder(::open(target.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Opened on folders that are there: the last run's destination is gone.
    std::ofstream(root / "program/vellicot.ini") << "[PATH]\nSaveFolder=" << target.string() << "\nLoadFolder=" << set.string()
                                                 << "\n";
    SystemDesktop desktop;
    vellicot::TForm1 form(systemServices(), desktop.services(), vellicot::AppFolders{(root / "program").string(), (root / "config").string()});
    auto start = Clock::now();
    for (size_t i = 0; i < files.size(); ++i)
        QCoreApplication::processEvents();
    const double events = secondsSince(start) / n;
    start = Clock::now();
    for (size_t i = 0; i < files.size(); ++i)
        form.showFreeSpace(systemFiles.freeSpace(folder.get()).value);
    const double freeSpace = secondsSince(start) / n;
    std::printf("  per file: events %.1f us, free-space label and repaint %.1f us\n", events * 1e6, freeSpace * 1e6);
    fs::remove_all(target);
}

// What the destination's disk and the page cache went through while a side ran:
// its write requests and their mean size, from the device's counters, the most
// memory seen dirty and under write-back, from /proc/vmstat, sampled every 5 ms,
// and the processor time it took (this process's, the sampler's own left out, and
// its children's), which is time not spent waiting for the disk. Counts from
// start() to report().
class DiskActivity {
public:
    explicit DiskActivity(const fs::path& destination)
    {
        struct stat info {};
        ::stat(destination.c_str(), &info);
        device_ = "/sys/dev/block/" + std::to_string(major(info.st_dev)) + ":" + std::to_string(minor(info.st_dev)) +
                  "/stat";
    }

    void start()
    {
        std::tie(writesBefore_, sectorsBefore_) = deviceWrites();
        done_ = false;
        mostDirty_ = mostWriteback_ = samplesWriting_ = samples_ = 0;
        sampler_ = std::thread([this] {
            while (!done_) {
                const auto [dirty, writeback] = pageCounts();
                mostDirty_ = std::max(mostDirty_, dirty);
                mostWriteback_ = std::max(mostWriteback_, writeback);
                samplesWriting_ += writeback > 0;
                ++samples_;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            samplerSeconds_ = processorSeconds({RUSAGE_THREAD});
        });
        processorBefore_ = processorSeconds({RUSAGE_SELF, RUSAGE_CHILDREN});
    }

    // Prints what the side went through, with the time it took by its own clock.
    void report(const char* what, double seconds)
    {
        const double processor = processorSeconds({RUSAGE_SELF, RUSAGE_CHILDREN}) - processorBefore_;
        done_ = true;
        sampler_.join();
        const auto [writesAfter, sectorsAfter] = deviceWrites();
        const long long writes = writesAfter - writesBefore_;
        const double megabytes = (sectorsAfter - sectorsBefore_) * 512.0 / 1e6;
        std::printf("  %s: %.3f s, %.3f s of processor time; %lld write requests of %.0f KB on average "
                    "(%.0f MB); at most %lld MB dirty and %lld MB under write-back; write-back seen in %.0f %% "
                    "of the time\n",
                    what, seconds, processor - samplerSeconds_, writes, writes ? megabytes * 1e3 / writes : 0.0,
                    megabytes, mostDirty_ * 4096 >> 20, mostWriteback_ * 4096 >> 20,
                    samples_ ? 100.0 * samplesWriting_ / samples_ : 0.0);
    }

private:
    std::pair<long long, long long> deviceWrites() const
    {
        std::ifstream stat(device_);
        long long field[7] = {};
        for (long long& value : field)
            stat >> value;
        return {field[4], field[6]};  // writes completed, sectors written
    }

    static double processorSeconds(std::initializer_list<int> whose)
    {
        double seconds = 0;
        for (int who : whose) {
            rusage usage{};
            ::getrusage(who, &usage);
            for (const timeval& time : {usage.ru_utime, usage.ru_stime})
                seconds += static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
        }
        return seconds;
    }

    static std::pair<long long, long long> pageCounts()
    {
        std::ifstream vmstat("/proc/vmstat");
        std::string name;
        long long value = 0, dirty = 0, writeback = 0;
        while (vmstat >> name >> value) {
            if (name == "nr_dirty")
                dirty = value;
            else if (name == "nr_writeback")
                writeback = value;
        }
        return {dirty, writeback};
    }

    std::string device_;
    long long writesBefore_ = 0, sectorsBefore_ = 0;
    double processorBefore_ = 0, samplerSeconds_ = 0;
    std::atomic<bool> done_{false};
    long long mostDirty_ = 0, mostWriteback_ = 0, samplesWriting_ = 0, samples_ = 0;
    std::thread sampler_;
};

// The card: a tmpfs of its own where the system allows, as a card is a file
// system of its own; else a folder of the disk.
struct Card {
    explicit Card(const fs::path& where) : path(where)
    {
        fs::create_directories(path);
        if (::mount("CARD", path.c_str(), "tmpfs", 0, "size=2g") == 0) {
            mounted = true;
            std::printf("card on tmpfs\n");
        } else {
            std::printf("card on the disk (a tmpfs cannot be mounted here: %s)\n", std::strerror(errno));
        }
    }
    ~Card()
    {
        if (mounted)
            ::umount2(path.c_str(), MNT_DETACH);
    }
    fs::path path;
    bool mounted = false;
};

}  // namespace

int main(int argc, char** argv)
{
    runHeadless();
    vellicot::Application app(argc, argv);
    // Arguments: the folder of the disk to copy into, which sets to run (large,
    // small or both) and how many rounds.
    const fs::path root = fs::path(argc > 1 ? argv[1] : "/var/tmp") / "vellicot-bench-copy";
    const std::string sets = argc > 2 ? argv[2] : "both";
    const int rounds = std::max(7, argc > 3 ? std::atoi(argv[3]) : 11);
    fs::remove_all(root);
    const Card card(root / "card");
    std::printf("destination: %s\n", root.c_str());
    if (sets != "small")
        makeSet(card.path / "large/DCIM", 200, 4 << 20, 8 << 20);
    makeSet(card.path / "small/DCIM", 3000, 20 << 10, 20 << 10);
    run("sync");

    for (bool verify : {false, true}) {
        const char* line = verify ? "verified copy-run vs cp + cmp" : "copy-run vs cp";
        if (sets != "small")
            std::printf("%s, large files: %.3f\n", line, compare(root, card.path / "large/DCIM", verify, rounds));
        if (sets != "large")
            std::printf("%s, small files: %.3f\n", line, compare(root, card.path / "small/DCIM", verify, rounds));
    }
    std::printf("where the time goes, small files:\n");
    profileSteps(root, card.path / "small/DCIM");
    if (sets != "small") {
        std::printf("where the time goes, large files:\n");
        profileSteps(root, card.path / "large/DCIM");
        std::printf("what the disk was asked, large files, unverified:\n");
        DiskActivity disk(root);
        const fs::path out = root / "out";
        // The window opens before the counts start: the rounds time the press alone.
        const double ours = timeCopyRun(root, card.path / "large/DCIM", out, false, [&] { disk.start(); });
        disk.report("copy run", ours);
        fs::remove_all(out);
        run("sync");
        disk.start();
        disk.report("cp + sync", timeReference(card.path / "large/DCIM", out, false));
        fs::remove_all(out);
        run("sync");
    }
    fs::remove_all(root / "program");
    fs::remove_all(root / "config");
    return 0;
}
