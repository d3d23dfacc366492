// Drives the real copy button offscreen over two generated card sets (200 photos
// of 4 to 8 MB; 3,000 of 20 KB) onto the same file system, and in the same run
// times `cp -r` of the same set plus one `sync`. Prints the ratios, then what
// the per-file steps of a run cost on their own.
#include "Application.h"
#include "Clock.h"
#include "Drives.h"
#include "FileCopy.h"
#include "FileDescriptor.h"
#include "SystemFileSystem.h"
#include "TForm1.h"
#include "Volumes.h"

#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

vellicot::SystemClock systemClock;
vellicot::SystemDrives systemDrives;
vellicot::SystemFileSystem systemFiles;

vellicot::Services services()
{
    return {vellicot::Dialogs::current(), systemClock, systemDrives, systemFiles};
}

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void makeSet(const fs::path& folder, int count, size_t minSize, size_t maxSize)
{
    fs::create_directories(folder);
    std::mt19937_64 random(count);
    std::vector<std::uint64_t> words(maxSize / 8 + 1);
    for (int i = 0; i < count; ++i) {
        const size_t size = minSize + random() % (maxSize - minSize + 1);
        for (size_t w = 0; w < size / 8 + 1; ++w)
            words[w] = random();
        char name[32];
        std::snprintf(name, sizeof name, "IMG_%04d.JPG", i);
        std::ofstream(folder / name, std::ios::binary).write(reinterpret_cast<const char*>(words.data()),
                                                             static_cast<std::streamsize>(size));
    }
}

void run(const std::string& command)
{
    if (std::system(command.c_str()) != 0)
        std::fprintf(stderr, "failed: %s\n", command.c_str());
}

double timeCopyRun(const fs::path& root, const fs::path& source, const fs::path& destination)
{
    fs::create_directories(destination);
    const std::string settings = "[PATH]\nSaveFolder=" + destination.string() + "\nLoadFolder=" + source.string() + "\n";
    fs::create_directories(root / "program");
    std::ofstream(root / "program/vellicot.ini") << settings;
    vellicot::TForm1 form(services(), vellicot::AppFolders{(root / "program").string(), (root / "config").string()});
    form.Edit1->setText("'run'");
    const auto start = Clock::now();
    form.Button1->click();
    return secondsSince(start);
}

double timeCp(const fs::path& source, const fs::path& destination)
{
    const auto start = Clock::now();
    run("cp -r '" + source.string() + "' '" + destination.string() + "' && sync");
    return secondsSince(start);
}

// Rounds alternate which side goes first, so that neither always starts on a disk
// still busy writing back what the other left.
double compare(const fs::path& root, const fs::path& set, int rounds)
{
    std::vector<double> ours, theirs, ratios;
    const auto runOurs = [&] {
        ours.push_back(timeCopyRun(root, set, root / "out-run"));
        fs::current_path(root);  // the run leaves the process in the folder about to go
        fs::remove_all(root / "out-run");
        run("sync");
    };
    const auto runTheirs = [&] {
        theirs.push_back(timeCp(set, root / "out-cp"));
        fs::remove_all(root / "out-cp");
        run("sync");
    };
    for (int round = 0; round < rounds; ++round) {
        if (round % 2 == 0) {
            runOurs();
            runTheirs();
        } else {
            runTheirs();
            runOurs();
        }
        ratios.push_back(ours.back() / theirs.back());
    }
    const auto [least, most] = std::minmax_element(ratios.begin(), ratios.end());
    std::printf("  copy run %.3f s, cp -r + sync %.3f s (medians of %d rounds, each side first in turn); "
                "round ratios %.3f to %.3f\n",
                median(ours), median(theirs), rounds, *least, *most);
    return median(ours) / median(theirs);
}

// What one file's steps cost on their own, over the small set.
void profileSteps(const fs::path& root, const fs::path& set)
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(set))
        files.push_back(entry.path());
    const fs::path target = root / "profile";
    fs::create_directories(target);
    vellicot::TForm1 form(services(), vellicot::AppFolders{(root / "program").string(), (root / "config").string()});
    const double n = static_cast<double>(files.size());
    auto start = Clock::now();
    for (size_t i = 0; i < files.size(); ++i)
        QCoreApplication::processEvents();
    const double events = secondsSince(start) / n;
    start = Clock::now();
    const vellicot::FileDescriptor folder(::open(target.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    for (size_t i = 0; i < files.size(); ++i)
        form.showFreeSpace(systemFiles.freeSpace(folder.get()).value);
    const double freeSpace = secondsSince(start) / n;
    start = Clock::now();
    for (size_t i = 0; i < files.size(); ++i)
        vellicot::DiskFree(target.string());
    const double statvfs = secondsSince(start) / n;
    start = Clock::now();
    for (const fs::path& file : files)
        vellicot::copyFileSafely(systemFiles, file.string(), folder.get(), file.filename().string(), true);
    const double copy = secondsSince(start) / n;
    start = Clock::now();
    systemFiles.syncFileSystem(folder.get());
    const double sync = secondsSince(start);
    std::printf("per file: events %.1f us, free-space label and repaint %.1f us (statvfs alone %.1f us), "
                "safe copy %.1f us; one sync %.1f ms\n",
                events * 1e6, freeSpace * 1e6, statvfs * 1e6, copy * 1e6, sync * 1e3);
    fs::remove_all(target);
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    vellicot::Application app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // Arguments: the folder to work in, and which sets to run (large, small or both).
    const fs::path root = fs::path(argc > 1 ? argv[1] : "/var/tmp") / "vellicot-bench-copy";
    const std::string sets = argc > 2 ? argv[2] : "both";
    const int rounds = 7;
    fs::remove_all(root);
    std::printf("making the sets in %s\n", root.c_str());
    if (sets != "small")
        makeSet(root / "large/DCIM", 200, 4 << 20, 8 << 20);
    makeSet(root / "small/DCIM", 3000, 20 << 10, 20 << 10);
    run("sync");

    if (sets != "small")
        std::printf("copy-run vs cp, large files: %.3f\n", compare(root, root / "large/DCIM", rounds));
    if (sets != "large")
        std::printf("copy-run vs cp, small files: %.3f\n", compare(root, root / "small/DCIM", rounds));
    profileSteps(root, root / "small/DCIM");
    fs::remove_all(root);
    return 0;
}
