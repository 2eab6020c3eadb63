// A table of how the values are spread, one row per map row (X, Y, Z, XY and
// XYZ) and slice k, plus one per map row over the whole
// grid: for comparing layouts in a spreadsheet.
#pragma once

#include "core/work_state.h"
#include "output/value_statistics.h"

#include <string>

inline constexpr double DefaultShareThreshold = 0.1;

// CSV with the header axis,k,points,min,median,p95,max,share_at_or_below;
// for each map row the rows k = 0 .. N-1, then the row k = all.
// The fields after axis and k are StatisticsFields (value_statistics.h):
// median and p95 nearest-rank, the value at rank ceil(p / 100 x points) of
// the sorted values; values in their shortest round-trip form; the share of
// points whose value is at or below `threshold`, with 4 decimals, rounded
// to nearest with ties to even. A grid of 0 or less gives the rows k = all
// only, with 0 points and the other fields empty.
std::string SummaryTable(const TWorkState& state, double threshold);

// Writes SummaryTable to `path`, whole or not at all. Throws TExportError.
void WriteSummaryTable(const std::string& path, const TWorkState& state, double threshold);
