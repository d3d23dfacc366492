// The run folder's name from the default pattern, against strftime writing the
// same name, in one run.
#include "FolderNaming.h"

#include <benchmark/benchmark.h>

#include <ctime>

namespace {

void formatDefaultPattern(benchmark::State& state)
{
    const vellicot::LocaleValues locale = vellicot::LocaleValues::defaults();
    const vellicot::Moment moment{1999, 11, 10, 18, 43, 32, 500, 4};
    for (auto _ : state)
        benchmark::DoNotOptimize(vellicot::FormatDateTime("yyyymmdd-hhnnss", moment, locale));
}
BENCHMARK(formatDefaultPattern);

void strftimeSameName(benchmark::State& state)
{
    tm moment {};
    moment.tm_year = 99;
    moment.tm_mon = 10;
    moment.tm_mday = 10;
    moment.tm_hour = 18;
    moment.tm_min = 43;
    moment.tm_sec = 32;
    char name[64];
    for (auto _ : state) {
        std::strftime(name, sizeof name, "%Y%m%d-%H%M%S", &moment);
        benchmark::DoNotOptimize(name);
    }
}
BENCHMARK(strftimeSameName);

}  // namespace

BENCHMARK_MAIN();
