// Decodes a generated 24-megapixel colour JPEG (quality 92) and its progressive
// twin the way the preview does, and in the same run times djpeg on the same
// files. Prints the ratios and the peak memory while each picture is held.
#include "JpegFixtures.h"
#include "JpegPicture.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

long statusKilobytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0)
            return std::atol(line.c_str() + std::string(field).size());
    }
    return 0;
}

void resetPeakMemory()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

void compare(const fs::path& file, const char* name)
{
    const int rounds = 5;
    std::vector<double> ours, theirs;
    long peakGrowth = 0;
    for (int round = 0; round < rounds; ++round) {
        const long before = statusKilobytes("VmRSS:");
        resetPeakMemory();
        auto start = Clock::now();
        {
            const auto picture = vellicot::JpegPicture::load(file.string());
            picture->decode(false);
            ours.push_back(std::chrono::duration<double>(Clock::now() - start).count());
            peakGrowth = std::max(peakGrowth, statusKilobytes("VmHWM:") - before);
        }
        start = Clock::now();
        if (std::system(("djpeg -outfile /dev/null '" + file.string() + "'").c_str()) != 0)
            std::fprintf(stderr, "djpeg failed\n");
        theirs.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
    // The file and the picture while it is shown, 10 MB for the library; a progressive
    // picture also needs the library's coefficients of the whole picture (2 bytes a
    // sample, chroma halved both ways) while it decodes.
    const bool progressive = std::string(name) == "progressive";
    const double coefficients = progressive ? 6000.0 * 4000 * 1.5 * 2 : 0;
    const double budget =
        (static_cast<double>(fs::file_size(file)) + 6000.0 * 4000 * 3 + coefficients) / 1024 + 10 * 1024;
    std::printf("%s: preview %.1f ms, djpeg %.1f ms; peak memory %.1f MB of a budget of %.1f MB\n", name,
                median(ours) * 1e3, median(theirs) * 1e3, peakGrowth / 1024.0, budget / 1024);
    std::printf("preview decode vs djpeg: %.3f\n", median(ours) / median(theirs));
}

}  // namespace

int main(int argc, char** argv)
{
    const fs::path folder = fs::path(argc > 1 ? argv[1] : "/var/tmp") / "vellicot-bench-preview";
    fs::create_directories(folder);
    vellicot::test::writeBytes((folder / "baseline.jpg").string(),
                               vellicot::test::makeJpeg(6000, 4000, vellicot::test::JpegKind::Colour, false, 92));
    vellicot::test::writeBytes((folder / "progressive.jpg").string(),
                               vellicot::test::makeJpeg(6000, 4000, vellicot::test::JpegKind::Colour, true, 92));
    compare(folder / "baseline.jpg", "baseline");
    compare(folder / "progressive.jpg", "progressive");
    fs::remove_all(folder);
    return 0;
}
