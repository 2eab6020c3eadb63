// The value field and a whole grid-100 set of slice files (300 files, 51 MB),
// into a new folder and into one that holds them, against plain writes of
// the same bytes.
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

// The same values one after the other into one buffer, as the files take
// them: time per value.
void BM_SliceValueFieldsInARow(benchmark::State& state)
{
    const std::vector<double> values = ValuesBelowHundred();
    std::vector<char> text(values.size() * SliceValueMaxLength);
    for (auto _ : state) {
        char* out = text.data();
        for (double value : values)
            out = AppendSliceValue(value, out);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(values.size()));
}
BENCHMARK(BM_SliceValueFieldsInARow);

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

// A new empty working folder inside `base` for each run, the last one
// removed first, so that the runs do not pile up unwritten data.
class TFreshFolders {
public:
    explicit TFreshFolders(std::filesystem::path base) : base_(std::move(base)) {}
    ~TFreshFolders() { std::filesystem::current_path(base_); }
    TFreshFolders(const TFreshFolders&) = delete;
    TFreshFolders& operator=(const TFreshFolders&) = delete;

    void Next()
    {
        std::filesystem::current_path(base_);
        std::filesystem::remove_all(base_ / Name());
        ++count_;
        std::filesystem::create_directory(base_ / Name());
        std::filesystem::current_path(base_ / Name());
    }

private:
    std::string Name() const { return "fresh" + std::to_string(count_); }

    std::filesystem::path base_;
    int count_ = 0;
};

// Writing a whole set of files takes long enough to time each time; the CPU
// time counts the formatting threads too.
void EightWrites(benchmark::internal::Benchmark* writes)
{
    writes->Unit(benchmark::kMillisecond)->Iterations(8)->MeasureProcessCPUTime();
}

// The slice files of a grid-100 state into a new empty folder each time, or
// again into the folder that holds them (a rerun).
void BM_WriteSliceFilesNewFolder(benchmark::State& state)
{
    TGrid100Folder folder;
    TFreshFolders fresh(folder.Path());
    for (auto _ : state) {
        state.PauseTiming();
        fresh.Next();
        state.ResumeTiming();
        WriteSliceFiles(folder.Work());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * SliceBytesGrid100);
}
BENCHMARK(BM_WriteSliceFilesNewFolder)->Apply(EightWrites);

void BM_WriteSliceFilesRerun(benchmark::State& state)
{
    TGrid100Folder folder;
    WriteSliceFiles(folder.Work());
    for (auto _ : state)
        WriteSliceFiles(folder.Work());
    state.SetBytesProcessed(std::int64_t(state.iterations()) * SliceBytesGrid100);
}
BENCHMARK(BM_WriteSliceFilesRerun)->Apply(EightWrites);

// The floors for the writer: the same, already formatted bytes written file by
// file with plain system calls, into new files, over the old bytes in place,
// and after emptying the old files (O_TRUNC).
std::vector<std::pair<std::string, std::string>> SliceFilesOf(const TWorkState& work)
{
    WriteSliceFiles(work);
    std::vector<std::pair<std::string, std::string>> files;
    for (int axis = 0; axis < 3; ++axis) {
        for (int k = 0; k < 100; ++k) {
            std::string name = SliceFileName(axis, k);
            std::ifstream in(name, std::ios::binary);
            files.emplace_back(name, std::string(std::istreambuf_iterator<char>(in), {}));
        }
    }
    return files;
}

void PlainWrite(benchmark::State& state, const std::vector<std::pair<std::string, std::string>>& files,
                int openFlags)
{
    for (const auto& [name, bytes] : files) {
        int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | openFlags, 0666);
        if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size()) || ::close(fd) != 0)
            state.SkipWithError("plain write failed");
    }
}

void BM_PlainWriteNewFilesGrid100(benchmark::State& state)
{
    TGrid100Folder folder;
    const auto files = SliceFilesOf(folder.Work());
    TFreshFolders fresh(folder.Path());
    for (auto _ : state) {
        state.PauseTiming();
        fresh.Next();
        state.ResumeTiming();
        PlainWrite(state, files, O_EXCL);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * SliceBytesGrid100);
}
BENCHMARK(BM_PlainWriteNewFilesGrid100)->Apply(EightWrites);

// Again into the folder that holds the files: over the old bytes in place,
// or after emptying each file first (O_TRUNC), as the writer once did.
void PlainRewrite(benchmark::State& state, int openFlags)
{
    TGrid100Folder folder;
    const auto files = SliceFilesOf(folder.Work());
    for (auto _ : state)
        PlainWrite(state, files, openFlags);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * SliceBytesGrid100);
}

void BM_PlainOverwriteGrid100(benchmark::State& state) { PlainRewrite(state, 0); }
BENCHMARK(BM_PlainOverwriteGrid100)->Apply(EightWrites);

void BM_PlainTruncateAndWriteGrid100(benchmark::State& state) { PlainRewrite(state, O_TRUNC); }
BENCHMARK(BM_PlainTruncateAndWriteGrid100)->Apply(EightWrites);

}  // namespace

