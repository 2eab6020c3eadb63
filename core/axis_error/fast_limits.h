// What the fast paths (the kernel's rows, the planner's evaluator) may
// approximate, and how a spread becomes a stored value, prepared once per
// input. Plain C++: the per-instruction-set files include it too.
#pragma once

#include "core/work_state.h"

// Tables indexed by a point number carry this many entries, so that the
// 6-bit point numbers of the approximate pass can never reach past them.
inline constexpr int PointTableSize = 64;
static_assert(MaxRefPoints <= PointTableSize);

// A coordinate the approximate pass handles: not huge, and not so tiny
// (nonzero) that subnormal numbers could enter it.
bool ApproximableCoordinate(double coordinate);

// How the spread of an axis becomes its stored value, for one error scale.
struct TAxisErrorLimits {
    double ErrorScale;
    // The largest double that counts as no spread (at most 1e-5) and the
    // largest stored as computed (at most 99.999).
    double NoSpreadLimit;
    double LargestComputedValue;
    // ErrorScale in the range the double quotient handles.
    bool QuotientInDouble;
};
TAxisErrorLimits AxisErrorLimitsFor(double errorScale);

// With |ErrorScale| up to this, ErrorScale / spread (spread > 1e-5) stays
// below 1e308 and cannot overflow; a larger finite scale may end a run.
inline constexpr double OverflowFreeErrorScale = 1e303;
