#include "output/grid_planes.h"

#include "output/map_rows.h"

#include <algorithm>

int CoveredGridSize(const TWorkState& state) { return std::clamp(state.GridSize, 0, MaxGridSize); }

std::vector<double> PlaneOrderedValues(const TWorkState& state, int row)
{
    const std::size_t n = std::size_t(CoveredGridSize(state));
    std::vector<double> values(n * n * n);
    // The grid is stored k fastest: read it in its own order and scatter.
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j)
            for (std::size_t k = 0; k < n; ++k)
                values[(k * n + j) * n + i] = MapValue(state, row, int(i), int(j), int(k));
    return values;
}
