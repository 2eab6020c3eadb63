// A table of how the values are spread, one row per map row (X, Y, Z, XY and
// XYZ) and slice k, plus one per map row over the whole grid or the region
// asked for: for comparing layouts in a spreadsheet.
#pragma once

#include "core/work_state.h"
#include "output/grid_box.h"

#include <optional>
#include <string>

inline constexpr double DefaultShareThreshold = 0.1;

// CSV with the header axis,k,points,min,median,p95,max,share_at_or_below,threshold;
// for each map row the rows k = 0 .. N-1, then the row k = all. With a
// region, only its points count: the rows of the slices it spans (clipped to
// the grid) and k = all over the region. Median and p95 are nearest-rank:
// the value at rank ceil(p / 100 x points) of the sorted values. Values in
// their shortest round-trip form, the threshold too. The share is the
// fraction of points whose value is at or below `threshold`, with 4
// decimals, rounded to nearest with ties to even. A grid of 0 or less, or a
// region that misses the grid, gives the rows k = all only, with 0 points
// and the figures empty.
std::string SummaryTable(const TWorkState& state, double threshold, const std::optional<TGridBox>& region = {});

// Writes SummaryTable to `path`, whole or not at all. Throws TExportError.
void WriteSummaryTable(const std::string& path, const TWorkState& state, double threshold,
                       const std::optional<TGridBox>& region = {});
