// The axis error kernel's steps in x87 extended precision, one rounding to
// double per stored value: the same expressions as the literal kernel,
// written out so that the fast kernel can inline them. Static, because the
// files including this one are compiled for different instruction sets.
#pragma once

#include "core/work_state.h"

#include <cmath>
#include <limits>

static_assert(std::numeric_limits<long double>::digits == 64,
              "the axis errors are defined in x87 extended precision");

static constexpr double CoincidenceDistance = 0.001;
static constexpr double CoincidentDirection = 0.04;
static constexpr double CappedError = 99.9999;

[[gnu::always_inline]] static inline double ExtendedDistance(const TPoint3& gridPoint,
                                                             const TPoint3& pos)
{
    long double dx = static_cast<long double>(gridPoint[0]) - pos[0];
    long double dy = static_cast<long double>(gridPoint[1]) - pos[1];
    long double dz = static_cast<long double>(gridPoint[2]) - pos[2];
    return static_cast<double>(std::sqrt(dx * dx + dy * dy + dz * dz) / 5);
}

[[gnu::always_inline]] static inline double ExtendedDirection(double pos, double grid, double dist)
{
    if (dist < CoincidenceDistance)
        return CoincidentDirection;
    return static_cast<double>((static_cast<long double>(pos) - grid) / dist / 5 / 5);
}

[[gnu::always_inline]] static inline double ExtendedSpread(double largest, double smallest)
{
    return static_cast<double>(std::fabs(static_cast<long double>(largest) - smallest));
}
