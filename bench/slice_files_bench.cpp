// The value field and a whole grid-100 set of slice files (300 files, 51 MB).
#include "output/slice_files.h"
#include "output/slice_value_format.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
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
    namespace fs = std::filesystem;
    auto work = std::make_unique<TWorkState>();
    work->GridSize = 100;
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> value(0.05, 99.999);
    for (auto& axis : work->ErrorGrid)
        for (auto& plane : axis)
            for (auto& row : plane)
                for (double& cell : row)
                    cell = value(random);

    fs::path previous = fs::current_path();
    std::string pattern = (fs::temp_directory_path() / "axismap-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    fs::current_path(pattern);
    for (auto _ : state)
        WriteSliceFiles(*work);
    fs::current_path(previous);
    fs::remove_all(pattern);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * 300 * 10000 * 17);
}
BENCHMARK(BM_WriteSliceFilesGrid100)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
