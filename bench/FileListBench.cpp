// Lists a folder of 10,000 camera files into the file list with the "*.jpg" mask
// and, in the same run, times `ls` sorting the same folder. Prints the ratio.
#include "FileListBox.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

// Handed to ls unchanged, so the caller's locale decides how it sorts.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double medianOf(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

// Returns milliseconds. Taking the median keeps a slow first run, with nothing cached yet, from
// shifting the result.
template <typename Work>
double timeMedian(int runs, Work work)
{
    std::vector<double> samples;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        work();
        samples.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return medianOf(samples);
}

// Starts ls directly, without a shell whose own start would be timed too; creating the process
// still counts.
void runLs(const std::string& folder)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Applied in the child only: its output is discarded, while this process keeps its own stdout
    // for the results.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    char ls[] = "ls";
    std::string path = folder;
    char* argv[] = {ls, path.data(), nullptr};
    pid_t pid = 0;
    // The pid is valid only after a successful spawn. Waiting makes the timing cover the whole of
    // ls and leaves no zombie behind.
    if (posix_spawnp(&pid, "ls", &actions, nullptr, argv, environ) == 0)
        waitpid(pid, nullptr, 0);
    posix_spawn_file_actions_destroy(&actions);
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "vellicot-bench-list";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const char* endings[] = {".JPG", ".jpg", ".CR2", ".MOV"};
    for (int i = 0; i < 10000; ++i) {
        char name[32];
        // The endings take turns, 2,500 files each: 0 gives IMG_0000.JPG, 5 gives IMG_0005.jpg, so
        // both spellings sit among other types.
        std::snprintf(name, sizeof name, "IMG_%04d%s", i, endings[i % 4]);
        std::ofstream(folder / name) << 'x';
    }

    const int runs = 21;
    vellicot::FileListBox list;
    // Called before the timing, which covers Update alone.
    list.setDirectory(folder.string());
    const double ours = timeMedian(runs, [&] { list.Update(); });
    const double reference = timeMedian(runs, [&] { runLs(folder.string()); });
    std::printf("file list: %.2f ms for %d names; ls: %.2f ms\n", ours, list.count(), reference);
    // Both medians are in milliseconds, so the units cancel; below 1 the list was faster than ls.
    std::printf("file-list vs ls: %.2f\n", ours / reference);
    std::filesystem::remove_all(folder);
    return 0;
}
