// The whole grid as a VTK XML ImageData file (.vti), which ParaView, VisIt
// and VTK's own readers open directly: a point array per map row (X, Y, Z,
// XY and XYZ) holding the grid's exact doubles, and the reference
// points, error scale, grid size and the input's title as field data.
#pragma once

#include "core/work_state.h"

#include <string>

// Extent 0 .. N-1 on each axis, origin 0, spacing 1; Float64 arrays in
// VTK's point order (i fastest, then j, then k), appended raw in the
// machine's byte order, which the header names. Written whole or not at
// all; throws TExportError.
void WriteVtiFile(const std::string& path, const TWorkState& state, const std::string& title);
