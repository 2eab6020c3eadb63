// How a set of map values is summed up, for the summary table and the
// planner alike: the extremes, the nearest-rank median and 95th percentile,
// and the share at or below a threshold; for any box of grid points too.
#pragma once

#include "core/work_state.h"
#include "output/grid_box.h"

#include <cstddef>
#include <span>
#include <string>

struct TValueStatistics {
    long long Points = 0;
    // Nearest-rank: the value at rank ceil(p / 100 x Points) of the sorted
    // values (ranks 1, ceil(0.5 n), ceil(0.95 n), n). Only when Points > 0.
    double Min = 0, Median = 0, P95 = 0, Max = 0;
    long long AtOrBelow = 0;  // values at or below the threshold
};

// The nearest rank ceil(percent / 100 x n), 1-based, of n values (at least 1).
std::size_t NearestRank(std::size_t n, long long percent);

// The statistics of `values` by selection, without sorting them all.
// Equal to what sorting gives.
TValueStatistics StatisticsOf(std::span<const double> values, double threshold);

// The value that sorting would put at `index` (0-based, below the size):
// a radix selection on the values' bits, the last few by nth_element. No
// value may be NaN.
double ValueAtIndex(std::span<const double> values, std::size_t index);

// The statistics of map row `row` over `box`, which lies within the grid.
TValueStatistics RegionStatistics(const TWorkState& state, int row, const TGridBox& box, double threshold);

// "points,min,median,p95,max,share": the values in their shortest
// round-trip form, the share by ShareText; "0,,,,," for no values.
std::string StatisticsFields(const TValueStatistics& statistics);

// "0.1235": count / total to 4 decimals, exactly, ties to even.
std::string ShareText(long long count, long long total);
