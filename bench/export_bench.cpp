// The runner's exports at the largest input: a whole headless run with every
// export (map picture, annotated picture, .vti grid, summary table) against
// the plain run that writes the slice files only, both as the runner
// process a user starts.
#include "bench_inputs.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class TBenchFolder {
public:
    TBenchFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "axismap-export-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
            path_ = pattern;
    }
    ~TBenchFolder()
    {
        std::error_code ignored;
        if (!path_.empty())
            fs::remove_all(path_, ignored);
    }
    TBenchFolder(const TBenchFolder&) = delete;
    TBenchFolder& operator=(const TBenchFolder&) = delete;
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

bool WriteInputFile(const fs::path& folder, const TWorkState& state)
{
    std::FILE* file = std::fopen((folder / "Input.txt").c_str(), "w");
    if (file == nullptr)
        return false;
    std::fprintf(file, "export benchmark\n%d\n%.17g\n%d\n", state.GridSize, state.ErrorScale, state.RefCount);
    for (int s = 0; s < state.RefCount; ++s) {
        const TPoint3& p = state.RefPoints[s].Pos;
        std::fprintf(file, "%.17g %.17g %.17g\n", p[0], p[1], p[2]);
    }
    return std::fclose(file) == 0;
}

bool RunRunnerIn(const fs::path& folder, const std::vector<std::string>& arguments)
{
    pid_t child = fork();
    if (child == 0) {
        if (chdir(folder.c_str()) != 0)
            _exit(127);
        std::vector<char*> argv{const_cast<char*>(AXISMAP_RUNNER)};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(AXISMAP_RUNNER, argv.data());
        _exit(127);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void RunWith(benchmark::State& bm, const std::vector<std::string>& arguments)
{
    TBenchFolder folder;
    if (folder.Path().empty() ||
        !WriteInputFile(folder.Path(), StateFor(static_cast<int>(bm.range(0)), static_cast<int>(bm.range(1))))) {
        bm.SkipWithError("no temporary folder");
        return;
    }
    for (auto _ : bm) {
        if (!RunRunnerIn(folder.Path(), arguments)) {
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
