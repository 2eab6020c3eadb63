// The one set of data every step of a run reads or writes.
#pragma once

#include <array>
#include <cstdint>

inline constexpr int MaxGridSize = 100;
inline constexpr int MaxRefPoints = 50;

enum TAxis { AxisX = 0, AxisY = 1, AxisZ = 2 };

using TPoint3 = std::array<double, 3>;  // x, y, z

struct TRefPoint {
    TPoint3 Pos;  // position in grid units, from the input file
    double Dist;  // scaled distance from the current grid point (scratch)
    TPoint3 Dir;  // scaled direction towards the point (scratch)
};

// What the parameters hold before the first run, which overwrites them.
inline constexpr std::int32_t InitialGridSize = 100;
inline constexpr double InitialErrorScale = 0.02;
inline constexpr std::int32_t InitialRefCount = 5;

struct TWorkState {
    std::int32_t GridSize = InitialGridSize;
    double ErrorScale = InitialErrorScale;
    std::int32_t RefCount = InitialRefCount;
    TRefPoint RefPoints[MaxRefPoints] = {};
    TPoint3 GridPoint = {};
    // [axis][i][j][k], k fastest. A run writes only indices below GridSize;
    // every other cell keeps what an earlier run left there.
    double ErrorGrid[3][MaxGridSize][MaxGridSize][MaxGridSize] = {};
};

// The arrays are sized for these limits: a GridSize or RefCount above them
// throws TLimitError naming the value and the limit.
void CheckGridSize(std::int32_t gridSize);
void CheckRefCount(std::int32_t refCount);

// The program's work state: static, zero-filled at start-up, never cleared.
// Tests make their own instances on the heap (the grid is 24 MB).
TWorkState& WorkState();
