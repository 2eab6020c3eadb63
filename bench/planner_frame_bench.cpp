// One frame of a drag in the planner's window at 100^3 grid points with 50
// anchors: the engine's move of one anchor, the figures of every row, and
// the three views drawn anew at the sizes the window gives them. The goal
// is 30 frames a second; scripts/bench prints the rate. The parts apart
// show where a frame's time goes.
#include "bench_inputs.h"
#include "plan/layout_editor.h"
#include "plan/row_figures.h"
#include "plan/room.h"
#include "render/plan_scene.h"
#include "render/plan_view.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <array>
#include <cstdlib>
#include <memory>

namespace {

// The views' sizes in a window of 1500 x 950 on the screen.
constexpr std::array<QSize, 3> ViewSizes = {QSize(920, 500), QSize(570, 360), QSize(350, 360)};

// Made once and never destroyed: Qt's application may not go after main
// has returned.
void NeedGuiApplication()
{
    static int argc = 1;
    static char name[] = "axismap_bench";
    static char* argv[] = {name, nullptr};
    static const QGuiApplication* const application = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return new QGuiApplication(argc, argv);
    }();
    (void)application;
}

// A room of 99 m at 1 m per grid unit: 100^3 grid points, every one in the
// region; the 50 anchors the other benchmarks spread through the grid.
TLayoutEditor Layout100With50()
{
    TRoomSettings settings;
    settings.Size = {99, 99, 99};
    settings.Step = 1;
    const TRoom room = ResolveRoom(settings).Value();
    const TWorkState& state = StateFor(100, 50);
    TInput input;
    input.Title = "frame";
    input.GridSize = 100;
    input.ErrorScale = state.ErrorScale;
    input.RefCount = state.RefCount;
    for (int s = 0; s < state.RefCount; ++s) {
        TInputPoint point;
        point.Pos = state.RefPoints[s].Pos;
        input.Points.push_back(point);
    }
    TOutcome<TLayoutEditor> layout = TLayoutEditor::Open(room, input);
    if (!layout)
        std::abort();
    return std::move(layout).Value();
}

// The path of a drag: anchor 7 in small steps to and fro across the room.
class TDragPath {
public:
    explicit TDragPath(const TPoint3& start) : at_(start) {}
    TPoint3 Next()
    {
        at_[0] += step_;
        at_[1] += step_ / 2;
        if (at_[0] > 95 || at_[0] < 5)
            step_ = -step_;
        return at_;
    }

private:
    TPoint3 at_;
    double step_ = 0.4;
};

constexpr int Dragged = 7;

void DrawViews(const TPlanShown& shown, std::array<QImage, 3>& images)
{
    const QFont font(QStringLiteral("DejaVu Sans"), 9);
    for (std::size_t v = 0; v < ViewSides.size(); ++v) {
        const TViewScene scene = SceneOf(shown, ViewSides[v]);
        QPainter painter(&images[v]);
        const QRect area(QPoint(0, 0), ViewSizes[v]);
        DrawView(painter, area, FittedFrame(scene.Room, QRectF(area)), scene, font);
    }
}

std::array<QImage, 3> ViewImages()
{
    std::array<QImage, 3> images;
    for (std::size_t v = 0; v < images.size(); ++v)
        images[v] = QImage(ViewSizes[v], QImage::Format_RGB32);
    return images;
}

TPlanShown ShownOf(const TLayoutEditor& layout)
{
    TPlanShown shown;
    shown.Layout = &layout;
    shown.Slice = MiddleSlices(layout.Room());
    shown.Look.Row = RowXYZ;
    shown.Selected = Dragged;
    return shown;
}

void BM_PlannerDragFrame(benchmark::State& bm)
{
    NeedGuiApplication();
    TLayoutEditor layout = Layout100With50();
    TRowFiguresCounter figures;
    std::array<QImage, 3> images = ViewImages();
    TDragPath path(layout.Anchor(Dragged).Grid);
    for (auto _ : bm) {
        if (!layout.Move(Dragged, path.Next()))
            bm.SkipWithError("move refused");
        benchmark::DoNotOptimize(figures.Of(layout.Evaluator(), 0.1));
        DrawViews(ShownOf(layout), images);
    }
    // Frames a second are scripts/bench's to print, from the time: a counter
    // of its own would have to be in every row of the CSV report it reads.
}

void BM_PlannerDragMove(benchmark::State& bm)
{
    TLayoutEditor layout = Layout100With50();
    TDragPath path(layout.Anchor(Dragged).Grid);
    for (auto _ : bm)
        if (!layout.Move(Dragged, path.Next()))
            bm.SkipWithError("move refused");
}

void BM_PlannerFigures(benchmark::State& bm)
{
    const TLayoutEditor layout = Layout100With50();
    TRowFiguresCounter figures;
    for (auto _ : bm)
        benchmark::DoNotOptimize(figures.Of(layout.Evaluator(), 0.1));
}

void BM_PlannerDrawViews(benchmark::State& bm)
{
    NeedGuiApplication();
    const TLayoutEditor layout = Layout100With50();
    std::array<QImage, 3> images = ViewImages();
    for (auto _ : bm)
        DrawViews(ShownOf(layout), images);
}

BENCHMARK(BM_PlannerDragFrame)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_PlannerDragMove)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlannerFigures)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlannerDrawViews)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
