// The axis error kernel: the literal and the fast one on the same inputs.
// scripts/bench prints the ratios.
#include "bench_inputs.h"
#include "core/axis_error/axis_error.h"
#include "core/cores.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <random>
#include <thread>

namespace {

template <typename TKernel>
void RunKernel(benchmark::State& bm, TKernel kernel)
{
    TWorkState& state = StateFor(static_cast<int>(bm.range(0)), static_cast<int>(bm.range(1)));
    for (auto _ : bm) {
        const auto start = std::chrono::steady_clock::now();
        kernel(state);
        const auto end = std::chrono::steady_clock::now();
        bm.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    // Grid points per second as items: the CSV report the ratios come from
    // needs every counter in every row, so no counter of its own.
    bm.SetItemsProcessed(bm.iterations() * std::int64_t(bm.range(0)) * bm.range(0) * bm.range(0));
}

void BM_ErrorGridLiteral(benchmark::State& bm) { RunKernel(bm, ComputeErrorGridLiteral); }

void BM_ErrorGrid(benchmark::State& bm)
{
    RunKernel(bm, [](TWorkState& state) { ComputeErrorGrid(state); });
}

// The fast kernel as a processor without AVX runs it.
void BM_ErrorGridSse2(benchmark::State& bm)
{
    RunKernel(bm, [](TWorkState& state) {
        ComputeErrorGridFast(state, UsableCores(),
                             TVectorIsa::Sse2);
    });
}

// Arguments: grid size, reference points. The literal kernel needs seconds
// for the largest case, so it runs once. The CPU time is the whole
// process's, all threads: the work, which a busy machine does not change
// as much as the real time.
BENCHMARK(BM_ErrorGridLiteral)
    ->Args({100, 50})
    ->Iterations(1)
    ->UseManualTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ErrorGridLiteral)
    ->Args({100, 5})
    ->Args({40, 20})
    ->UseManualTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ErrorGrid)
    ->Args({100, 50})
    ->Args({100, 5})
    ->Args({40, 20})
    ->UseManualTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ErrorGridSse2)
    ->Args({100, 50})
    ->Args({100, 5})
    ->Args({40, 20})
    ->UseManualTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

