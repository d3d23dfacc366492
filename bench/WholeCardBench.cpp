// Lists the newest camera folder of a card of 20 folders and 20,000 photos (18 of
// the other 19 folders in the record of copies, their copies on the disk) into the
// real window, which also looks at the other folders on a thread of its own; and
// in the same run the same folder on a card that holds nothing else, where there is
// nothing more to look at. Rounds alternate which goes first.
#include "Application.h"
#include "AutoSizeLabel.h"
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

constexpr int folderCount = 20;
constexpr int photosPerFolder = 1000;

void waitForLookUps(const TForm1& form)
{
    while (form.lookingUp() || form.lookingAtCard())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

}  // namespace

int main(int argc, char** argv)
{
    runHeadless();
    Application app(argc, argv);
    const int rounds = argc > 1 ? std::max(7, std::atoi(argv[1])) : 21;
    const fs::path root = fs::temp_directory_path() / "vellicot-bench-whole-card";
    fs::remove_all(root);
    SqliteCopyRecord record((root / "home/copies.sqlite").string());
    std::string newest;
    for (int n = 0; n < folderCount; ++n) {
        const std::string name = std::to_string(100 + n) + "CANON";
        const std::vector<RecordedCopy> rows =
            copiedPhotos(root / "full/DCIM" / name, root / "disk" / name, photosPerFolder);
        if (n > 0 && n + 1 < folderCount)
            record.add(rows);
        newest = name;
    }
    fs::create_directories(root / "lone/DCIM");
    fs::copy(root / "full/DCIM" / newest, root / "lone/DCIM" / newest);

    vellicot::SystemClock clock;
    SystemDrives drives;
    SystemFileSystem files;
    SystemDesktop desktop;
    const Services services{Dialogs::current(), clock, drives, files, record};
    const auto window = [&](const std::string& card) {
        const fs::path program = root / ("program-" + card);
        fs::create_directories(program);
        std::ofstream(program / "vellicot.ini") << "[PATH]\nSaveFolder=" << (root / "disk").string()
                                                << "\nLoadFolder=" << (root / card / "DCIM" / newest).string()
                                                << "\n";
        auto form = std::make_unique<TForm1>(services, desktop.services(),
                                             AppFolders{program.string(), (program / "config").string()});
        waitForLookUps(*form);
        return form;
    };
    const auto full = window("full");
    const auto lone = window("lone");
    if (full->FileListBox1->count() != photosPerFolder || lone->FileListBox1->count() != photosPerFolder ||
        full->Label5->toolTip().isEmpty() || !lone->Label5->toolTip().isEmpty()) {
        std::fprintf(stderr, "the windows did not list the folder, or did not look at the other folders\n");
        return 1;
    }
    // The rows are listed while the other folders are looked at on a thread of their
    // own. Each side waits, untimed, for its look-ups to end.
    std::vector<double> counted;
    const auto timeList = [&counted](TForm1& form, bool others) {
        return [&form, &counted, others] {
            const auto start = bench::Clock::now();
            form.FileListBox1->Update();
            const double listed = secondsSince(start);
            waitForLookUps(form);
            if (others)
                counted.push_back(secondsSince(start));
            return listed;
        };
    };
    const Rounds times = alternate(rounds, timeList(*full, true), timeList(*lone, false));
    std::printf("listing %d photos beside %d other folders of %d, against a card of that folder alone: %s\n",
                photosPerFolder, folderCount - 1, photosPerFolder, times.summary().c_str());
    std::printf("the other folders counted %.3f s after the listing began (median)\n", median(counted));
    std::printf("listing with the other folders looked at vs without: %.2f\n", times.ratio());
    fs::remove_all(root);
    return 0;
}
