/*
 * Evaluates two layouts, reduces each map row to its figures, and reports B against A as text or
 * as a VTK image. CompareLayouts fills a TComparison, which ComparisonText and WriteDifferenceVti
 * later read without evaluating a layout again. The figures are formed for any two rooms, but the
 * point-by-point difference only where SameGrid holds, so the image depends on that flag and the
 * text does not. Rows are indexed by the same number throughout, from the evaluator's values to
 * the image's arrays.
 */
#include "plan/compare.h"

#include "output/export_file.h"
#include "output/map_rows.h"
#include "output/shortest_number.h"
#include "output/vti_file.h"
#include "plan/layout.h"

#include <cmath>

namespace {

// One row's values in VTK's point order (i fastest) from the evaluator's
// (k fastest).
std::vector<double> VtkOrder(const std::vector<double>& values, const TGridBox& box)
{
    const std::size_t ni = std::size_t(box.Extent(0)), nj = std::size_t(box.Extent(1));
    const std::size_t nk = std::size_t(box.Extent(2));
    std::vector<double> out(values.size());
    // Only the index changes, not the values. In a box of 2 x 3 x 4 points, point (1, 0, 2) is
    // read from (1 * 3 + 0) * 4 + 2 = 14 and written to (2 * 3 + 0) * 2 + 1 = 13.
    for (std::size_t i = 0; i < ni; ++i)
        for (std::size_t j = 0; j < nj; ++j)
            for (std::size_t k = 0; k < nk; ++k)
                out[(k * nj + j) * ni + i] = values[(i * nj + j) * nk + k];
    return out;
}

struct TStatistic {
    const char* Name;
    TMeasure Measure;
};
// ComparisonText prints a line per entry for each map row, in this order, with Name as the second
// word of the label.
constexpr TStatistic Statistics[] = {
    {"worst", TMeasure::Worst}, {"p95", TMeasure::P95}, {"median", TMeasure::Median}, {"share", TMeasure::Share}};

// B - A of a statistic as text: values with 4 decimals, the difference of
// two shares exactly, to 4 decimals, and over the same points also in
// points, which a change too small for 4 decimals still shows.
std::string DifferenceText(const TScore& a, const TScore& b)
{
    if (a.Measure == TMeasure::Share) {
        // Cross-multiplying keeps the difference in integers, so no rounding can turn its sign.
        // With A at 25 of 100 points and B at 30 of 100 it is 30 * 100 - 25 * 100 = 500 over
        // 10000, a rise of 0.05 or 5 points.
        const long long numerator = b.AtOrBelow * a.Points - a.AtOrBelow * b.Points;
        const long long denominator = a.Points * b.Points;
        // A region without points has no share, so its difference stays blank.
        if (denominator <= 0)
            return "";
        std::string text = (numerator > 0 ? "+" : numerator < 0 ? "-" : "") +
                           ShareText(numerator < 0 ? -numerator : numerator, denominator);
        // Points are counted only over equal totals: in regions of different size one point is
        // worth a different share.
        if (const long long points = b.AtOrBelow - a.AtOrBelow; points != 0 && a.Points == b.Points)
            text += " (" + std::string(points > 0 ? "+" : "-") + std::to_string(points > 0 ? points : -points) +
                    (points == 1 || points == -1 ? " point)" : " points)");
        return text;
    }
    // A change too small for 4 decimals keeps its sign (+0.0000), as it is
    // still listed as better or worse; only none at all shows none.
    const double difference = b.Value - a.Value;
    const std::string magnitude = ValueText(std::fabs(difference));
    // NaN compares false with everything, so without this test it would be given a minus sign.
    if (difference == 0 || std::isnan(difference))
        return magnitude;
    return (difference > 0 ? "+" : "-") + magnitude;
}

}  // namespace

// Both comparisons are exact: a slightly different step already puts the same grid index at
// another place in metres.
bool SameGrid(const TRoom& a, const TRoom& b) { return a.Step == b.Step && a.Region == b.Region; }

std::optional<std::string> DifferentRegionsNote(const TRoom& a, const TRoom& b)
{
    if (SameGrid(a, b))
        return std::nullopt;
    auto over = [](const TRoom& room) {
        return std::to_string(room.Region.Points()) + " grid points at " + MetresText(room.Step) + " m in a room of " +
               SizeText(room.Size);
    };
    return "A and B are scored over different regions, A over " + over(a) + ", B over " + over(b) +
           ": their figures speak of different places";
}

TOutcome<TComparison> CompareLayouts(const TRoom& roomA, const TInput& a, const TRoom& roomB, const TInput& b)
{
    TOutcome<TRegionValues> layoutA = TRegionValues::Compute(roomA, a);
    if (!layoutA)
        return Problem("A: " + layoutA.Why());
    TOutcome<TRegionValues> layoutB = TRegionValues::Compute(roomB, b);
    if (!layoutB)
        return Problem("B: " + layoutB.Why());
    TComparison c;
    // The rooms alone decide this, not the anchors, so one answer serves the whole loop over the
    // rows.
    c.SameGrid = SameGrid(roomA, roomB);
    c.Region = roomA.Region;
    c.Step = roomA.Step;
    std::vector<double> valuesA, valuesB;
    for (int row = 0; row < MapRowCount; ++row) {
        layoutA.Value().RowValues(row, valuesA);
        layoutB.Value().RowValues(row, valuesB);
        // Index p means the same point in both vectors only on a common grid. Otherwise this row's
        // Difference stays empty.
        if (c.SameGrid) {
            std::vector<double> difference(valuesA.size());
            for (std::size_t p = 0; p < valuesA.size(); ++p)
                difference[p] = valuesB[p] - valuesA[p];
            c.Difference[std::size_t(row)] = VtkOrder(difference, c.Region);
        }
        c.A[std::size_t(row)] = FiguresOf(row, valuesA, roomA.Goal.Threshold);
        c.B[std::size_t(row)] = FiguresOf(row, valuesB, roomA.Goal.Threshold);
    }
    c.OwnThresholdB = roomB.Goal.Threshold;
    return c;
}

std::string ComparisonText(const std::string& nameA, const std::string& nameB, const TComparison& c)
{
    std::string text = Padded("", 14) + Padded("A", 12) + Padded("B", 12) + "B - A\n";
    std::string better, worse;
    for (int row = 0; row < MapRowCount; ++row) {
        for (const TStatistic& s : Statistics) {
            const TScore a = ScoreOf(c.A[std::size_t(row)], s.Measure);
            const TScore b = ScoreOf(c.B[std::size_t(row)], s.Measure);
            const std::string label = std::string(MapRowInfo(row).Word) + " " + s.Name;
            text += Padded(label, 14) + Padded(ScoreText(a), 12) + Padded(ScoreText(b), 12) + DifferenceText(a, b) +
                    "\n";
            // Equal scores land in neither list. Better is asked in both directions because "not
            // better" does not mean "worse".
            if (Better(b, a))
                better += (better.empty() ? "" : ", ") + label;
            else if (Better(a, b))
                worse += (worse.empty() ? "" : ", ") + label;
        }
    }
    // CompareLayouts scores each row at A's threshold, so the first row's speaks for the rest.
    const double threshold = c.A[0].Threshold;
    text += "share: the part of the region's grid points at or below " + ShortestNumberText(threshold) +
            (c.OwnThresholdB == threshold ? "" : ", A's threshold, in both (B's room says " +
                                                     ShortestNumberText(c.OwnThresholdB) + ")") +
            "\n";
    text += "A: " + nameA + "\nB: " + nameB + "\n";
    text += "Better in B: " + (better.empty() ? std::string("nothing") : better) + "\n";
    text += "Worse in B: " + (worse.empty() ? std::string("nothing") : worse) + "\n";
    return text;
}

TOutcome<void> WriteDifferenceVti(const std::string& path, const TComparison& c)
{
    // Without a common grid the Difference arrays are empty and would not match the point counts
    // set below.
    if (!c.SameGrid)
        return Problem(NoCommonGrid);
    TVtiImage image;
    image.Points = {int(c.Region.Width()), int(c.Region.Depth()), int(c.Region.Height())};
    // Grid indices become metres here: a region starting at index 4 with a step of 0.25 has its
    // origin at 1.0.
    for (int axis = 0; axis < 3; ++axis)
        image.Origin[std::size_t(axis)] = c.Region.Low(axis) * c.Step;
    image.Spacing = c.Step;
    for (int row = 0; row < MapRowCount; ++row)
        image.Arrays.push_back({MapRowInfo(row).Word, c.Difference[std::size_t(row)]});
    // The writer reports failure by throwing; callers here expect a TOutcome, so an export error
    // becomes a Problem that names the path.
    try {
        WriteVtiImage(path, image);
    } catch (const TExportError& error) {
        return Problem(path + ": cannot be written: " + error.what());
    }
    return {};
}
