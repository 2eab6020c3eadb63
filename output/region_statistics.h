// How a map row's values are spread over a part of the grid: the figures of
// the summary table, for any box of grid points.
#pragma once

#include "core/work_state.h"
#include "output/grid_box.h"

#include <span>

struct TValueStatistics {
    long long Points = 0;
    // Nearest-rank: the value at rank ceil(p / 100 x Points) of the sorted
    // values. Only when Points > 0.
    double Min = 0, Median = 0, P95 = 0, Max = 0;
    long long AtOrBelow = 0;  // values at or below the threshold
};

// The statistics of `values`, which it reorders.
TValueStatistics StatisticsOf(std::span<double> values, double threshold);

// The statistics of map row `row` over `box`, which lies within the grid.
TValueStatistics RegionStatistics(const TWorkState& state, int row, const TGridBox& box, double threshold);
