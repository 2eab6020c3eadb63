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
    // An already infinite value passes through, as does NaN. A scale of 1e308 over a spread of
    // 0.01 is 1e310, finite in extended precision but not in double, so it throws.
    if (std::isinf(stored) && !std::isinf(value))
        throw TArithmeticError(TArithmeticKind::Overflow);
    return stored;
}

double DirectionComponent(double pos, double grid, double dist)
{
    long double component = UnroundedDirection(pos, grid, dist);
    // An infinite coordinate makes the distance infinite too, and infinity over infinity ends here
    // as NaN.
    if (std::isnan(component))
        throw TArithmeticError(TArithmeticKind::InvalidOperation);
    return StoreAsDouble(component);
}

void SetDirections(TRefPoint& ref, const TPoint3& gridPoint)
{
    // The distance is rounded to double before the threshold test and the divisions, so both
    // depend on that rounding. A NaN distance fails the test below and reaches the NaN check in
    // DirectionComponent.
    ref.Dist = PointDistance(gridPoint, ref.Pos);
    if (ref.Dist < CoincidenceDistance) {
        ref.Dir = {CoincidentDirection, CoincidentDirection, CoincidentDirection};
        return;
    }
    for (int c = 0; c < 3; ++c)
        ref.Dir[c] = DirectionComponent(ref.Pos[c], gridPoint[c], ref.Dist);
}

double AxisSpread(const TRefPoint* points, int count, int axis)
{
    double spread = 0;
    for (int s = 0; s < count; ++s) {
        for (int t = 0; t < s; ++t) {
            double diff = ExtendedSpread(points[s].Dir[axis], points[t].Dir[axis]);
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
    // Returning here also keeps a zero spread out of the division.
    if (spread <= NoSpread)
        return CappedError;
    double value = StoreAsDouble(static_cast<long double>(errorScale) / spread);
    // Negated so that a NaN quotient is capped too. With scale 0.5, a spread of 0.01 stores 50,
    // while 0.004 gives 125 and is capped.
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
                // GridPoint, Dist and Dir are overwritten at each grid point. All directions must
                // be set before any axis spread is taken.
                state.GridPoint = {double(i), double(j), double(k)};
                for (int s = 0; s < state.RefCount; ++s)
                    SetDirections(state.RefPoints[s], state.GridPoint);
                for (int axis = 0; axis < 3; ++axis)
                    state.ErrorGrid[axis][i][j][k] =
                        AxisErrorFromSpread(state.ErrorScale, AxisSpread(state.RefPoints, state.RefCount, axis));
            }
        }
    }
}

std::array<double, 3> AxisErrorsAt(double errorScale, std::span<const TPoint3> points, int i, int j, int k)
{
    // Must precede the loop, which fills a fixed array of MaxRefPoints entries.
    CheckRefCount(std::int32_t(points.size()));
    TRefPoint refs[MaxRefPoints];
    const TPoint3 gridPoint = {double(i), double(j), double(k)};
    const int count = int(points.size());
    for (int s = 0; s < count; ++s) {
        refs[s].Pos = points[std::size_t(s)];
        SetDirections(refs[s], gridPoint);
    }
    std::array<double, 3> errors;
    for (int axis = 0; axis < 3; ++axis)
        errors[std::size_t(axis)] = AxisErrorFromSpread(errorScale, AxisSpread(refs, count, axis));
    return errors;
}
