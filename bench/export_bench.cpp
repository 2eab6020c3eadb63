// The runner's exports at the largest input: a whole headless run with every
// export (map picture, annotated picture, .vti grid, summary table) against
// the plain run that writes the slice files only, both as the runner
// process a user starts.
#include "runner_launch.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

void RunWith(benchmark::State& bm, const std::vector<std::string>& arguments)
{
    TBenchFolder folder;
    if (folder.Path().empty() ||
        !WriteInputFile(folder.Path(), StateFor(static_cast<int>(bm.range(0)), static_cast<int>(bm.range(1))))) {
        bm.SkipWithError("no temporary folder");
        return;
    }
    for (auto _ : bm) {
        if (!RunRunnerIn(folder.Path(), arguments).Succeeded) {
            bm.SkipWithError("axismap-run failed");
            break;
        }
    }
}

void BM_RunnerPlain(benchmark::State& bm) { RunWith(bm, {"--quiet"}); }

void BM_RunnerAllExports(benchmark::State& bm)
{
    std::vector<std::string> arguments = {"--quiet", "--vti", "grid.vti", "--summary", "summary.csv"};
    if (AXISMAP_RUNNER_PICTURES)
        arguments.insert(arguments.end(), {"--picture", "maps.png", "--annotated", "report.png"});
    RunWith(bm, arguments);
}

BENCHMARK(BM_RunnerPlain)->Args({100, 50})->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RunnerAllExports)->Args({100, 50})->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
