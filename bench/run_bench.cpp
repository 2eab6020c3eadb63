// A whole headless run at the largest input: the runner as a separate
// process, saving the picture too, with its peak memory.
#include "bench_inputs.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void WriteInputFile(const std::filesystem::path& folder, const TWorkState& state)
{
    std::FILE* file = std::fopen((folder / "Input.txt").c_str(), "w");
    if (file == nullptr)
        std::abort();
    std::fprintf(file, "benchmark input\n%d\n%.17g\n%d\n", state.GridSize, state.ErrorScale, state.RefCount);
    for (int s = 0; s < state.RefCount; ++s) {
        const TPoint3& p = state.RefPoints[s].Pos;
        std::fprintf(file, "%.17g %.17g %.17g\n", p[0], p[1], p[2]);
    }
    std::fclose(file);
}

// Runs axismap-run in `folder`; returns its peak resident memory in KiB.
long RunRunner(const std::filesystem::path& folder)
{
    pid_t child = fork();
    if (child == 0) {
        if (chdir(folder.c_str()) != 0)
            _exit(127);
        if (AXISMAP_RUNNER_PICTURES)
            execl(AXISMAP_RUNNER, AXISMAP_RUNNER, "--picture", "maps.png", static_cast<char*>(nullptr));
        else
            execl(AXISMAP_RUNNER, AXISMAP_RUNNER, static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    struct rusage usage = {};
    if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_maxrss;
}

void BM_WholeHeadlessRun(benchmark::State& bm)
{
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "axismap-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        bm.SkipWithError("no temporary folder");
        return;
    }
    WriteInputFile(pattern, StateFor(static_cast<int>(bm.range(0)), static_cast<int>(bm.range(1))));
    long peakKiB = 0;
    for (auto _ : bm) {
        long run = RunRunner(pattern);
        if (run < 0) {
            bm.SkipWithError("axismap-run failed");
            break;
        }
        peakKiB = std::max(peakKiB, run);
    }
    fs::remove_all(pattern);
    // A label, not a counter: the CSV report needs every counter in every row.
    bm.SetLabel("peak " + std::to_string(peakKiB / 1024) + " MB");
}
BENCHMARK(BM_WholeHeadlessRun)->Args({100, 50})->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
