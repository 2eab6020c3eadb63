// The fast kernel's work on a block of grid rows, built once per instruction
// set (fast_rows_*.cpp) and chosen at run time.
#pragma once

#include "core/work_state.h"

// Tables indexed by a point number carry this many entries, so that the
// 6-bit point numbers of the approximate pass can never reach past them.
inline constexpr int PointTableSize = 64;
static_assert(MaxRefPoints <= PointTableSize);

// The distinct reference positions, in first-seen order, zero-padded.
struct TPositionTable {
    int Count = 0;
    alignas(64) double Pos[3][PointTableSize] = {};
};

// Everything a block of rows reads, prepared once per run.
struct TRowsInput {
    TWorkState* State;
    const TPositionTable* Positions;
    int GridSize;
    double ErrorScale;
    // A spread certainly at or below this gives 99.9999: either it is at most
    // 1e-5, or ErrorScale / spread is above 99.999.
    double CappingSpread;
    // The largest double that counts as no spread (at most 1e-5) and the
    // largest stored as computed (at most 99.999).
    double NoSpreadLimit;
    double LargestComputedValue;
    // Coordinates small enough for the approximate pass.
    bool Approximate;
    // ErrorScale in the range the double quotient handles.
    bool QuotientInDouble;
};

// Rows firstRow <= row < endRow, row = i * GridSize + j.
void ComputeRowsSse2(const TRowsInput& input, int firstRow, int endRow);
void ComputeRowsAvx2(const TRowsInput& input, int firstRow, int endRow);
void ComputeRowsAvx512(const TRowsInput& input, int firstRow, int endRow);
