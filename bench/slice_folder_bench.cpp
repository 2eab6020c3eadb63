// Reading a grid-100 folder of results back (300 files, 51 MB) against a
// plain read of the same bytes, and the viewer's check that Input.txt
// belongs to them.
#include "app/results_match.h"
#include "bench_inputs.h"
#include "core/work_state.h"
#include "output/slice_files.h"
#include "output/slice_folder.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

void BM_ReadSliceFolderGrid100(benchmark::State& state)
{
    TGrid100Folder folder;
    WriteSliceFiles(folder.Work());
    for (auto _ : state) {
        TSliceFolder read = ReadSliceFolder(folder.Path());
        if (read.Status != TSliceFolderStatus::Read)
            state.SkipWithError(read.Problem.c_str());
        benchmark::DoNotOptimize(read.Grid.Value(AxisZ, 99, 99, 99));
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * SliceBytesGrid100);
}
BENCHMARK(BM_ReadSliceFolderGrid100)->Unit(benchmark::kMillisecond)->Iterations(5);

// The floor for the reader: the same files read whole, one after the other,
// with plain system calls into one buffer.
void BM_PlainReadOfSameBytesGrid100(benchmark::State& state)
{
    TGrid100Folder folder;
    WriteSliceFiles(folder.Work());
    std::vector<char> buffer(1 << 20);
    for (auto _ : state) {
        std::int64_t total = 0;
        for (int axis = 0; axis < 3; ++axis) {
            for (int k = 0; k < 100; ++k) {
                int fd = ::open((folder.Path() + "/" + SliceFileName(axis, k)).c_str(), O_RDONLY | O_CLOEXEC);
                ssize_t got = 0;
                while (fd >= 0 && (got = ::read(fd, buffer.data(), buffer.size())) > 0)
                    total += got;
                if (fd < 0 || got < 0 || ::close(fd) != 0)
                    state.SkipWithError("plain read failed");
            }
        }
        if (total != SliceBytesGrid100)
            state.SkipWithError("plain read saw other bytes");
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * SliceBytesGrid100);
}
BENCHMARK(BM_PlainReadOfSameBytesGrid100)->Unit(benchmark::kMillisecond)->Iterations(5);

// What the viewer adds to each load: the values of a sample of cells
// computed again from Input.txt (50 points) and compared with the files.
void BM_InputMatchCheckGrid100(benchmark::State& state)
{
    TGrid100Folder folder;
    WriteSliceFiles(folder.Work());
    const TSliceFolder read = ReadSliceFolder(folder.Path());
    const TWorkState& points = StateFor(100, MaxRefPoints);
    TInput input;
    input.GridSize = 100;
    input.ErrorScale = points.ErrorScale;
    input.RefCount = points.RefCount;
    for (int s = 0; s < points.RefCount; ++s)
        input.Points.push_back({points.RefPoints[s].Pos, {}, {}});
    for (auto _ : state)
        benchmark::DoNotOptimize(InputResultsNote(input, read.Grid, folder.Path()));
}
BENCHMARK(BM_InputMatchCheckGrid100)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
