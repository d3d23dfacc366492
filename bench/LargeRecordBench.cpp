// The marks of a folder of 10,000 photos, every one in the record with its copy on
// the disk, looked up in a record of 1,000,000 rows (a few years of cards) against
// the same in a record of those 10,000 alone, each with the record's pages dropped
// from memory first (posix_fadvise) and the record opened anew; rounds alternate
// which goes first. Then the longest time the real window went without a repaint
// while a press of the copy button waited for those marks, cold.
#include "Application.h"
#include "BenchSupport.h"
#include "Clock.h"
#include "Drives.h"
#include "EarlierCopies.h"
#include "SqliteCopyRecord.h"
#include "SystemFileSystem.h"
#include "TForm1.h"
#include "Volumes.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace vellicot;
using namespace vellicot::bench;

namespace {

constexpr int photoCount = 10000;
// Passed to addOthers in two parts: half of it, 500,000 rows, before the photos' own rows, and
// 490,000 after them, so that those rows lie in the middle of the insertions and not at either
// end.
constexpr int largeRows = 1'000'000;

// Drops the record's cached pages, as after a reboot.
void dropFromMemory(const fs::path& file)
{
    // Dropping works on clean pages only, so the data is synced before the advice is given; its
    // offset and length of 0 cover the whole file. A file that cannot be opened is passed over
    // silently.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

// Other cards' rows, in batches of one transaction each.
void addOthers(SqliteCopyRecord& record, int count)
{
    std::vector<RecordedCopy> batch;
    for (int i = 0; i < count; ++i) {
        RecordedCopy row;
        // For i = 3500 the card is serial:1001, the folder 101CANON (3500 / 1000 is 3, which is
        // odd), the name IMG_3500.JPG and the size 6,003,500.
        row.card = "serial:" + std::to_string(1000 + i / 2000);
        row.fileSystem = "vfat";
        row.path = "DCIM/" + std::to_string(100 + i / 1000 % 2) + "CANON/IMG_" + std::to_string(i % 10000) + ".JPG";
        row.size = 6'000'000 + i;
        // Widened before the multiplication: the seconds still fit an int, but about 1.7e18
        // nanoseconds need 64 bits.
        row.modifiedNs = std::int64_t(1700000000 + i) * 1000000000;
        row.hash = "0123456789abcdef0123456789abcdef";
        row.copyPath = "/home/user/写真/2025" + std::to_string(i / 2000) + "/" + row.path;
        row.verified = true;
        row.copiedAt = 1700000000 + i;
        batch.push_back(std::move(row));
        // The second condition flushes the last, shorter batch: 490,000 rows go in as nine batches
        // of 50,000 and one of 40,000.
        if (batch.size() == 50000 || i + 1 == count) {
            record.add(batch);
            batch.clear();
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    runHeadless();
    Application app(argc, argv);
    // At least 5 rounds, also when the argument is not a number, since atoi then gives 0.
    const int rounds = argc > 1 ? std::max(5, std::atoi(argv[1])) : 7;
    const fs::path root = fs::path(argc > 2 ? argv[2] : "/var/tmp") / "vellicot-bench-large-record";
    // Clears what an interrupted run left; only the benchmark's own subfolder goes, not the folder
    // given as argument.
    fs::remove_all(root);
    const fs::path folder = root / "card/DCIM/100CANON";
    const std::vector<RecordedCopy> ours = copiedPhotos(folder, root / "disk/20261215-231512", photoCount);
    const fs::path small = root / "small/copies.sqlite", large = root / "large/copies.sqlite";
    {
        SqliteCopyRecord(small.string()).add(ours);
        // Lives only to the end of this block, so the record is closed before its file is measured
        // and its pages are dropped.
        SqliteCopyRecord record(large.string());
        addOthers(record, largeRows / 2);
        record.add(ours);
        addOthers(record, largeRows - photoCount - largeRows / 2);
    }
    std::printf("records: %d rows (%.0f MB) and %d rows (%.0f MB)\n", largeRows, double(fs::file_size(large)) / 1e6,
                photoCount, double(fs::file_size(small)) / 1e6);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename());
    // A directory iterator promises no order, so the names are sorted once, outside the timing.
    std::sort(names.begin(), names.end());
    SystemFileSystem files;
    const PhotoFolder photos = photoFolderOf(volumeOf(folder.string()), folder.string());
    // Makes the timed step for one record. The path is captured by value because the step outlives
    // this call; the rest is captured by reference from main.
    const auto marks = [&](const fs::path& file) {
        return [&, file] {
            // Before the clock starts: dropping is not timed, while opening the record is.
            dropFromMemory(file);
            const auto start = bench::Clock::now();
            SqliteCopyRecord record(file.string());
            const EarlierCopies found = findEarlierCopies(record, files, photos, names);
            const double seconds = secondsSince(start);
            // A wrong count is only reported; the round's time still counts.
            if (found.count() != photoCount)
                std::fprintf(stderr, "only %d of the photos were marked\n", found.count());
            return seconds;
        };
    };
    const Rounds times = alternate(rounds, marks(large), marks(small));
    std::printf("marks of %d photos, cold, in %d rows against %d: %s\n", photoCount, largeRows, photoCount,
                times.summary().c_str());
    std::printf("marks in a record of 1,000,000 rows vs 10,000, cold: %.2f\n", times.ratio());

    // The window, its record cold, pressed at once: it repaints every 10 ms asked for.
    vellicot::SystemClock clock;
    SystemDrives drives;
    SqliteCopyRecord record(large.string());
    SystemDesktop desktop;
    // After the record was opened, so that the pages read by opening it are dropped too.
    dropFromMemory(large);
    fs::create_directories(root / "program");
    // The stream is a temporary, so the settings are written out and closed by the end of this
    // statement, before the form is built.
    std::ofstream(root / "program/vellicot.ini") << "[PATH]\nSaveFolder=" << (root / "disk").string()
                                                 << "\nLoadFolder=" << folder.string() << "\n";
    TForm1 form(Services{Dialogs::current(), clock, drives, files, record}, desktop.services(),
                AppFolders{(root / "program").string(), (root / "config").string()});
    form.show();
    std::vector<bench::Clock::time_point> paints;
    struct PaintClock : QObject {
        std::vector<bench::Clock::time_point>& at;
        explicit PaintClock(std::vector<bench::Clock::time_point>& a) : at(a) {}
        // Installed on the application, it sees the paint events of every widget, and returns
        // false so that each still gets painted.
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                at.push_back(bench::Clock::now());
            return false;
        }
    } paintClock(paints);
    QTimer ticks;
    // update() only queues a paint, so a stretch in which the window handles no events shows up as
    // a gap between paints.
    QObject::connect(&ticks, &QTimer::timeout, &form, [&] { form.Label1->update(); });
    ticks.start(10);
    // Asked before the press, which itself waits for the marks.
    const bool waited = form.lookingUp();
    app.installEventFilter(&paintClock);
    const auto pressed = bench::Clock::now();
    form.Button1->click();
    const auto answered = bench::Clock::now();
    app.removeEventFilter(&paintClock);
    double longest = 0;
    // The gaps run from the press through each paint to the answer. With paints at 12, 24 and 70
    // ms and the answer at 75, they are 12, 12, 46 and 5, and the longest is 46. Without any paint
    // the whole wait counts.
    auto last = pressed;
    for (const auto& paint : paints) {
        longest = std::max(longest, std::chrono::duration<double>(paint - last).count());
        last = paint;
    }
    longest = std::max(longest, std::chrono::duration<double>(answered - last).count());
    std::printf("a press waited %.3f s for the marks%s (%zu repaints); longest without a repaint: %.0f ms\n",
                std::chrono::duration<double>(answered - pressed).count(), waited ? "" : " (they had come)",
                paints.size(), longest * 1000);
    form.FormDestroy();
    // Leaves the tree before it is deleted, so that the process does not end up in a removed
    // working directory.
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(root);
    return 0;
}
