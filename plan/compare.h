// compare: two layouts' figures, what got better and what got worse, and
// the map of their differences.
#pragma once

#include "core/input_model.h"
#include "plan/figures.h"
#include "plan/room.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

struct TComparison {
    // Figures of X, Y, Z, XY and XYZ over each layout's region, both at A's
    // threshold, so that the shares compare; B's room may say another.
    std::array<TFigures, 5> A, B;
    double OwnThresholdB = 0;
    // The difference map exists when both rooms have the same step and
    // region: B - A of each row at the region's points, i fastest.
    bool SameGrid = false;
    TGridBox Region;
    double Step = 0;
    std::array<std::vector<double>, 5> Difference;
};

// Whether B - A has a grid: the same step and region in both rooms.
bool SameGrid(const TRoom& a, const TRoom& b);
inline constexpr const char* NoCommonGrid = "the two rooms differ in step or region, so B - A has no common grid";
// What a reader of the figures must know when the regions differ: they
// speak of different places. Nothing where both rooms share their grid.
std::optional<std::string> DifferentRegionsNote(const TRoom& a, const TRoom& b);

TOutcome<TComparison> CompareLayouts(const TRoom& roomA, const TInput& a, const TRoom& roomB, const TInput& b);

// The figures side by side with B - A and, for each that changed, whether
// it got better or worse (lower is better, except the share).
std::string ComparisonText(const std::string& nameA, const std::string& nameB, const TComparison& comparison);

// B - A as VTK image data: point arrays X, Y, Z, XY and XYZ (Float64) over
// the region's grid points, origin at the region's lowest grid point in
// metres, spacing the step. Refused without the same grid.
TOutcome<void> WriteDifferenceVti(const std::string& path, const TComparison& comparison);
