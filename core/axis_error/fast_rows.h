// The fast kernel's work on a block of grid rows, built once per instruction
// set (fast_rows_*.cpp) and chosen at run time.
#pragma once

#include "core/axis_error/fast_limits.h"
#include "core/work_state.h"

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
    TAxisErrorLimits Limits;
    // A spread certainly at or below this gives 99.9999: either it is at most
    // 1e-5, or ErrorScale / spread is above 99.999.
    double CappingSpread;
    // Coordinates the approximate pass handles.
    bool Approximate;
};

// Rows firstRow <= row < endRow, row = i * GridSize + j.
void ComputeRowsSse2(const TRowsInput& input, int firstRow, int endRow);
void ComputeRowsAvx2(const TRowsInput& input, int firstRow, int endRow);
void ComputeRowsAvx512(const TRowsInput& input, int firstRow, int endRow);
