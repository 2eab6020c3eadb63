// The exact-lane functions of one instruction set, evaluated in lane 0 (the
// other lanes hold harmless values). Built once per instruction set, like
// the kernel rows (exact_lanes_*.cpp), so that every variant is sampled.
#pragma once

#include "core/axis_error/axis_error.h"

struct TLaneResult {
    double Value;
    bool Sure;
};

// Which margin of SurelyRounded to apply.
enum class TRoundingMargin { Distance, Direction, One };

struct TExactLaneSamplers {
    const char* Name;
    TVectorIsa Isa;
    // Dist of a reference point at pos seen from grid.
    TLaneResult (*ScaledDistance)(const double pos[3], const double grid[3]);
    // One Dir component for the exact difference pos - grid.
    TLaneResult (*Direction)(double pos, double grid, double dist);
    TLaneResult (*Spread)(double largest, double smallest);
    TLaneResult (*Quotient)(double scale, double spread);
    bool (*SurelyRounded)(double x, double error, TRoundingMargin margin);
    // The approximations the exact steps start from.
    double (*FifthOverSqrt)(double r2);
    double (*ReciprocalEstimate)(double x);
};

extern const TExactLaneSamplers ExactLaneSamplersSse2;
extern const TExactLaneSamplers ExactLaneSamplersAvx2;
extern const TExactLaneSamplers ExactLaneSamplersAvx512;
