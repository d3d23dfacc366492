// Lists a folder of 10,000 photos, every one of them in the record of copies with
// its copy on the disk, into the real window's file list (look-up, dimming and the
// selection of the new ones included), and in the same run the same folder in a
// window that looks nothing up (NewOnly=0). Rounds alternate which goes first.
#include "Application.h"
#include "BenchSupport.h"
#include "Clock.h"
#include "DirectoryListBox.h"
#include "Drives.h"
#include "FileListBox.h"
#include "SqliteCopyRecord.h"
#include "SystemFileSystem.h"
#include "TForm1.h"

#include <QCoreApplication>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace vellicot;
using namespace vellicot::bench;

namespace {

constexpr int photoCount = 10000;

}  // namespace

int main(int argc, char** argv)
{
    runHeadless();
    Application app(argc, argv);
    const int rounds = argc > 1 ? std::max(7, std::atoi(argv[1])) : 21;
    const fs::path root = fs::temp_directory_path() / "vellicot-bench-record-list";
    fs::remove_all(root);
    const fs::path folder = root / "card/DCIM/100CANON";
    SqliteCopyRecord record((root / "home/copies.sqlite").string());
    record.add(copiedPhotos(folder, root / "disk/20261215-231512", photoCount));

    vellicot::SystemClock clock;
    SystemDrives drives;
    SystemFileSystem files;
    SystemDesktop desktop;
    const Services services{Dialogs::current(), clock, drives, files, record};
    const auto window = [&](bool newOnly) {
        const fs::path program = root / (newOnly ? "with" : "without");
        fs::create_directories(program);
        std::ofstream(program / "vellicot.ini") << "[PATH]\nSaveFolder=" << (root / "disk").string()
                                                << "\nLoadFolder=" << folder.string()
                                                << "\n[Settings]\nNewOnly=" << (newOnly ? 1 : 0) << "\n";
        return std::make_unique<TForm1>(services, desktop.services(),
                                        AppFolders{program.string(), (program / "config").string()});
    };
    const auto with = window(true);
    const auto without = window(false);
    while (with->lookingUp())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (with->FileListBox1->GetSelCount() != 0 || with->FileListBox1->count() != photoCount ||
        !with->FileListBox1->isDimmed(photoCount - 1)) {
        std::fprintf(stderr, "the window with the record did not mark every photo\n");
        return 1;
    }
    // The rows are listed while the record is looked up on a thread of its own; the
    // marks follow. Each side waits, untimed, for the other's look-up to end.
    std::vector<double> marked;
    const auto timeList = [&marked](TForm1& form) {
        return [&form, &marked] {
            const auto start = bench::Clock::now();
            form.FileListBox1->Update();
            const double listed = secondsSince(start);
            while (form.lookingUp())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            if (form.NewOnly)
                marked.push_back(secondsSince(start));
            return listed;
        };
    };
    const Rounds times = alternate(rounds, timeList(*with), timeList(*without));
    std::printf("listing %d photos, all in the record, against none looked up: %s\n", photoCount,
                times.summary().c_str());
    std::printf("every photo marked %.3f s after the listing began (median; %.3f s without a record)\n",
                median(marked), median(times.theirs));
    std::printf("list with record vs without: %.2f\n", times.ratio());
    fs::remove_all(root);
    return 0;
}
