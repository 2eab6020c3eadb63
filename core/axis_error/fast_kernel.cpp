// The fast axis error kernel. Every cell it writes is bit-identical to what
// ComputeErrorGridLiteral writes, and it leaves the scratch fields as the
// literal kernel does; it only skips work whose outcome is already certain.
//
// The spread is the largest pairwise difference round53(round64(|a - b|)).
// Both roundings are monotonic and symmetric about zero, so the largest
// rounded difference is the rounded difference of the largest and the
// smallest component: O(K) per axis instead of O(K^2). Identical positions
// give identical directions, so each distinct position is used once. How
// the largest and the smallest are found is in fast_rows.inc.
//
// Grid points are independent, so the rows (i, j) are split among threads;
// no result depends on the split.
//
// Inputs that can raise an arithmetic error (a non-finite coordinate, or an
// error scale so large that ErrorScale / spread may overflow) go to the
// literal kernel, so the error, the cells written before it and the scratch
// fields are exactly the literal kernel's.

#include "core/axis_error/axis_error.h"

#include "core/axis_error/fast_rows.h"
#include "core/axis_error/axis_error_rules.h"
#include "core/cores.h"
#include "core/run_error.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <exception>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// Coordinates up to this keep every double of the approximate pass and of
// the double-double arithmetic far from overflow; nonzero ones from the
// smaller limit on keep subnormal numbers out of it, so that it holds even
// if the processor flushes them to zero.
constexpr double ApproxCoordinateLimit = 1e100;
constexpr double ApproxCoordinateSmallest = 1e-200;

// Spreads certainly below 1e-5 count as none; the margin covers the rounding
// of the bound itself.
constexpr double SafelyNoSpread = static_cast<double>(NoSpread) * (1 - 1e-12);

// The largest double not above an extended-precision limit.
double LargestDoubleNotAbove(long double limit)
{
    double value = static_cast<double>(limit);
    return value <= limit ? value : std::nextafter(value, 0.0);
}

double CappingSpread(double errorScale)
{
    const double byScale = errorScale > 0 ? errorScale / static_cast<double>(LargestComputedError) * (1 - 1e-12) : 0;
    return std::max(SafelyNoSpread, byScale);
}

void CheckLimits(const TWorkState& state)
{
    CheckGridSize(state.GridSize);
    CheckRefCount(state.RefCount);
}

bool MayRaiseArithmeticError(const TWorkState& state, int refCount)
{
    for (int s = 0; s < refCount; ++s)
        for (double coordinate : state.RefPoints[s].Pos)
            if (!std::isfinite(coordinate))
                return true;
    return std::isfinite(state.ErrorScale) && std::fabs(state.ErrorScale) > OverflowFreeErrorScale;
}

TPositionTable DistinctPositions(const TWorkState& state, int refCount)
{
    TPositionTable table;
    for (int s = 0; s < refCount; ++s) {
        const TPoint3& pos = state.RefPoints[s].Pos;
        bool seen = false;
        for (int t = 0; t < table.Count && !seen; ++t)
            seen = table.Pos[0][t] == pos[0] && table.Pos[1][t] == pos[1] &&
                   table.Pos[2][t] == pos[2];
        if (seen)
            continue;
        for (int c = 0; c < 3; ++c)
            table.Pos[c][table.Count] = pos[c];
        ++table.Count;
    }
    return table;
}

bool FitsApproximation(const TPositionTable& table)
{
    for (int c = 0; c < 3; ++c)
        for (int s = 0; s < table.Count; ++s)
            if (!ApproximableCoordinate(table.Pos[c][s]))
                return false;
    return true;
}

TRowsInput PrepareRows(TWorkState& state, const TPositionTable& positions)
{
    TRowsInput input;
    input.State = &state;
    input.Positions = &positions;
    input.GridSize = state.GridSize;
    input.Limits = AxisErrorLimitsFor(state.ErrorScale);
    input.CappingSpread = CappingSpread(state.ErrorScale);
    input.Approximate = FitsApproximation(positions);
    return input;
}

using TComputeRows = void (*)(const TRowsInput&, int, int);

TComputeRows RowKernelFor(TVectorIsa isa)
{
    switch (isa) {
    case TVectorIsa::Sse2: return ComputeRowsSse2;
    case TVectorIsa::Avx2: return ComputeRowsAvx2;
    case TVectorIsa::Avx512: return ComputeRowsAvx512;
    case TVectorIsa::Best: break;
    }
    return RowKernelFor(BestVectorIsa());
}

// The threads take batches of rows from a shared counter until none are
// left, so one slowed down by other work on the machine does not hold up the
// rest. If a thread cannot be started, the others do its share.
void ComputeRowsInParallel(TComputeRows computeRows, const TRowsInput& input, int threadCount)
{
    constexpr int RowsPerBatch = 8;
    const int rows = input.GridSize * input.GridSize;
    threadCount = std::clamp(threadCount, 1, (rows + RowsPerBatch - 1) / RowsPerBatch);
    std::atomic<int> nextRow{0};
    std::vector<std::exception_ptr> failures(threadCount);
    auto work = [&](int t) {
        try {
            for (int first; (first = nextRow.fetch_add(RowsPerBatch)) < rows;)
                computeRows(input, first, std::min(first + RowsPerBatch, rows));
        } catch (...) {
            failures[t] = std::current_exception();
        }
    };
    // Reserved first, so that nothing but starting a thread can fail once
    // one runs; a jthread joins even when an error leaves.
    std::vector<std::jthread> threads;
    threads.reserve(std::size_t(threadCount - 1));
    for (int t = 1; t < threadCount; ++t) {
        try {
            threads.emplace_back(work, t);
        } catch (const std::system_error&) {
            break;
        }
    }
    work(0);
    threads.clear();
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
}

void FillCapped(TWorkState& state)
{
    const int n = state.GridSize;
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                std::fill_n(state.ErrorGrid[c][i][j], n, CappedError);
}

// The literal kernel ends with the scratch fields of the last grid point.
void SetLastScratch(TWorkState& state, int refCount)
{
    const double last = state.GridSize - 1;
    state.GridPoint = {last, last, last};
    for (int s = 0; s < refCount; ++s) {
        TRefPoint& ref = state.RefPoints[s];
        ref.Dist = ExtendedDistance(state.GridPoint, ref.Pos);
        for (int c = 0; c < 3; ++c)
            ref.Dir[c] = ExtendedDirection(ref.Pos[c], state.GridPoint[c], ref.Dist);
    }
}

}  // namespace

bool ApproximableCoordinate(double coordinate)
{
    const double magnitude = std::fabs(coordinate);
    return magnitude <= ApproxCoordinateLimit && (magnitude == 0 || magnitude >= ApproxCoordinateSmallest);
}

TAxisErrorLimits AxisErrorLimitsFor(double errorScale)
{
    const double magnitude = std::fabs(errorScale);
    return {errorScale, LargestDoubleNotAbove(NoSpread), LargestDoubleNotAbove(LargestComputedError),
            magnitude >= 0x1p-500 && magnitude <= 0x1p500};
}

bool VectorIsaSupported(TVectorIsa isa)
{
    __builtin_cpu_init();
    switch (isa) {
    case TVectorIsa::Sse2: return true;
    case TVectorIsa::Avx2: return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    case TVectorIsa::Avx512: return __builtin_cpu_supports("avx512f");
    case TVectorIsa::Best: return true;
    }
    return false;
}

TVectorIsa BestVectorIsa()
{
    for (TVectorIsa isa : {TVectorIsa::Avx512, TVectorIsa::Avx2})
        if (VectorIsaSupported(isa))
            return isa;
    return TVectorIsa::Sse2;
}

void ComputeErrorGridFast(TWorkState& state, int threadCount, TVectorIsa isa)
{
    CheckLimits(state);
    if (!VectorIsaSupported(isa))
        isa = TVectorIsa::Best;
    if (state.GridSize <= 0)
        return;
    const int refCount = std::max(state.RefCount, 0);
    if (MayRaiseArithmeticError(state, refCount)) {
        ComputeErrorGridLiteral(state);
        return;
    }
    const TPositionTable positions = DistinctPositions(state, refCount);
    if (positions.Count < 2)
        FillCapped(state);  // every spread is 0
    else
        ComputeRowsInParallel(RowKernelFor(isa), PrepareRows(state, positions), threadCount);
    SetLastScratch(state, refCount);
}

void ComputeErrorGrid(TWorkState& state)
{
    ComputeErrorGridFast(state, UsableCores());
}
