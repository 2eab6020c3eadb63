#include "core/error_field.h"

#include "core/run_error.h"

#include <cmath>

namespace {

// A reference point closer than this (in scaled distance) coincides with the
// grid point and gets a fixed direction instead of a division by ~0.
constexpr double CoincidenceDistance = 0.001;
constexpr double CoincidentDirection = 0.04;
// Spreads at or below this exact decimal count as none. The nearest extended
// value stands for it: no double lies between the two.
constexpr long double NoSpread = 0.00001L;
constexpr long double LargestComputedError = 99.999L;
constexpr double CappedError = 99.9999;

// Rounds an extended intermediate to the stored double; a finite value too
// large for a double is an overflow, never a silent infinity.
double StoreAsDouble(long double value)
{
    double stored = static_cast<double>(value);
    if (std::isinf(stored) && !std::isinf(value))
        throw TArithmeticError(OverflowMessage);
    return stored;
}

double DirectionComponent(double pos, double grid, double dist)
{
    long double component = (static_cast<long double>(pos) - grid) / dist / 5 / 5;
    if (std::isnan(component))
        throw TArithmeticError(InvalidOperationMessage);
    return StoreAsDouble(component);
}

void SetDirections(TRefPoint& ref, const TPoint3& gridPoint)
{
    ref.Dist = PointDistance(gridPoint, ref.Pos);
    if (ref.Dist < CoincidenceDistance) {
        ref.Dir = {CoincidentDirection, CoincidentDirection, CoincidentDirection};
        return;
    }
    for (int c = 0; c < 3; ++c)
        ref.Dir[c] = DirectionComponent(ref.Pos[c], gridPoint[c], ref.Dist);
}

double AxisSpread(const TWorkState& state, int axis)
{
    double spread = 0;
    for (int s = 0; s < state.RefCount; ++s) {
        for (int t = 0; t < s; ++t) {
            long double delta = static_cast<long double>(state.RefPoints[s].Dir[axis]) -
                                state.RefPoints[t].Dir[axis];
            double diff = static_cast<double>(std::fabs(delta));
            if (!(spread >= diff))
                spread = diff;
        }
    }
    return spread;
}

}  // namespace

double PointDistance(TPoint3 a, TPoint3 b)
{
    long double dx = static_cast<long double>(a[0]) - b[0];
    long double dy = static_cast<long double>(a[1]) - b[1];
    long double dz = static_cast<long double>(a[2]) - b[2];
    return static_cast<double>(std::sqrt(dx * dx + dy * dy + dz * dz) / 5);
}

double AxisErrorFromSpread(double errorScale, double spread)
{
    if (spread <= NoSpread)
        return CappedError;
    double value = StoreAsDouble(static_cast<long double>(errorScale) / spread);
    if (!(value <= LargestComputedError))
        return CappedError;
    return value;
}

void ComputeErrorGridLiteral(TWorkState& state)
{
    CheckGridSize(state.GridSize);
    CheckRefCount(state.RefCount);
    const int n = state.GridSize;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            for (int k = 0; k < n; ++k) {
                state.GridPoint = {double(i), double(j), double(k)};
                for (int s = 0; s < state.RefCount; ++s)
                    SetDirections(state.RefPoints[s], state.GridPoint);
                for (int axis = 0; axis < 3; ++axis)
                    state.ErrorGrid[axis][i][j][k] =
                        AxisErrorFromSpread(state.ErrorScale, AxisSpread(state, axis));
            }
        }
    }
}
