// The rows a map can show: the three axes, the larger of X and Y (the
// picture's fourth row) and, for planners, the largest of X, Y and Z, which
// the picture never draws. Everything that names a row or forms its values
// (picture, summary, .vti, readouts, viewer, command lines) reads it here.
#pragma once

#include "core/work_state.h"

#include <optional>
#include <string>
#include <string_view>

enum TMapRow : int { RowX = 0, RowY = 1, RowZ = 2, RowXY = 3, RowXYZ = 4 };

inline constexpr int MapRowCount = 5;
// The picture draws the first four rows.
inline constexpr int PictureRowCount = 4;

struct TMapRowInfo {
    const char* Word;      // on command lines, in CSV and as the .vti array: "XY"
    const char* Title;     // at the start of a sentence: "Larger of X and Y"
    const char* Name;      // within a sentence: "larger of X and Y"
};

// Rows outside 0 .. MapRowCount - 1 count as X.
const TMapRowInfo& MapRowInfo(int row);

// The row a command-line word names ("x" and "X" alike), or nullopt.
std::optional<int> MapRowOfWord(std::string_view word);

// The words of the first `count` rows joined by `separator`: "X|Y|Z|XY|XYZ".
std::string MapRowWords(const char* separator, int count = MapRowCount);
// The words of all rows as a list in a sentence: "X, Y, Z, XY or XYZ".
std::string MapRowWordList(const char* conjunction);

// The rows formed from several axes, inline: the planner's window forms
// every row at a million points for each step of a dragged anchor.
//
// The larger of an X and a Y value as the picture's fourth row shows it: X,
// replaced by Y unless X is at least Y (so a NaN X gives Y).
inline double LargerOfXAndY(double x, double y)
{
    double larger = x;
    if (!(x >= y))
        larger = y;
    return larger;
}
// The largest of X, Y and Z by the same rule, Z taking part last.
inline double LargestOfXYZ(double x, double y, double z) { return LargerOfXAndY(LargerOfXAndY(x, y), z); }

// A cell's value in row `row`, formed from its X, Y and Z values.
inline double MapRowValue(int row, double x, double y, double z)
{
    switch (row) {
    case RowY: return y;
    case RowZ: return z;
    case RowXY: return LargerOfXAndY(x, y);
    case RowXYZ: return LargestOfXYZ(x, y, z);
    default: return x;
    }
}

// The value of cell (i, j, k) in row `row`.
double MapValue(const TWorkState& state, int row, int i, int j, int k);
