// Reading a grid-100 folder of results back (300 files, 51 MB) against a
// plain read of the same bytes.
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

}  // namespace
