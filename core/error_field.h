// The axis error at every grid point.
#pragma once

#include "core/work_state.h"

// Euclidean distance divided by 5, carried in extended precision and rounded
// to double once.
double PointDistance(TPoint3 a, TPoint3 b);

// The stored axis error for one spread: ErrorScale / spread in extended
// precision, 99.9999 for no spread or for anything above 99.999.
double AxisErrorFromSpread(double errorScale, double spread);

// Fills ErrorGrid for all grid points below GridSize. Throws TArithmeticError
// on overflow or an invalid operation (infinite coordinates).
void ComputeErrorGrid(TWorkState& state);
void ComputeErrorGrid();

// The plain point-by-point, pair-by-pair computation. Any faster kernel must
// give bit-identical results; tests and benchmarks compare against this one.
void ComputeErrorGridLiteral(TWorkState& state);
