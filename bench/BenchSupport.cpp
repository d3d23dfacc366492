/*
 * Makes the photo sets the copy benchmarks work on, presses the program's copy button on them and
 * sums up the times. A timed run writes a settings file, opens a form that reads its services from
 * here, and clicks. alternate() calls two such timers in turn and gathers their seconds in Rounds,
 * whose medians are the result. The clock, drives, files and record are shared by the whole
 * process, so the runs of one process add to the same record.
 */
#include "BenchSupport.h"

#include "Clock.h"
#include "Dialogs.h"
#include "Drives.h"
#include "EarlierCopies.h"
#include "SqliteCopyRecord.h"
#include "SystemFileSystem.h"
#include "TForm1.h"
#include "Volumes.h"

#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace vellicot::bench {
namespace {

SystemClock systemClock;
SystemDrives systemDrives;
SystemFileSystem systemFiles;
// Every run adds its copies to a real record, as the program's runs do: one of this
// benchmark's own, begun empty, so that no run measures the rows of earlier ones.
const fs::path recordFolder = [] {
    // This runs before main, as the file's globals are built from top to bottom. It must stay
    // above systemRecord, or the folder would be removed after the record was given its path.
    const fs::path folder = fs::temp_directory_path() / "vellicot-bench-record";
    fs::remove_all(folder);
    return folder;
}();
SqliteCopyRecord systemRecord((recordFolder / "copies.sqlite").string());

}  // namespace

void runHeadless()
{
    // A platform already chosen is kept; an empty value counts as none.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
}

Services systemServices()
{
    return {Dialogs::current(), systemClock, systemDrives, systemFiles, systemRecord};
}

std::vector<RecordedCopy> copiedPhotos(const fs::path& folder, const fs::path& copies, int count)
{
    fs::create_directories(folder);
    fs::create_directories(copies);
    const PhotoFolder photos = photoFolderOf(volumeOf(folder.string()), folder.string());
    std::vector<RecordedCopy> rows;
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "IMG_%04d.JPG", i);
        // The unnamed stream closes at the end of the statement, so stat below sees the whole
        // file: 8 bytes for photo 12.
        std::ofstream(folder / name) << "photo " << i;
        std::ofstream(copies / name) << "photo " << i;
        struct stat info {};
        ::stat((folder / name).c_str(), &info);
        RecordedCopy row;
        row.card = photos.card;
        row.fileSystem = "ext4";
        // Without the test, a photo at the top of the card would get a path with a leading slash.
        row.path = photos.relative.empty() ? name : photos.relative + "/" + name;
        row.size = info.st_size;
        row.modifiedNs = nanosecondsOf(info.st_mtim);
        row.copyPath = (copies / name).string();
        // Nothing is compared here: the same text was just written to both files.
        row.verified = true;
        row.copiedAt = 1797376512;
        rows.push_back(std::move(row));
    }
    return rows;
}

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Takes a copy, so the caller's order stays. It needs at least one value; of an even number it
// returns the upper middle one, 3 for 1, 2, 3, 4.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void makeSet(const fs::path& folder, int count, size_t minSize, size_t maxSize)
{
    fs::create_directories(folder);
    // Seeded with the count, so the same arguments make the same files again.
    std::mt19937_64 random(count);
    // The extra word covers sizes that are no multiple of 8: 20 bytes need 3 words, where 20 / 8
    // gives 2.
    std::vector<std::uint64_t> words(maxSize / 8 + 1);
    for (int i = 0; i < count; ++i) {
        // Both bounds can occur, and minSize must not exceed maxSize.
        const size_t size = minSize + random() % (maxSize - minSize + 1);
        for (size_t w = 0; w < size / 8 + 1; ++w)
            words[w] = random();
        char name[32];
        std::snprintf(name, sizeof name, "IMG_%04d.JPG", i);
        std::ofstream(folder / name, std::ios::binary).write(reinterpret_cast<const char*>(words.data()),
                                                             static_cast<std::streamsize>(size));
    }
}

// A failure is only reported, and the caller carries on.
void run(const std::string& command)
{
    if (std::system(command.c_str()) != 0)
        std::fprintf(stderr, "failed: %s\n", command.c_str());
}

double timeCopyRun(const fs::path& root, const fs::path& source, const fs::path& destination, bool verify,
                   const std::function<void()>& beforePress, const std::string& moreSettings,
                   const std::string& pattern, const fs::path& backup)
{
    fs::create_directories(destination);
    // moreSettings comes last so that its lines fall under [Settings].
    const std::string settings = "[PATH]\nSaveFolder=" + destination.string() + "\nLoadFolder=" + source.string() +
                                 (backup.empty() ? "" : "\nBackupFolder=" + backup.string()) +
                                 "\n[Settings]\nVerify=" + (verify ? "1" : "0") +
                                 // The record is written; the files copied in an earlier round stay offered.
                                 "\nNewOnly=0\n" + moreSettings;
    fs::create_directories(root / "program");
    // Written and closed before the form is built below.
    std::ofstream(root / "program/vellicot.ini") << settings;
    // Declared before the form, so it outlives it.
    SystemDesktop desktop;
    TForm1 form(systemServices(), desktop.services(),
                AppFolders{(root / "program").string(), (root / "config").string()});
    form.Edit1->setText(QString::fromStdString(pattern));
    if (beforePress)
        beforePress();
    const auto start = Clock::now();
    // click() returns once the connected slots have run, so their work is timed, while opening and
    // closing the form is not.
    form.Button1->click();
    const double seconds = secondsSince(start);
    fs::current_path(root);  // the run leaves the process in the folder about to go
    return seconds;
}

void Rounds::add(double our, double their)
{
    ours.push_back(our);
    theirs.push_back(their);
    ratios.push_back(our / their);
}

double Rounds::ratio() const
{
    // Divides the medians, which can differ from the median of the ratios: 1, 2, 9 against 1, 4, 3
    // gives 2 / 3, while the middle ratio is 1.
    return median(ours) / median(theirs);
}

Rounds alternate(int rounds, const std::function<double()>& ours, const std::function<double()>& theirs)
{
    Rounds times;
    for (int round = 0; round < rounds; ++round) {
        double our = 0, their = 0;
        // With an odd number of rounds ours goes first once more: 3 times of 5.
        if (round % 2 == 0) {
            our = ours();
            their = theirs();
        } else {
            their = theirs();
            our = ours();
        }
        times.add(our, their);
        // Being set is enough, even to an empty value.
        if (std::getenv("VELLICOT_BENCH_ROUNDS"))
            std::printf("    round %d (%s first): ours %.3f s, reference %.3f s\n", round + 1,
                        round % 2 == 0 ? "ours" : "reference", our, their);
    }
    return times;
}

std::string Rounds::summary() const
{
    // Needs at least one round, as do the medians.
    const auto [least, most] = std::minmax_element(ratios.begin(), ratios.end());
    char line[200];
    std::snprintf(line, sizeof line, "%.3f s against %.3f s (medians of %zu rounds, each side first in turn); "
                  "round ratios %.3f to %.3f", median(ours), median(theirs), ours.size(), *least, *most);
    return line;
}

}  // namespace vellicot::bench
