// The approximate pass that the fast paths share (the kernel's rows and the
// planner's evaluator): direction components in plain double with a proven
// error bound, point numbers carried in their low bits, and the lanes'
// axis error from exact extremes. Built once per instruction set with
// exact_lanes.h; everything here is static for the same reason.
#pragma once

#include "core/axis_error/exact_lanes.h"
#include "core/axis_error/fast_limits.h"
#include "core/value_rules.h"

#include <cmath>
#include <cstdint>
#include <cstring>

// Error bound of the approximate pass. With w = 2^-53:
// - the exact Dir is v_c / (5 r) (v = Pos - GridPoint, r = |v|) with relative
//   error <= 2w + 9 * 2^-64 (Dist rounded to double once, eight extended
//   roundings), so it is within 0.2 * 2.01w = 4.5e-17 of v_c / (5 r);
// - the double pass (Pos - GridPoint: w; r^2 from three squares and two
//   sums: 5w, halved by the root; 0.2 / sqrt: 6w, FifthOverSqrt; the
//   product: w) has relative error <= 11w, so it is within 0.2 * 11w =
//   2.5e-16 of v_c / (5 r);
// - a point's number stored in the 6 low significand bits of its
//   approximation (TagWithPoint) moves it by less than 64 ulp <=
//   64 * 2^-52 * 0.2 = 2.9e-15.
// Together less than 3.2e-15, taken with a margin of three. Underflow adds
// at most a few 2^-1074: the pass is used only for points at least 0.0099
// away from the grid point (NearGridPoint) and only for coordinates that
// ApproximableCoordinate allows (fast_limits.h), so nothing overflows either.
static constexpr double ApproxErrorBound = 1e-14;

// A point closer than this along each axis (in grid units, computed in
// double) may coincide with the grid point or be too close for the relative
// error arguments; such grid points are computed in long double. A point
// outside it is at least 0.0099 away, so its Dist is at least 0.00198.
static constexpr double NearGridPoint = 0.01;

static constexpr std::int64_t PointNumberMask = PointTableSize - 1;

// Whether every lane of a holds the same point number as that lane of b.
AXISMAP_LANES_INLINE bool SamePoints(TLaneMask a, TLaneMask b)
{
#if defined(__AVX512F__)
    return _mm512_cmpeq_epi64_mask((__m512i)a, (__m512i)b) == 0xff;
#elif defined(__AVX2__)
    return _mm256_movemask_pd(_mm256_castsi256_pd(_mm256_cmpeq_epi64((__m256i)a, (__m256i)b))) == 0xf;
#else
    // SSE2 compares 32 bits at a time: both halves equal.
    return _mm_movemask_epi8(_mm_cmpeq_epi32((__m128i)a, (__m128i)b)) == 0xffff;
#endif
}

// Bit l set where lane l of the mask is set.
AXISMAP_LANES_INLINE int LaneBits(TLaneMask mask)
{
#if defined(__AVX512F__)
    return _mm512_test_epi64_mask((__m512i)mask, (__m512i)mask);
#elif defined(__AVX2__)
    return _mm256_movemask_pd((__m256d)mask);
#else
    return _mm_movemask_pd((__m128d)mask);
#endif
}

// table[point] in each lane, for a table of PointTableSize entries of which
// the first count are in use.
AXISMAP_LANES_INLINE TLanes Gather(const double* table, TLaneMask point, int count)
{
#if defined(__AVX512F__)
    // Permutes within registers, each picking from 16 entries by the low four
    // bits of the point number; bits 4 and 5 choose among their results.
    static_assert(PointTableSize == 64);
    const __m512i index = (__m512i)point;
    auto sixteen = [&](int first) {
        return _mm512_permutex2var_pd(_mm512_load_pd(table + first), index,
                                      _mm512_load_pd(table + first + 8));
    };
    const __mmask8 bit4 = _mm512_test_epi64_mask(index, _mm512_set1_epi64(16));
    if (count <= 16)
        return (TLanes)sixteen(0);
    const __m512d low = _mm512_mask_blend_pd(bit4, sixteen(0), sixteen(16));
    if (count <= 32)
        return (TLanes)low;
    const __mmask8 bit5 = _mm512_test_epi64_mask(index, _mm512_set1_epi64(32));
    const __m512d high = _mm512_mask_blend_pd(bit4, sixteen(32), sixteen(48));
    return (TLanes)_mm512_mask_blend_pd(bit5, low, high);
#else
    (void)count;
    TLanes lanes = {};
    for (int l = 0; l < LaneCount; ++l)
        lanes[l] = table[point[l]];
    return lanes;
#endif
}

AXISMAP_LANES_INLINE TLanes LoadLanes(const double* values)
{
    TLanes lanes;
    std::memcpy(&lanes, values, sizeof lanes);
    return lanes;
}

AXISMAP_LANES_INLINE void StoreLanes(double* values, TLanes lanes)
{
    std::memcpy(values, &lanes, sizeof lanes);
}

// The grid's k coordinate in each lane of the chunk starting at k.
AXISMAP_LANES_INLINE TLanes GridZLanes(int k)
{
    TLanes lanes = {};
    for (int l = 0; l < LaneCount; ++l)
        lanes[l] = k + l;
    return lanes;
}

// The point's number in the low significand bits: the lane maxima and minima
// then carry their point along (see ApproxErrorBound).
AXISMAP_LANES_INLINE TLanes TagWithPoint(TLanes approx, int s)
{
    return (TLanes)(((TLaneMask)approx & ~PointNumberMask) | std::int64_t(s));
}

AXISMAP_LANES_INLINE TLaneMask PointOf(TLanes tagged) { return (TLaneMask)tagged & PointNumberMask; }

// The axis error of each lane from its exact largest and smallest direction
// components; Sure where that is proven equal to the extended computation.
AXISMAP_LANES_INLINE TRoundedLanes AxisErrorLanes(const TAxisErrorLimits& limits, TLanes largest,
                                                  TLanes smallest)
{
    const TRoundedLanes spread = SpreadLanes(largest, smallest);
    const TLaneMask noSpread = spread.Value <= limits.NoSpreadLimit;
    TRoundedLanes quotient = {Splat(0), TLaneMask{}};
    if (limits.QuotientInDouble)
        quotient = QuotientLanes(limits.ErrorScale, spread.Value);
    const TLanes computed =
        quotient.Value <= limits.LargestComputedValue ? quotient.Value : Splat(CappedError);
    return {noSpread ? Splat(CappedError) : computed, spread.Sure & (noSpread | quotient.Sure)};
}

// The types below hold lanes whose width follows the instruction set: each
// file that includes this one keeps its own (anonymous namespace).
namespace {

// What the pass needs of every point for one row of grid points (i, j, *):
// computed once per row, per thread.
struct TRowTables {
    // Pos - GridPoint along X and Y exactly, as Hi + Lo.
    alignas(64) double DeltaHi[2][PointTableSize];
    alignas(64) double DeltaLo[2][PointTableSize];
    // Their squared length, within 2^-100, and rounded.
    alignas(64) double SquaredXYHi[PointTableSize];
    alignas(64) double SquaredXYLo[PointTableSize];
    alignas(64) double ApproxSquaredXY[PointTableSize];
    // Points within NearGridPoint of the row's line along X and Y.
    int NearRow[PointTableSize];
    int NearRowCount;
};

// Point s's approximate direction components from each lane's grid point.
struct TApproxDirections {
    TLanes Dir[3];
};

// Dist and Dir along an axis, as the extended computation rounds them.
struct TDirectionLanes {
    TRoundedLanes Dist, Dir;
};

// Dist of each lane's point (a point number) from the lane's grid point, as
// the extended computation rounds it, with what the directions along each
// axis take from it.
struct TDistanceLanes {
    TLaneMask Point;
    TRoundedLanes Dist;
    TLanes Reciprocal;  // DirectionReciprocal(Dist)
    TLanePair Dz;       // Pos - GridPoint along Z, exactly
};

}  // namespace

// The tables of the row (i, j) for the first `count` points of `pos`, a
// zero-padded table of PointTableSize entries per axis; the padding of the
// last group of lanes is filled too.
AXISMAP_LANES_INLINE void PrepareRowTables(TRowTables& t, const double (&pos)[3][PointTableSize], int count,
                                           double i, double j)
{
    for (int s = 0; s < count; s += LaneCount) {
        const TLanePair dx = ExactDifference(LoadLanes(&pos[0][s]), Splat(i));
        const TLanePair dy = ExactDifference(LoadLanes(&pos[1][s]), Splat(j));
        const TLanePair squared = SquaredLength(dx, dy);
        StoreLanes(&t.DeltaHi[0][s], dx.Hi);
        StoreLanes(&t.DeltaLo[0][s], dx.Lo);
        StoreLanes(&t.DeltaHi[1][s], dy.Hi);
        StoreLanes(&t.DeltaLo[1][s], dy.Lo);
        StoreLanes(&t.SquaredXYHi[s], squared.Hi);
        StoreLanes(&t.SquaredXYLo[s], squared.Lo);
        StoreLanes(&t.ApproxSquaredXY[s], dx.Hi * dx.Hi + dy.Hi * dy.Hi);
    }
    t.NearRowCount = 0;
    for (int s = 0; s < count; ++s)
        if (std::fabs(t.DeltaHi[0][s]) < NearGridPoint && std::fabs(t.DeltaHi[1][s]) < NearGridPoint)
            t.NearRow[t.NearRowCount++] = s;
}

// Lanes (bit l) whose grid point (i, j, gridZ[l]) has a point within
// NearGridPoint; padding lanes included.
AXISMAP_LANES_INLINE int NearLanes(const TRowTables& t, const double* posZ, TLanes gridZ)
{
    int lanes = 0;
    for (int n = 0; n < t.NearRowCount; ++n) {
        const double z = posZ[t.NearRow[n]];
        for (int l = 0; l < LaneCount; ++l)
            if (std::fabs(z - gridZ[l]) < NearGridPoint)
                lanes |= 1 << l;
    }
    return lanes;
}

// Point s's approximate direction components from each lane's grid point.
AXISMAP_LANES_INLINE TApproxDirections ApproxDirections(const TRowTables& t, const double* posZ, int s,
                                                        TLanes gridZ)
{
    const TLanes dz = posZ[s] - gridZ;
    const TLanes scale = FifthOverSqrt(t.ApproxSquaredXY[s] + dz * dz);
    return {{t.DeltaHi[0][s] * scale, t.DeltaHi[1][s] * scale, dz * scale}};
}

AXISMAP_LANES_INLINE TDistanceLanes DistanceLanes(const TRowTables& t, const double* posZ, int count,
                                                  TLaneMask point, TLanes gridZ)
{
    TDistanceLanes d;
    d.Point = point;
    const TLanePair squaredXY = {Gather(t.SquaredXYHi, point, count), Gather(t.SquaredXYLo, point, count)};
    d.Dz = ExactDifference(Gather(posZ, point, count), gridZ);
    d.Dist = ScaledDistanceLanes(squaredXY, d.Dz);
    d.Reciprocal = DirectionReciprocal(d.Dist.Value);
    return d;
}

// Dir along axis C of the points of d, as the extended computation rounds it.
template <int C>
AXISMAP_LANES_INLINE TRoundedLanes DirectionLanes(const TRowTables& t, int count, const TDistanceLanes& d)
{
    if constexpr (C == AxisZ) {
        return DirectionLanes(d.Dz, d.Dist.Value, d.Reciprocal);
    } else {
        const TLanePair delta = {Gather(t.DeltaHi[C], d.Point, count), Gather(t.DeltaLo[C], d.Point, count)};
        return DirectionLanes(delta, d.Dist.Value, d.Reciprocal);
    }
}

// Dist and Dir along axis C, as the extended computation rounds them, of
// each lane's point (a point number) from the lane's grid point.
template <int C>
AXISMAP_LANES_INLINE void ExactDirectionLanes(const TRowTables& t, const double* posZ, int count, TLaneMask point,
                                              TLanes gridZ, TRoundedLanes& dist, TRoundedLanes& dir)
{
    const TDistanceLanes d = DistanceLanes(t, posZ, count, point, gridZ);
    dist = d.Dist;
    dir = DirectionLanes<C>(t, count, d);
}

// The same for an axis known only at run time.
AXISMAP_LANES_INLINE TDirectionLanes ExactDirectionLanes(const TRowTables& t, const double* posZ, int count,
                                                         TLaneMask point, TLanes gridZ, int c)
{
    TDirectionLanes exact;
    if (c == AxisX)
        ExactDirectionLanes<AxisX>(t, posZ, count, point, gridZ, exact.Dist, exact.Dir);
    else if (c == AxisY)
        ExactDirectionLanes<AxisY>(t, posZ, count, point, gridZ, exact.Dist, exact.Dir);
    else
        ExactDirectionLanes<AxisZ>(t, posZ, count, point, gridZ, exact.Dist, exact.Dir);
    return exact;
}
