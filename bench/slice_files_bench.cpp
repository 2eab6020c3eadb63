// The value field and a whole grid-100 set of slice files (300 files, 51 MB).
#include "bench_inputs.h"
#include "output/slice_files.h"
#include "output/slice_value_format.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <utility>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

std::vector<double> ValuesBelowHundred()
{
    std::mt19937_64 random(42);
    std::uniform_real_distribution<double> value(0.05, 100.0);
    std::vector<double> values(4096);
    for (double& v : values)
        v = value(random);
    return values;
}

void BM_SliceValueField(benchmark::State& state)
{
    const std::vector<double> values = ValuesBelowHundred();
    char field[SliceValueMaxLength];
    std::size_t n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(AppendSliceValue(values[n++ % values.size()], field));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SliceValueField);

void BM_SliceValueFieldExactPath(benchmark::State& state)
{
    const std::vector<double> values = ValuesBelowHundred();
    char field[SliceValueMaxLength];
    std::size_t n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(AppendSliceValueExact(values[n++ % values.size()], field));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SliceValueFieldExactPath);

void BM_WriteSliceFilesGrid100(benchmark::State& state)
{
    TGrid100Folder folder;
    for (auto _ : state)
        WriteSliceFiles(folder.Work());
    state.SetBytesProcessed(std::int64_t(state.iterations()) * SliceBytesGrid100);
}
BENCHMARK(BM_WriteSliceFilesGrid100)->Unit(benchmark::kMillisecond)->Iterations(5);

// The floor for the writer: the same, already formatted bytes written file by
// file into the same folder with plain system calls.
void BM_PlainWriteOfSameBytesGrid100(benchmark::State& state)
{
    TGrid100Folder folder;
    WriteSliceFiles(folder.Work());
    std::vector<std::pair<std::string, std::string>> files;
    for (int axis = 0; axis < 3; ++axis) {
        for (int k = 0; k < 100; ++k) {
            std::string name = SliceFileName(axis, k);
            std::ifstream in(name, std::ios::binary);
            files.emplace_back(name, std::string(std::istreambuf_iterator<char>(in), {}));
        }
    }
    for (auto _ : state) {
        for (const auto& [name, bytes] : files) {
            int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
            if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size()) || ::close(fd) != 0)
                state.SkipWithError("plain write failed");
        }
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * SliceBytesGrid100);
}
BENCHMARK(BM_PlainWriteOfSameBytesGrid100)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

