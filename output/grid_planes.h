// The grid's values in the order of the tools that read volumes: i fastest,
// then j, then k, so that slice k is one block of N x N values.
#pragma once

#include "core/work_state.h"
#include "output/grid_box.h"

#include <vector>

// The run's N x N x N values of map row `row` (X, Y, Z, or the larger of X
// and Y, as MapValue gives them), i fastest. Empty for a grid of 0 or less.
std::vector<double> PlaneOrderedValues(const TWorkState& state, int row);

// The values of map row `row` in `box`, which lies within the grid, in the
// same order: i fastest, then j, then k, so that each slice of the box is
// one block of Width x Depth values.
std::vector<double> BoxOrderedValues(const TWorkState& state, int row, const TGridBox& box);

// The grid size a run's values cover: GridSize, held to 0 .. MaxGridSize.
int CoveredGridSize(const TWorkState& state);
