// The planner's engine: one anchor moved of 50 over a 100^3 region, a layout
// scored, and suggest --add 1 on the warehouse. scripts/bench sets them
// against a full recompute with the kernel and a whole run.
#include "bench_inputs.h"
#include "runner_launch.h"
#include "core/axis_error/axis_error.h"
#include "output/map_rows.h"
#include "plan/evaluator.h"
#include "plan/figures.h"
#include "plan/layout.h"
#include "plan/room_file.h"
#include "plan/score.h"
#include "plan/suggest.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace {

const TGridBox WholeGrid100 = {0, 99, 0, 99, 0, 99};

std::vector<TPoint3> StateAnchors(const TWorkState& state)
{
    std::vector<TPoint3> anchors;
    for (int s = 0; s < state.RefCount; ++s)
        anchors.push_back(state.RefPoints[s].Pos);
    return anchors;
}

TEvaluator EvaluatorWith(const std::vector<TPoint3>& anchors)
{
    TEvaluator evaluator = TEvaluator::Create(WholeGrid100, 0.02).Value();
    if (!evaluator.SetAnchors(anchors))
        std::abort();
    return evaluator;
}

// Each iteration moves one anchor (in turn) to a random place in the grid.
void BM_PlanMoveOneOf50(benchmark::State& bm)
{
    TEvaluator evaluator = EvaluatorWith(StateAnchors(StateFor(100, 50)));
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> coordinate(0, 100);
    int anchor = 0;
    for (auto _ : bm) {
        const TPoint3 to = {coordinate(rng), coordinate(rng), coordinate(rng)};
        if (!evaluator.Move(anchor, to))
            bm.SkipWithError("move refused");
        anchor = (anchor + 1) % 50;
    }
}

// As a drag in the planner's window moves it: one anchor in small steps.
void BM_PlanDragOneOf50(benchmark::State& bm)
{
    TEvaluator evaluator = EvaluatorWith(StateAnchors(StateFor(100, 50)));
    TPoint3 at = evaluator.Anchor(7);
    double step = 0.4;
    for (auto _ : bm) {
        at[0] += step;
        at[1] += step / 2;
        if (at[0] > 95 || at[0] < 5)
            step = -step;
        if (!evaluator.Move(7, at))
            bm.SkipWithError("move refused");
    }
}

// A layout scored as the score verb does it: the values over a region of
// 100^3 points (a room of 99 m at 1 m per grid unit) and the figures of
// the goal's row, XYZ.
void BM_PlanScoreLayout(benchmark::State& bm)
{
    TRoomSettings settings;
    settings.Size = {99, 99, 99};
    settings.Step = 1;
    const TRoom room = ResolveRoom(settings).Value();
    TInput input;
    input.ErrorScale = 0.02;
    for (const TPoint3& p : StateAnchors(StateFor(100, int(bm.range(0))))) {
        TInputPoint point;
        point.Pos = p;
        input.Points.push_back(point);
    }
    input.RefCount = int(input.Points.size());
    for (auto _ : bm) {
        const TOutcome<TScoreBoard> board = ScoreLayouts({{&room, &input}}, {});
        if (!board)
            bm.SkipWithError("layout refused");
    }
}

// The same with the kernel over the whole grid and the summary's figures.
void BM_KernelAndFigures(benchmark::State& bm)
{
    TWorkState& state = StateFor(int(bm.range(0)), int(bm.range(1)));
    std::vector<double> values;
    for (auto _ : bm) {
        ComputeErrorGrid(state);
        values.clear();
        for (int i = 0; i < state.GridSize; ++i)
            for (int j = 0; j < state.GridSize; ++j)
                for (int k = 0; k < state.GridSize; ++k)
                    values.push_back(MapValue(state, RowXYZ, i, j, k));
        benchmark::DoNotOptimize(StatisticsOf(values, 0.1));
    }
}

// The warehouse example: 20 x 10 x 4 m at 0.25 m, walls from 2 to 4 m and
// the ceiling at 0.5 m (1341 candidates), six anchors, goal XYZ p95. The
// whole room as region (81 x 41 x 17 points), and the example's own region
// from 0.5 to 2 m (81 x 41 x 7).
constexpr const char* WarehouseRoom =
    "[room]\nsize = [20.0, 10.0, 4.0]\nstep = 0.25\n"
    "[mounts]\nsurfaces = [\"walls\", \"ceiling\"]\nheight = [2.0, 4.0]\nspacing = 0.5\n"
    "[goal]\naxis = \"XYZ\"\nmeasure = \"p95\"\nthreshold = 0.15\n";
constexpr const char* ExampleRegion = "[region]\nmin = [0.0, 0.0, 0.5]\nmax = [20.0, 10.0, 2.0]\n";

TInput WarehouseInput()
{
    TInput input;
    input.GridSize = 81;
    input.ErrorScale = 0.02;
    const TPoint3 anchors[] = {{0, 0, 14}, {80, 0, 14}, {80, 40, 14}, {0, 40, 14}, {40, 0, 10}, {40, 20, 16}};
    for (const TPoint3& p : anchors) {
        TInputPoint point;
        point.Pos = p;
        input.Points.push_back(point);
    }
    input.RefCount = int(input.Points.size());
    return input;
}

void SuggestOne(benchmark::State& bm, const std::string& roomText)
{
    const TOutcome<TRoom> room = ReadRoomText(roomText);
    if (!room) {
        bm.SkipWithError(room.Why().c_str());
        return;
    }
    const TInput input = WarehouseInput();
    for (auto _ : bm) {
        const TOutcome<TSuggestResult> result = Suggest(room.Value(), input, {1, 0});
        if (!result || result.Value().Choices.size() != 1)
            bm.SkipWithError("suggest failed");
    }
}

void BM_PlanSuggestWarehouse(benchmark::State& bm) { SuggestOne(bm, WarehouseRoom); }
void BM_PlanSuggestWarehouseExample(benchmark::State& bm)
{
    SuggestOne(bm, std::string(WarehouseRoom) + ExampleRegion);
}

// The p95 of one candidate's values, as suggest ranks every candidate by
// it: the XYZ row of the warehouse example over its region (23,247 points).
void BM_PlanP95OfRegionValues(benchmark::State& bm)
{
    const TOutcome<TRoom> room = ReadRoomText(std::string(WarehouseRoom) + ExampleRegion);
    const TOutcome<TEvaluator> evaluator = room ? EvaluatorFor(room.Value(), WarehouseInput()) : Problem(room.Why());
    if (!evaluator) {
        bm.SkipWithError(evaluator.Why().c_str());
        return;
    }
    std::vector<double> values;
    evaluator.Value().RowValues(RowXYZ, values);
    for (auto _ : bm)
        benchmark::DoNotOptimize(ScoreOfValues(values, TMeasure::P95, 0.15));
}

// The whole program as a user starts it: axismap-plan suggest --add 1 in a
// copy of examples/warehouse (its region from 0.5 to 2 m), writing nothing.
void BM_PlannerSuggestWarehouseProgram(benchmark::State& bm)
{
    TBenchFolder scratch;
    const std::filesystem::path example = std::filesystem::path(AXISMAP_SOURCE_DIR) / "examples" / "warehouse";
    std::error_code error;
    std::filesystem::copy(example, scratch.Path(), error);
    if (scratch.Path().empty() || error) {
        bm.SkipWithError("no copy of the example");
        return;
    }
    double cpuSeconds = 0;
    for (auto _ : bm) {
        const TRunnerCost run = RunProgramIn(AXISMAP_PLANNER, scratch.Path(), {"suggest", "--add", "1"}, true);
        if (!run.Succeeded) {
            bm.SkipWithError("axismap-plan failed");
            break;
        }
        cpuSeconds += run.CpuSeconds;
    }
    // The program's CPU time, all threads, per run, as the whole runs say it.
    char label[32];
    std::snprintf(label, sizeof label, "cpu %.3f ms", 1e3 * cpuSeconds / double(std::max<std::int64_t>(bm.iterations(), 1)));
    bm.SetLabel(label);
}

BENCHMARK(BM_PlanMoveOneOf50)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlanDragOneOf50)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlanScoreLayout)->Arg(8)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KernelAndFigures)->Args({100, 8})->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlanSuggestWarehouse)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlanSuggestWarehouseExample)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlanP95OfRegionValues)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlannerSuggestWarehouseProgram)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
