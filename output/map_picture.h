// The error grid as colour maps: four rows of ten tiles with slice labels.
#pragma once

#include "core/work_state.h"
#include "output/pixel_surface.h"

inline constexpr int MapCellSize = 120;   // each tile sits in the top-left of its cell
inline constexpr int MapColumns = 10;
inline constexpr int MapRows = 4;         // X, Y, Z and the larger of X and Y
inline constexpr int MapSliceStep = 4;    // column m shows slice k = 4 * m
inline constexpr int MapLabelLeft = 40;   // label offset inside its column
inline constexpr int MapLabelTop = 500;

// Red for 0 or less (and NaN), blue for 1 or more, a linear ramp between.
TRgb ErrorColor(double x);

// The tile value of row r: X, Y, Z, or the larger of X and Y.
double MapValue(const TWorkState& state, int row, int i, int j, int k);

// What row r shows, in words: "X", "Y", "Z", "larger of X and Y".
const char* MapRowName(int row);

// The colour a tile pixel gets for a stored value: ErrorColor of twice it,
// so 0 or less is red and 0.5 or more blue. Throws TArithmeticError when
// doubling a finite value overflows.
TRgb MapColor(double value);

// " 0", " 4", ... "36": the label of column m.
std::string MapLabel(int column);

// Draws all four rows and the labels over whatever the surface holds.
// Throws TArithmeticError when doubling a finite value overflows.
void DrawMaps(const TWorkState& state, PixelSurface& picture);
