// The axis error's constants and its steps in x87 extended precision, one
// rounding to double per stored value. The literal kernel is written with
// these; the fast kernel inlines them wherever it cannot prove a shortcut.
// Static, because the files including this one are compiled for different
// instruction sets.
#pragma once

#include "core/value_rules.h"
#include "core/work_state.h"

#include <cmath>
#include <limits>

static_assert(std::numeric_limits<long double>::digits == 64,
              "the axis errors are defined in x87 extended precision");

// The distance is divided by this, and each direction component by it twice.
static constexpr long double DistanceDivisor = 5;
// A reference point closer than this (in scaled distance) coincides with the
// grid point and gets a fixed direction instead of a division by ~0.
static constexpr double CoincidenceDistance = 0.001;
static constexpr double CoincidentDirection = 0.04;
// Spreads at or below this exact decimal count as none. The nearest extended
// value stands for it: no double lies between the two.
static constexpr long double NoSpread = 0.00001L;

// Dist: the Euclidean distance divided by 5, rounded to double once.
[[gnu::always_inline]] static inline double ExtendedDistance(const TPoint3& gridPoint,
                                                             const TPoint3& pos)
{
    long double dx = static_cast<long double>(gridPoint[0]) - pos[0];
    long double dy = static_cast<long double>(gridPoint[1]) - pos[1];
    long double dz = static_cast<long double>(gridPoint[2]) - pos[2];
    return static_cast<double>(std::sqrt(dx * dx + dy * dy + dz * dz) / DistanceDivisor);
}

// One Dir component before its rounding to double, divided in this order.
[[gnu::always_inline]] static inline long double UnroundedDirection(double pos, double grid,
                                                                    double dist)
{
    return (static_cast<long double>(pos) - grid) / dist / DistanceDivisor / DistanceDivisor;
}

// One Dir component: the fixed direction for a coinciding point.
[[gnu::always_inline]] static inline double ExtendedDirection(double pos, double grid, double dist)
{
    if (dist < CoincidenceDistance)
        return CoincidentDirection;
    return static_cast<double>(UnroundedDirection(pos, grid, dist));
}

// |a - b| rounded to double: one pairwise difference of an axis, or its
// spread when a and b are the largest and the smallest component.
[[gnu::always_inline]] static inline double ExtendedSpread(double a, double b)
{
    return static_cast<double>(std::fabs(static_cast<long double>(a) - b));
}
