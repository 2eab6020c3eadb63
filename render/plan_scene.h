// What the planner's views, readout and figures show of a layout being
// edited, formed from the engine's state: the window draws it on screen,
// the export into a picture.
#pragma once

#include "output/map_rows.h"
#include "plan/baseline.h"
#include "plan/layout_editor.h"
#include "plan/where_to_add.h"
#include "render/colour_scales.h"
#include "render/plan_view.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

struct TPlanLook {
    int Row = RowXYZ;
    TColourScale Scale;       // the map ramp or the perceptual scale
    bool Difference = false;  // the change from the baseline, on the difference scale
};

// Everything the views are drawn from.
struct TPlanShown {
    const TLayoutEditor* Layout = nullptr;
    std::array<int, 3> Slice = {};  // the grid points the views cut at, along x, y and z
    TPlanLook Look;
    const TBaseline* Baseline = nullptr;  // the difference needs it
    const TWhereToAdd* Overlay = nullptr;
    int Selected = -1, Weakest = -1;      // anchors, or -1
};

// The slices through the middle of the region.
std::array<int, 3> MiddleSlices(const TRoom& room);

TViewScene SceneOf(const TPlanShown& shown, TViewSide side);

// The colour scale the views use: the look's, or the difference scale.
TColourScale ShownScale(const TPlanShown& shown);
// The words under the colour bar: "XYZ: largest of X, Y and Z".
QString ScaleCaption(const TPlanShown& shown);

// The grid point nearest to `metres` (across, up) in a view, at its slice.
std::array<int, 3> GridPointAt(const TPlanShown& shown, TViewSide side, QPointF metres);
// Every row's value at a grid point of the region; nullopt outside it.
std::optional<std::array<double, MapRowCount>> RowValuesAt(const TEvaluator& evaluator,
                                                           const std::array<int, 3>& point);
// The status bar's words for the cursor at `metres` in a view: the
// position, the grid point, and every row's value there.
QString Readout(const TPlanShown& shown, TViewSide side, QPointF metres);

// A figure as the panel shows it, and its change from the baseline
// ("−0.0266", for the share "was 0.8123"; empty when the same or with no
// baseline), -1 better, 1 worse, 0 neither.
struct TFigureCell {
    QString Text;
    QString ChangeText;
    int Change = 0;
};
inline constexpr int FigureColumns = 5;  // min, median, p95, max, share at or below the threshold
QString FigureColumnTitle(int column, double threshold);
// One row of cells per map row.
std::vector<std::array<TFigureCell, FigureColumns>> FigureCells(const TRowFigures& now, const TRowFigures* baseline);
// "XYZ p95 0.1234 over 23247 grid points", and against a baseline
// "(baseline 0.1500: 0.0266 better)".
QString GoalLine(const TGoal& goal, const TRowFigures& now, const TRowFigures* baseline);
// The figures as a spreadsheet takes them, for a report: the goal's line,
// a heading, then a line for each row with the panel's figures apart by
// tabs; against a baseline, its rows after them ("X (baseline)").
QString FiguresListText(const TGoal& goal, const TRowFigures& now, const TRowFigures* baseline);
// A value's change as the panel writes it: "+0.0012", "−0.0266", and one
// below the fourth decimal "−3.2e-05".
QString ChangeText(double change);
