// Whole headless runs as the runner process a user starts: at the largest
// input into a new folder and again into the folder that holds its files,
// and the smallest run, whose time is the program's fixed start. One run
// saves the picture too and notes the peak memory.
#include "runner_launch.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

enum class TFolder { New, HoldingTheFiles };

void WholeRun(benchmark::State& bm, TFolder where, const std::vector<std::string>& arguments)
{
    TBenchFolder scratch;
    const TWorkState& input = StateFor(static_cast<int>(bm.range(0)), static_cast<int>(bm.range(1)));
    if (scratch.Path().empty() || !WriteInputFile(scratch.Path(), input)) {
        bm.SkipWithError("no temporary folder");
        return;
    }
    if (where == TFolder::HoldingTheFiles && !RunRunnerIn(scratch.Path(), arguments).Succeeded) {
        bm.SkipWithError("axismap-run failed");
        return;
    }
    long peakKiB = 0;
    double cpuSeconds = 0;
    int runs = 0;
    for (auto _ : bm) {
        fs::path folder = scratch.Path();
        if (where == TFolder::New) {
            bm.PauseTiming();
            // The last run's folder goes first, so that the runs do not pile
            // up unwritten data.
            fs::remove_all(scratch.Path() / ("run" + std::to_string(runs)));
            folder = scratch.Path() / ("run" + std::to_string(++runs));
            fs::create_directory(folder);
            fs::copy_file(scratch.Path() / "Input.txt", folder / "Input.txt");
            bm.ResumeTiming();
        }
        const TRunnerCost run = RunRunnerIn(folder, arguments);
        if (!run.Succeeded) {
            bm.SkipWithError("axismap-run failed");
            break;
        }
        peakKiB = std::max(peakKiB, run.PeakKiB);
        cpuSeconds += run.CpuSeconds;
    }
    // A label, not counters: the CSV report needs every counter in every row.
    // The CPU time is the runner's, all threads, per run.
    char label[64];
    std::snprintf(label, sizeof label, "cpu %.3f ms; peak %ld MB",
                  1e3 * cpuSeconds / double(std::max<std::int64_t>(bm.iterations(), 1)), peakKiB / 1024);
    bm.SetLabel(label);
}

void BM_WholeRunNewFolder(benchmark::State& bm) { WholeRun(bm, TFolder::New, {}); }
void BM_WholeRunRerun(benchmark::State& bm) { WholeRun(bm, TFolder::HoldingTheFiles, {}); }

void BM_WholeRunWithPicture(benchmark::State& bm)
{
    WholeRun(bm, TFolder::HoldingTheFiles,
             AXISMAP_RUNNER_PICTURES ? std::vector<std::string>{"--picture", "maps.png"}
                                     : std::vector<std::string>{});
}

// The runner that only says its version: loading the program and its
// libraries, the floor under every run.
void BM_RunnerStartOnly(benchmark::State& bm)
{
    TBenchFolder scratch;
    for (auto _ : bm) {
        if (!RunRunnerIn(scratch.Path(), {"--version"}).Succeeded) {
            bm.SkipWithError("axismap-run failed");
            break;
        }
    }
}

BENCHMARK(BM_WholeRunNewFolder)->Args({100, 50})->Unit(benchmark::kMillisecond)->Iterations(8)->UseRealTime();
BENCHMARK(BM_WholeRunRerun)->Args({100, 50})->Unit(benchmark::kMillisecond)->Iterations(8)->UseRealTime();
BENCHMARK(BM_WholeRunWithPicture)->Args({100, 50})->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_WholeRunRerun)->Args({1, 2})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RunnerStartOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
