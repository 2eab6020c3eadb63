/*
 * Turns a plan's state into what its views and tables show: scenes in metres, readouts under the
 * cursor, and the texts of the figures. SceneOf builds a view from the axes of its side, adding
 * the map, then the spots of where to add an anchor, then the anchors. Each map point's value goes
 * through ShownValue and is coloured by ShownScale, which switch to differences from the baseline
 * under the same condition. GridPointAt leads back from a place in a view to a grid point, from
 * which Readout takes its values. FigureCells, GoalLine and FiguresListText put the statistics
 * into words, lower values and larger shares being better.
 */
#include "render/plan_scene.h"

#include "output/region_statistics.h"
#include "plan/figures.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace {

const char* const AxisLetters[] = {"x", "y", "z"};

QString Text(const std::string& text) { return QString::fromStdString(text); }

QString Metres(double metres) { return Text(MetresText(metres)); }

// Evaluates the point for all three axes and lets MapRowValue form the row from them. Callers keep
// `p` inside the region: AddMap walks nothing else, and RowValuesAt checks first.
double RowValue(const TEvaluator& evaluator, int row, const std::array<int, 3>& p)
{
    return MapRowValue(row, evaluator.Value(0, p[0], p[1], p[2]), evaluator.Value(1, p[0], p[1], p[2]),
                       evaluator.Value(2, p[0], p[1], p[2]));
}

// Both bounds belong to the region, on each of the three axes.
bool InRegion(const TGridBox& region, const std::array<int, 3>& p)
{
    for (int c = 0; c < 3; ++c)
        if (p[std::size_t(c)] < region.Low(c) || p[std::size_t(c)] > region.High(c))
            return false;
    return true;
}

// The value the views colour a point by: the row's, or its change.
double ShownValue(const TPlanShown& shown, const std::array<int, 3>& p)
{
    const double value = RowValue(shown.Layout->Evaluator(), shown.Look.Row, p);
    // ShownScale tests the same two things. Were the conditions to differ, differences would be
    // coloured on a scale for values, or values on the scale for differences.
    if (shown.Look.Difference && shown.Baseline != nullptr)
        return value - shown.Baseline->Value(shown.Look.Row, p[0], p[1], p[2]);
    return value;
}

// Paints one pixel for each grid point of the region in this view's slice. A slice beyond the
// region gets a note in place of the map; the rest of the scene is still built, so anchors and
// walls stay visible.
void AddMap(const TPlanShown& shown, const TViewAxes& axes, TViewScene& scene)
{
    const TRoom& room = shown.Layout->Room();
    const TGridBox& region = room.Region;
    const int slice = shown.Slice[std::size_t(axes.Depth)];
    if (slice < region.Low(axes.Depth) || slice > region.High(axes.Depth)) {
        scene.MapNote = QString("%1 = %2 m lies outside the region (%3 to %4 m): no map")
                            .arg(AxisLetters[axes.Depth], Metres(slice * room.Step),
                                 Metres(room.RegionMin[std::size_t(axes.Depth)]),
                                 Metres(room.RegionMax[std::size_t(axes.Depth)]));
        return;
    }
    const int width = int(region.Extent(axes.Across)), height = int(region.Extent(axes.Up));
    const TColourScale scale = ShownScale(shown);
    scene.Map = QImage(width, height, QImage::Format_RGB32);
    // The grid point being coloured: its depth stays at the slice, the outer loop sets the index
    // going up and the inner one the index going across.
    std::array<int, 3> p = {};
    p[std::size_t(axes.Depth)] = slice;
    for (int y = 0; y < height; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(scene.Map.scanLine(y));
        // Image rows run downwards and the axis upwards, so the first row is the region's highest
        // index: for indices 2 to 10, row 0 shows 10 and row 8 shows 2.
        p[std::size_t(axes.Up)] = region.High(axes.Up) - y;
        for (int x = 0; x < width; ++x) {
            p[std::size_t(axes.Across)] = region.Low(axes.Across) + x;
            line[x] = scale.Colour(ShownValue(shown, p));
        }
    }
    const double step = room.Step;
    // Widened by half a step on each side so that every pixel is a square centred on its grid
    // point. With a step of 0.1 m, indices 2 to 10 cover 0.15 to 1.05 m.
    scene.MapArea = QRectF((region.Low(axes.Across) - 0.5) * step, (region.Low(axes.Up) - 0.5) * step,
                           width * step, height * step);
}

// Where an anchor helps most in deep green, where it helps little near
// white: what matters is how the candidates compare, which the map's
// scales cannot show (one anchor more moves a figure by a few hundredths).
QRgb GainColour(double gain)
{
    // Built once, at the first call. A gain is already a place from 0 to 1, so the scale's Low and
    // High play no part.
    static const TColourScale greens = [] {
        TColourScale scale;
        scale.Kind = TScaleKind::Gain;
        return scale;
    }();
    return greens.ColourAt(gain);
}

// Of the candidates that a view shows at one place, the best.
void AddSpots(const TPlanShown& shown, const TViewAxes& axes, TViewScene& scene)
{
    const TWhereToAdd& overlay = *shown.Overlay;
    const double spacing = shown.Layout->Room().Mounts.Spacing;
    std::map<std::pair<long long, long long>, std::size_t> bestAt;
    // A candidate whose score is not there is passed over, as both lists are read by the same
    // index.
    for (std::size_t c = 0; c < overlay.Candidates.size() && c < overlay.Scores.size(); ++c) {
        const TPoint3& m = overlay.Candidates[c].Metres;
        // Places are compared as whole multiples of the spacing, since metres that should be equal
        // may differ in their last bits: at a spacing of 0.5, both 1.5 and 1.4999999 give 3.
        // Candidates that differ in depth alone share a key, as they would be drawn over each
        // other.
        const std::pair<long long, long long> key = {std::llround(m[std::size_t(axes.Across)] / spacing),
                                                     std::llround(m[std::size_t(axes.Up)] / spacing)};
        const auto [found, added] = bestAt.emplace(key, c);
        // The candidate found first keeps its place on a tie.
        if (!added && Better(overlay.Scores[c], overlay.Scores[found->second]))
            found->second = c;
    }
    scene.SpotSize = spacing;
    for (const auto& [key, c] : bestAt) {
        const TPoint3& m = overlay.Candidates[c].Metres;
        // The spot keeps the candidate's index in the overlay, so the one drawn can be traced back
        // to its full position, depth included.
        scene.Spots.push_back({QPointF(m[std::size_t(axes.Across)], m[std::size_t(axes.Up)]),
                               GainColour(GainOf(overlay, c)), int(c) == overlay.Best, int(c)});
    }
}

// Every anchor is put into every view, however far from the slice it hangs; Solid tells those at
// the slice from the others.
void AddAnchors(const TPlanShown& shown, const TViewAxes& axes, TViewScene& scene)
{
    const TLayoutEditor& layout = *shown.Layout;
    const double step = layout.Room().Step;
    const double sliceAt = shown.Slice[std::size_t(axes.Depth)] * step;
    for (int a = 0; a < layout.AnchorCount(); ++a) {
        const TPoint3 m = layout.Metres(a);
        const std::string name = layout.Anchor(a).Name;
        TViewMarker marker;
        marker.At = {m[std::size_t(axes.Across)], m[std::size_t(axes.Up)]};
        marker.Number = QString::number(a + 1);
        // An anchor without a name goes by its number, which counts from 1, while Selected and
        // Weakest are compared with indices from 0.
        marker.Name = name.empty() ? marker.Number : Text(name);
        // Within half a step of the slice. The tiny allowance makes an anchor midway between two
        // slices solid in both despite rounding: at a step of 0.1 m, one at 0.25 m belongs to
        // slices 2 and 3.
        marker.Solid = std::fabs(m[std::size_t(axes.Depth)] - sliceAt) <= step / 2 * (1 + 1e-9);
        marker.Selected = a == shown.Selected;
        marker.Weakest = a == shown.Weakest;
        scene.Anchors.push_back(marker);
    }
}

QString ValueWords(double value) { return Text(ValueText(value)); }

// -1 when `now` is better than `before`, 1 when worse.
int ChangeOf(double now, double before, bool higherIsBetter)
{
    // Exact equality: a difference too small for the four decimals shown still counts as a change,
    // and ChangeText then writes more decimals for it.
    if (now == before)
        return 0;
    // 0.04 after 0.05 is -1 when lower is better; with `higherIsBetter` the same fall is 1.
    return (now < before) != higherIsBetter ? -1 : 1;
}

}  // namespace

// The middle index of the region on each axis, rounded down for indices of zero or more: 2 to 9
// gives 5. It lies inside the region, so views that start there have a map.
std::array<int, 3> MiddleSlices(const TRoom& room)
{
    std::array<int, 3> slices;
    for (int c = 0; c < 3; ++c)
        slices[std::size_t(c)] = (room.Region.Low(c) + room.Region.High(c)) / 2;
    return slices;
}

// The scale that belongs to ShownValue's numbers. Asking for differences without having a baseline
// falls back on the chosen scale, as the values then are plain ones.
TColourScale ShownScale(const TPlanShown& shown)
{
    if (shown.Look.Difference && shown.Baseline != nullptr)
        return DifferenceScale();
    return shown.Look.Scale;
}

// Names what the bar measures, and follows the same condition as ShownScale so that the caption
// fits the colours.
QString ScaleCaption(const TPlanShown& shown)
{
    const TMapRowInfo& row = MapRowInfo(shown.Look.Row);
    QString caption = QString("%1: %2").arg(row.Word, row.Name);
    if (shown.Look.Difference && shown.Baseline != nullptr)
        caption = QString("%1, now less baseline").arg(row.Word);
    return caption;
}

// The layout must not be null; baseline and overlay may be. Lengths in the scene are in metres
// with the second coordinate growing upwards, so turning them into pixels, and flipping them, is
// left to the drawing.
TViewScene SceneOf(const TPlanShown& shown, TViewSide side)
{
    const TRoom& room = shown.Layout->Room();
    const TViewAxes axes = AxesOf(side);
    const auto a = std::size_t(axes.Across), u = std::size_t(axes.Up), d = std::size_t(axes.Depth);
    TViewScene scene;
    scene.Side = side;
    scene.Title = QString("%1, %2 = %3 m").arg(ViewName(side), AxisLetters[d], Metres(shown.Slice[d] * room.Step));
    if (shown.Look.Difference && shown.Baseline != nullptr)
        scene.Title += QStringLiteral(", difference");
    scene.Room = {room.Size[a], room.Size[u]};
    scene.Region = QRectF(room.RegionMin[a], room.RegionMin[u], room.RegionMax[a] - room.RegionMin[a],
                          room.RegionMax[u] - room.RegionMin[u]);
    // The crosshair marks where the slices of the other two views cut this one.
    scene.Crosshair = {shown.Slice[a] * room.Step, shown.Slice[u] * room.Step};
    AddMap(shown, axes, scene);
    if (shown.Overlay != nullptr)
        AddSpots(shown, axes, scene);
    AddAnchors(shown, axes, scene);
    return scene;
}

// The view gives two coordinates; the third goes into NearestGridPoint as zero and is replaced by
// the slice's index afterwards. The result may lie outside the region, which RowValuesAt checks.
std::array<int, 3> GridPointAt(const TPlanShown& shown, TViewSide side, QPointF metres)
{
    const TViewAxes axes = AxesOf(side);
    TPoint3 at = {};
    at[std::size_t(axes.Across)] = metres.x();
    at[std::size_t(axes.Up)] = metres.y();
    const TPoint3 grid = NearestGridPoint(shown.Layout->Room(), at);
    std::array<int, 3> point = {int(grid[0]), int(grid[1]), int(grid[2])};
    point[std::size_t(axes.Depth)] = shown.Slice[std::size_t(axes.Depth)];
    return point;
}

// Empty for a point outside the evaluator's region; the check comes before any value is asked for.
std::optional<std::array<double, MapRowCount>> RowValuesAt(const TEvaluator& evaluator,
                                                           const std::array<int, 3>& point)
{
    if (!InRegion(evaluator.Region(), point))
        return std::nullopt;
    std::array<double, MapRowCount> values;
    for (int row = 0; row < MapRowCount; ++row)
        values[std::size_t(row)] = RowValue(evaluator, row, point);
    return values;
}

// Builds the text in stages and stops at the first that does not apply: the place in metres, the
// grid point, the rows' values, then the change from the baseline. A cursor beyond the walls or
// the region still gets its place.
QString Readout(const TPlanShown& shown, TViewSide side, QPointF metres)
{
    const TRoom& room = shown.Layout->Room();
    const TViewAxes axes = AxesOf(side);
    const std::array<int, 3> point = GridPointAt(shown, side, metres);
    // The depth is the slice's, in metres; the other two are the cursor's own and are not rounded
    // to the grid, so the place moves smoothly while the grid point jumps.
    TPoint3 at = {point[0] * room.Step, point[1] * room.Step, point[2] * room.Step};
    at[std::size_t(axes.Across)] = metres.x();
    at[std::size_t(axes.Up)] = metres.y();
    const QString place = QString("x %1 m, y %2 m, z %3 m")
                              .arg(QString::number(at[0], 'f', 2), QString::number(at[1], 'f', 2),
                                   QString::number(at[2], 'f', 2));
    // Beyond the walls the nearest grid point's values would read as the
    // cursor's.
    const QRectF wall(0, 0, room.Size[std::size_t(axes.Across)], room.Size[std::size_t(axes.Up)]);
    // Half a step beyond a wall still counts as inside, because the nearest grid point may be the
    // one on the wall: 4 m at a step of 0.1 m accepts -0.05 to 4.05.
    if (!wall.adjusted(-room.Step / 2, -room.Step / 2, room.Step / 2, room.Step / 2).contains(metres))
        return place + QStringLiteral("   outside the room");
    QString text = place + QString("   grid %1 %2 %3").arg(point[0]).arg(point[1]).arg(point[2]);
    const std::optional<std::array<double, MapRowCount>> values = RowValuesAt(shown.Layout->Evaluator(), point);
    if (!values)
        return text + QStringLiteral("   outside the region");
    text += QStringLiteral("  ");
    for (int row = 0; row < MapRowCount; ++row)
        text += QString(" %1 %2").arg(MapRowInfo(row).Word, ValueWords((*values)[std::size_t(row)]));
    // Given whenever there is a baseline, even while the view shows plain values, and for the row
    // on view alone.
    if (shown.Baseline != nullptr) {
        const int row = shown.Look.Row;
        const double change = (*values)[std::size_t(row)] - shown.Baseline->Value(row, point[0], point[1], point[2]);
        text += QString("   %1 against the baseline %2").arg(MapRowInfo(row).Word, ChangeText(change));
    }
    return text;
}

// The order has to match the cells of FigureCells: four statistics, then the share within the
// threshold.
QString FigureColumnTitle(int column, double threshold)
{
    switch (column) {
    case 0: return QStringLiteral("min");
    case 1: return QStringLiteral("median");
    case 2: return QStringLiteral("p95");
    case 3: return QStringLiteral("max");
    default: return QString("share ≤ %1").arg(threshold);
    }
}

// One line of cells for each map row. Without a baseline the cells carry their text alone; with
// one, also the direction of the change and its wording.
std::vector<std::array<TFigureCell, FigureColumns>> FigureCells(const TRowFigures& now, const TRowFigures* baseline)
{
    std::vector<std::array<TFigureCell, FigureColumns>> cells;
    for (int row = 0; row < MapRowCount; ++row) {
        const TValueStatistics& v = now[std::size_t(row)].Values;
        const std::array<double, 4> values = {v.Min, v.Median, v.P95, v.Max};
        std::array<TFigureCell, FigureColumns> line;
        for (int c = 0; c < 4; ++c) {
            line[std::size_t(c)].Text = ValueWords(values[std::size_t(c)]);
            if (baseline == nullptr)
                continue;
            const TValueStatistics& b = (*baseline)[std::size_t(row)].Values;
            const std::array<double, 4> before = {b.Min, b.Median, b.P95, b.Max};
            const double change = values[std::size_t(c)] - before[std::size_t(c)];
            line[std::size_t(c)].Change = ChangeOf(values[std::size_t(c)], before[std::size_t(c)], false);
            // An unchanged figure keeps an empty change text, which the drawing takes as nothing
            // to write.
            if (line[std::size_t(c)].Change != 0)
                line[std::size_t(c)].ChangeText = ChangeText(change);
        }
        TFigureCell& share = line[4];
        share.Text = Text(ShareText(v.AtOrBelow, v.Points));
        if (baseline != nullptr) {
            const TValueStatistics& b = (*baseline)[std::size_t(row)].Values;
            // Compared exactly, as the ranking does.
            const long long nowPart = v.AtOrBelow * b.Points, beforePart = b.AtOrBelow * v.Points;
            // The shares are cross-multiplied, which avoids rounded quotients when the numbers of
            // points differ: 30 of 40 against 45 of 60 is 1800 both ways, so no change. With 31 of
            // 40 it is 1860 against 1800 and gives -1, a larger share being better.
            share.Change = nowPart == beforePart ? 0 : nowPart > beforePart ? -1 : 1;
            // For a share the earlier one is quoted, not the difference.
            if (share.Change != 0)
                share.ChangeText = "was " + Text(ShareText(b.AtOrBelow, b.Points));
        }
        cells.push_back(line);
    }
    return cells;
}

// The goal's score in words, followed by the baseline's score and a verdict when there is one.
QString GoalLine(const TGoal& goal, const TRowFigures& now, const TRowFigures* baseline)
{
    const TScore score = ScoreOf(now[std::size_t(goal.Row)], goal.Measure);
    QString line = QString("%1 %2 over %3 grid points")
                       .arg(Text(GoalText(goal.Row, goal.Measure, goal.Threshold)), Text(ScoreText(score)))
                       .arg(score.Points);
    if (baseline == nullptr)
        return line;
    const TScore before = ScoreOf((*baseline)[std::size_t(goal.Row)], goal.Measure);
    QString change;
    // Better is asked both ways round, since a "no" to the first question may mean worse or equal.
    if (Better(score, before))
        change = QStringLiteral("better");
    else if (Better(before, score))
        change = QStringLiteral("worse");
    else
        change = QStringLiteral("the same");
    return line + QString(" (baseline %1: %2)").arg(Text(ScoreText(before)), change);
}

// The figures as plain text with tabs between the columns, under the goal line and a line of
// titles. The baseline's rows follow as a second block with the same columns.
QString FiguresListText(const TGoal& goal, const TRowFigures& now, const TRowFigures* baseline)
{
    QString text = GoalLine(goal, now, baseline) + "\naxis";
    for (int c = 0; c < FigureColumns; ++c)
        text += "\t" + FigureColumnTitle(c, goal.Threshold);
    const auto addRows = [&](const TRowFigures& figures, const QString& suffix) {
        // Passing no baseline keeps changes out of the cells; both sets of figures are written out
        // in full.
        const std::vector<std::array<TFigureCell, FigureColumns>> cells = FigureCells(figures, nullptr);
        for (int row = 0; row < MapRowCount; ++row) {
            text += "\n" + QString::fromLatin1(MapRowInfo(row).Word) + suffix;
            for (const TFigureCell& cell : cells[std::size_t(row)])
                text += "\t" + cell.Text;
        }
    };
    addRows(now, QString());
    if (baseline != nullptr)
        addRows(*baseline, QStringLiteral(" (baseline)"));
    return text + "\n";
}

// Writes a change with its sign in front, a plus or a true minus sign; zero has none. The size is
// worded first from the absolute value, so the sign is not lost when the digits round to zero.
QString ChangeText(double change)
{
    QString size = ValueWords(std::fabs(change));
    // A change below the fourth decimal still shows how large it is, to
    // two digits, in decimals as the figures beside it (0.000035).
    if (change != 0 && size == QStringLiteral("0.0000")) {
        // For 0.000035 the negative logarithm is about 4.46, rounded up to 5, and one more decimal
        // gives 6: two digits after the zeros.
        const int decimals = std::max(int(std::ceil(-std::log10(std::fabs(change)))) + 1, 5);
        // Past 20 decimals the row of zeros would be unreadable, so 1.2e-25 is written in that
        // form.
        size = decimals <= 20 ? QString::number(std::fabs(change), 'f', decimals)
                              : QString::number(std::fabs(change), 'g', 2);
    }
    if (change > 0)
        return "+" + size;
    if (change < 0)
        return QChar(0x2212) + size;
    return size;
}
