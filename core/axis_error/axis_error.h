// The axis error at every grid point.
#pragma once

#include "core/work_state.h"

#include <array>
#include <span>

// Euclidean distance divided by 5, carried in extended precision and rounded
// to double once.
double PointDistance(TPoint3 a, TPoint3 b);

// The stored axis error for one spread: ErrorScale / spread in extended
// precision, 99.9999 for no spread or for anything above 99.999.
double AxisErrorFromSpread(double errorScale, double spread);

// Fills ErrorGrid for all grid points below GridSize, on all cores. Throws
// TArithmeticError on overflow or an invalid operation (infinite
// coordinates), TLimitError for a GridSize or RefCount beyond the work
// state's capacity.
void ComputeErrorGrid(TWorkState& state);

// Vector instruction sets the fast kernel is built for. Best is the widest
// the processor supports; an unsupported choice also falls back to it.
enum class TVectorIsa { Sse2, Avx2, Avx512, Best };
bool VectorIsaSupported(TVectorIsa isa);
TVectorIsa BestVectorIsa();

// ComputeErrorGrid on a given number of threads and instruction set. No
// result depends on either.
void ComputeErrorGridFast(TWorkState& state, int threadCount,
                          TVectorIsa isa = TVectorIsa::Best);

// The three axis errors (X, Y, Z) at grid point (i, j, k) for `points` (at
// most MaxRefPoints), exactly as ComputeErrorGrid stores them there: for
// checking a few cells without a work state. Throws as ComputeErrorGrid does.
std::array<double, 3> AxisErrorsAt(double errorScale, std::span<const TPoint3> points, int i, int j, int k);

// The plain point-by-point, pair-by-pair computation. Any faster kernel must
// give bit-identical results; tests and benchmarks compare against this one.
void ComputeErrorGridLiteral(TWorkState& state);
