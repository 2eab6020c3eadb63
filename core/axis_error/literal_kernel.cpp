// The literal kernel: the plain point-by-point, pair-by-pair computation,
// kept as the reference every faster path is tested against.
#include "core/axis_error/axis_error.h"

#include "core/axis_error/axis_error_rules.h"
#include "core/run_error.h"

#include <cmath>

namespace {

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
    long double component = UnroundedDirection(pos, grid, dist);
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
            double diff = ExtendedSpread(state.RefPoints[s].Dir[axis], state.RefPoints[t].Dir[axis]);
            if (!(spread >= diff))
                spread = diff;
        }
    }
    return spread;
}

}  // namespace

double PointDistance(TPoint3 a, TPoint3 b) { return ExtendedDistance(a, b); }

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
