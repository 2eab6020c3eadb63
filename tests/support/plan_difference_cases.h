// Pairs of layouts in one room for the checks of axismap-plan compare
// --vti: each pair written as the folders A and B the program compares, and
// B - A computed apart from the planner, by the kernel.
#pragma once

#include "core/work_state.h"
#include "output/map_rows.h"

#include <array>
#include <filesystem>
#include <vector>

struct TDifferenceCase {
    const char* Room;  // Room.toml of both
    std::vector<TPoint3> A, B;  // grid units
    double ScaleA, ScaleB;
};

const std::vector<TDifferenceCase>& DifferenceCases();

// Writes `folder`/A and `folder`/B, each with the Room.toml and an Input.txt.
void WriteDifferenceFolders(const TDifferenceCase& c, const std::filesystem::path& folder);

// B - A at the region's grid points, i fastest, with the region's points
// per axis, its lowest corner in metres and the step.
struct TKernelDifference {
    std::array<int, 3> Points = {};
    std::array<double, 3> Origin = {};
    double Step = 0;
    std::array<std::vector<double>, MapRowCount> Rows;
};
TKernelDifference KernelDifference(const TDifferenceCase& c);
