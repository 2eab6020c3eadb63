// The headless runner as a user starts it, for the benchmarks of whole runs:
// a scratch folder, an input file and one run of axismap-run in it.
#pragma once

#include "bench_inputs.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// A new empty folder under the temporary folder, removed with everything in
// it when it goes; an empty path when none could be made.
class TBenchFolder {
public:
    TBenchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "axismap-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
            path_ = pattern;
    }
    ~TBenchFolder()
    {
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }
    TBenchFolder(const TBenchFolder&) = delete;
    TBenchFolder& operator=(const TBenchFolder&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Input.txt with the state's parameters and reference points.
inline bool WriteInputFile(const std::filesystem::path& folder, const TWorkState& state)
{
    std::FILE* file = std::fopen((folder / "Input.txt").c_str(), "w");
    if (file == nullptr)
        return false;
    std::fprintf(file, "benchmark input\n%d\n%.17g\n%d\n", state.GridSize, state.ErrorScale, state.RefCount);
    for (int s = 0; s < state.RefCount; ++s) {
        const TPoint3& p = state.RefPoints[s].Pos;
        std::fprintf(file, "%.17g %.17g %.17g\n", p[0], p[1], p[2]);
    }
    return std::fclose(file) == 0;
}

// What one run of the runner cost.
struct TRunnerCost {
    bool Succeeded = false;
    long PeakKiB = 0;     // peak resident memory
    double CpuSeconds = 0;  // user and system time of all its threads
};

// Runs the program at `path` with the arguments in `folder`; what it prints
// on standard output is not the benchmark's, nor with `quiet` what it
// prints on standard error.
inline TRunnerCost RunProgramIn(const char* path, const std::filesystem::path& folder,
                                const std::vector<std::string>& arguments, bool quiet = false)
{
    pid_t child = fork();
    if (child == 0) {
        const int nowhere = open("/dev/null", O_WRONLY);
        if (chdir(folder.c_str()) != 0 || nowhere < 0 || dup2(nowhere, STDOUT_FILENO) < 0 ||
            (quiet && dup2(nowhere, STDERR_FILENO) < 0))
            _exit(127);
        std::vector<char*> argv{const_cast<char*>(path)};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(path, argv.data());
        _exit(127);
    }
    int status = 0;
    struct rusage usage = {};
    if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return {};
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
    return {true, usage.ru_maxrss, seconds(usage.ru_utime) + seconds(usage.ru_stime)};
}

// Runs axismap-run with the arguments in `folder`.
inline TRunnerCost RunRunnerIn(const std::filesystem::path& folder, const std::vector<std::string>& arguments)
{
    return RunProgramIn(AXISMAP_RUNNER, folder, arguments);
}
