/*
 * Copies one map row of the k-fastest grid into a flat array with i fastest. The whole-grid form
 * is the box form over a grid size held to the array's limits, so a bad GridSize never leads to a
 * read outside ErrorGrid.
 */
#include "output/grid_planes.h"

#include "output/map_rows.h"

#include <algorithm>

int CoveredGridSize(const TWorkState& state) { return std::clamp(state.GridSize, 0, MaxGridSize); }

std::vector<double> PlaneOrderedValues(const TWorkState& state, int row)
{
    const int n = CoveredGridSize(state);
    return n > 0 ? BoxOrderedValues(state, row, WholeGrid(n)) : std::vector<double>();
}

std::vector<double> BoxOrderedValues(const TWorkState& state, int row, const TGridBox& box)
{
    const std::size_t width = std::size_t(box.Width()), depth = std::size_t(box.Depth());
    // In the box 2:4,0:1,5:6 width is 3 and depth 2, so cell (3, 1, 6) lands at (1 * 2 + 1) * 3 +
    // 1 = 10 of 12.
    std::vector<double> values(std::size_t(box.Points()));
    // The grid is stored k fastest: read it in its own order and scatter.
    for (int i = box.I0; i <= box.I1; ++i)
        for (int j = box.J0; j <= box.J1; ++j)
            for (int k = box.K0; k <= box.K1; ++k)
                values[(std::size_t(k - box.K0) * depth + std::size_t(j - box.J0)) * width + std::size_t(i - box.I0)] =
                    MapValue(state, row, i, j, k);
    return values;
}
