// The whole grid as a VTK XML ImageData file (.vti), which ParaView, VisIt
// and VTK's own readers open directly: a point array per map row (X, Y, Z,
// XY and XYZ) holding the grid's exact doubles, and the reference
// points, error scale, grid size and the input's title as field data.
#pragma once

#include "core/work_state.h"

#include <array>
#include <string>
#include <vector>

// Extent 0 .. N-1 on each axis, origin 0, spacing 1; Float64 arrays in
// VTK's point order (i fastest, then j, then k), appended raw in the
// machine's byte order, which the header names. Written whole or not at
// all; throws TExportError.
void WriteVtiFile(const std::string& path, const TWorkState& state, const std::string& title);

// Point arrays over a box of grid points, for values the run does not
// write itself (the planner's differences between layouts).
struct TVtiPointArray {
    std::string Name;
    std::vector<double> Values;  // i fastest, then j, then k
};
struct TVtiImage {
    std::array<int, 3> Points = {};  // along x, y and z
    std::array<double, 3> Origin = {};
    double Spacing = 1;
    std::vector<TVtiPointArray> Arrays;  // the first is the one shown
};

// Extent 0 .. Points - 1 on each axis, the origin and spacing in their
// shortest round-trip form, Float64 arrays appended raw as above. Written
// whole or not at all; throws TExportError.
void WriteVtiImage(const std::string& path, const TVtiImage& image);
