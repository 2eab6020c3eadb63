// Whether the results in a folder were computed from the Input.txt beside
// them. The slice files do not record the points, so the axis errors at a
// sample of cells are computed again from the input and compared with the
// files' four-decimal texts, which the formatting makes exact; the files'
// times only say whether Input.txt was saved after them.
#pragma once

#include "core/input_model.h"
#include "output/slice_folder.h"

#include <string>

// Cells checked; a grid with fewer has every cell checked.
inline constexpr int MatchSampleCells = 512;

// What to know about the points of `input` drawn over the results `grid`
// read from `folder`: "" when they are the points the results were computed
// from, as far as the files tell. A file saved again unchanged, or copied,
// gives "": its points still give these maps.
std::string InputResultsNote(const TInput& input, const TSliceGrid& grid, const std::string& folder);
