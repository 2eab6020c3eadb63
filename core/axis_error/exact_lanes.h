// The axis error kernel's extended-precision values, computed in double
// arithmetic for several grid points at once (one per vector lane).
//
// Each value the kernel stores is an expression carried in x87 extended
// precision (64-bit significand) and rounded once to double. Every function
// here evaluates the same real expression with error-free transformations
// (double-double arithmetic), rounds it to double and estimates how far the
// real value lies from that double. The extended roundings move the value
// by at most 4.5 * 2^-64 relative for Dist (six roundings), 4 * 2^-64 for
// Dir (four) and 2^-64 for the spread and the quotient (one): 0.0044, 0.0039
// and 0.001 of half an ulp. The estimate is off by up to 0.0007 of half an
// ulp for Dist (ReciprocalEstimate in the correction) and far less
// elsewhere. So where the real value lies further inside the double's
// rounding interval than these sums, with some room (SurelyRounded's
// margins), the double is exactly what the extended computation rounds to,
// and the lane is sure. Lanes that fail the check (about 0.5%: values close
// to a rounding boundary, powers of two, tiny values) must be computed in
// long double.
//
// The lane count follows the instruction set the including file is compiled
// for: 2 (SSE2), 4 (AVX2 with FMA) or 8 (AVX-512). Everything here is
// static, so each such file keeps its own copy: a shared inline function
// could be taken from a file compiled for a wider instruction set.
#pragma once

#include <immintrin.h>

#include <cstdint>

#if defined(__AVX512F__)
static constexpr int LaneCount = 8;
using THardwareLanes = __m512d;
#elif defined(__AVX2__) && defined(__FMA__)
static constexpr int LaneCount = 4;
using THardwareLanes = __m256d;
#else
static constexpr int LaneCount = 2;
using THardwareLanes = __m128d;
#endif

using TLanes = double __attribute__((vector_size(LaneCount * sizeof(double))));
// All bits set in a lane for true, clear for false, as comparisons give.
using TLaneMask = std::int64_t __attribute__((vector_size(LaneCount * sizeof(double))));

#define AXISMAP_LANES_INLINE [[gnu::always_inline]] static inline

// (The AVX-512 intrinsics are used in their zero-masked form with a full
// mask: the plain forms trip GCC 12's uninitialized-value warnings.)

// Hi + Lo, |Lo| far below |Hi|.
struct TLanePair {
    TLanes Hi;
    TLanes Lo;
};

// A double per lane and the lanes where it is proven equal to the extended
// computation rounded to double.
struct TRoundedLanes {
    TLanes Value;
    TLaneMask Sure;
};

AXISMAP_LANES_INLINE TLanes Splat(double value)
{
    TLanes lanes = {};
    for (int l = 0; l < LaneCount; ++l)
        lanes[l] = value;
    return lanes;
}

AXISMAP_LANES_INLINE TLanes AbsLanes(TLanes x) { return (TLanes)((TLaneMask)x & INT64_MAX); }

// a > b ? a : b and a < b ? a : b, as single instructions.
AXISMAP_LANES_INLINE TLanes MaxLanes(TLanes a, TLanes b)
{
#if defined(__AVX512F__)
    return (TLanes)_mm512_maskz_max_pd(0xff, (THardwareLanes)a, (THardwareLanes)b);
#elif defined(__AVX2__) && defined(__FMA__)
    return (TLanes)_mm256_max_pd((THardwareLanes)a, (THardwareLanes)b);
#else
    return (TLanes)_mm_max_pd((THardwareLanes)a, (THardwareLanes)b);
#endif
}

AXISMAP_LANES_INLINE TLanes MinLanes(TLanes a, TLanes b)
{
#if defined(__AVX512F__)
    return (TLanes)_mm512_maskz_min_pd(0xff, (THardwareLanes)a, (THardwareLanes)b);
#elif defined(__AVX2__) && defined(__FMA__)
    return (TLanes)_mm256_min_pd((THardwareLanes)a, (THardwareLanes)b);
#else
    return (TLanes)_mm_min_pd((THardwareLanes)a, (THardwareLanes)b);
#endif
}

AXISMAP_LANES_INLINE TLanes SqrtLanes(TLanes x)
{
    THardwareLanes hardware = (THardwareLanes)x;
#if defined(__AVX512F__)
    return (TLanes)_mm512_maskz_sqrt_pd(0xff, hardware);
#elif defined(__AVX2__) && defined(__FMA__)
    return (TLanes)_mm256_sqrt_pd(hardware);
#else
    return (TLanes)_mm_sqrt_pd(hardware);
#endif
}

// a + b exactly (Knuth).
AXISMAP_LANES_INLINE TLanePair TwoSum(TLanes a, TLanes b)
{
    TLanes s = a + b;
    TLanes bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

// a - b exactly.
AXISMAP_LANES_INLINE TLanePair ExactDifference(TLanes a, TLanes b) { return TwoSum(a, -b); }

#if defined(__FMA__)
// a * b - c with a single rounding.
AXISMAP_LANES_INLINE TLanes FusedMultiplySubtract(TLanes a, TLanes b, TLanes c)
{
#if defined(__AVX512F__)
    return (TLanes)_mm512_fmsub_pd((THardwareLanes)a, (THardwareLanes)b, (THardwareLanes)c);
#else
    return (TLanes)_mm256_fmsub_pd((THardwareLanes)a, (THardwareLanes)b, (THardwareLanes)c);
#endif
}

// a * b exactly, barring overflow and underflow.
AXISMAP_LANES_INLINE TLanePair TwoProduct(TLanes a, TLanes b)
{
    TLanes p = a * b;
    return {p, FusedMultiplySubtract(a, b, p)};
}

// 25 * a exactly.
AXISMAP_LANES_INLINE TLanePair TimesTwentyFive(TLanes a) { return TwoProduct(Splat(25.0), a); }
#else
// a = Hi + Lo with Hi of 26 and Lo of 27 significant bits (Veltkamp).
AXISMAP_LANES_INLINE TLanePair Split(TLanes a)
{
    TLanes t = 134217729.0 * a;  // 2^27 + 1
    TLanes hi = t - (t - a);
    return {hi, a - hi};
}

// a * b exactly, barring overflow and underflow (Dekker).
AXISMAP_LANES_INLINE TLanePair TwoProduct(TLanes a, TLanes b)
{
    TLanes p = a * b;
    TLanePair x = Split(a);
    TLanePair y = Split(b);
    return {p, ((x.Hi * y.Hi - p) + x.Hi * y.Lo + x.Lo * y.Hi) + x.Lo * y.Lo};
}

// 25 * a exactly: Dekker's product with 25, which needs no split.
AXISMAP_LANES_INLINE TLanePair TimesTwentyFive(TLanes a)
{
    TLanes p = 25.0 * a;
    TLanePair x = Split(a);
    return {p, (25.0 * x.Hi - p) + 25.0 * x.Lo};
}
#endif

// 2^exponent of x, for a normal x.
AXISMAP_LANES_INLINE TLanes BinadeOf(TLanes x) { return (TLanes)((TLaneMask)x & 0x7ff0000000000000); }

// Margins of SurelyRounded, as the part of the half-ulp that remains. They
// exceed what the extended roundings and the estimate may add (0.0051 for
// Dist, 0.0040 for Dir, 0.0011 for one rounding) by a fifth or more.
static constexpr double DistanceRoundings = 159.0 / 160.0;
static constexpr double DirectionRoundings = 199.0 / 200.0;
static constexpr double OneRounding = 511.0 / 512.0;

// Sure where x is the double nearest to every value within the margin of
// x + error: x is no power of two (its rounding interval is symmetric), not
// tiny, and |error| is at most the remaining part of half an ulp.
AXISMAP_LANES_INLINE TLaneMask SurelyRounded(TLanes x, TLanes error, double remaining)
{
    TLanes power = BinadeOf(x);
    TLanes limit = power * (0x1p-53 * remaining);
    return (AbsLanes(error) <= limit) & (AbsLanes(x) > power) & (power >= 0x1p-900);
}

// 1 / x within 2^-14 relative: enough for the small corrections and error
// terms it scales. AVX-512 has an instruction for it; elsewhere a division.
AXISMAP_LANES_INLINE TLanes ReciprocalEstimate(TLanes x)
{
#if defined(__AVX512F__)
    return (TLanes)_mm512_maskz_rcp14_pd(0xff, (THardwareLanes)x);
#else
    return 1.0 / x;
#endif
}

// 0.2 / sqrt(r2) within 6 * 2^-53 relative, for the approximate pass.
// AVX-512: an estimate within 2^-14 and two Newton steps (1.5 * e^2 of the
// error e remains after each, plus 3.5 roundings); elsewhere the exactly
// rounded square root and division.
AXISMAP_LANES_INLINE TLanes FifthOverSqrt(TLanes r2)
{
#if defined(__AVX512F__)
    TLanes y = (TLanes)_mm512_maskz_rsqrt14_pd(0xff, (THardwareLanes)r2);
    TLanes halfR2 = 0.5 * r2;
    y = y * (1.5 - halfR2 * (y * y));
    y = y * (1.5 - halfR2 * (y * y));
    return 0.2 * y;
#else
    return 0.2 / SqrtLanes(r2);
#endif
}

// dx^2 + dy^2 for exact differences dx, dy, within 2^-100 relative.
AXISMAP_LANES_INLINE TLanePair SquaredLength(TLanePair dx, TLanePair dy)
{
    TLanePair x2 = TwoProduct(dx.Hi, dx.Hi);
    TLanePair y2 = TwoProduct(dy.Hi, dy.Hi);
    TLanePair sum = TwoSum(x2.Hi, y2.Hi);
    TLanes lo = (((x2.Lo + y2.Lo) + sum.Lo) + 2.0 * dx.Hi * dx.Lo) + 2.0 * dy.Hi * dy.Lo;
    return {sum.Hi, lo};
}

// Dist = sqrt(r2) / 5 as the extended computation rounds it, where
// r2 = squaredXY + dz^2. Needs r2 between ~1e-300 and ~1e300; the kernel
// uses it for distances between 0.0099 and 1e101.
//
// c, a double within a few ulps of sqrt(r2) / 5, is corrected by
// (r2 - 25 c^2) / (5 (sqrt(r2) + 5 c)) ~ (r2 - 25 c^2) / (50 c), whose
// numerator is exact: r2 - 25 c^2 cancels exactly (Sterbenz) and the rest
// are exact products.
AXISMAP_LANES_INLINE TRoundedLanes ScaledDistanceLanes(TLanePair squaredXY, TLanePair dz)
{
    TLanePair z2 = TwoProduct(dz.Hi, dz.Hi);
    TLanePair r2 = TwoSum(squaredXY.Hi, z2.Hi);
    TLanes r2Lo = ((squaredXY.Lo + z2.Lo) + r2.Lo) + 2.0 * dz.Hi * dz.Lo;
    TLanes c = SqrtLanes(r2.Hi) * 0.2;
    TLanes reciprocal = 0.02 * ReciprocalEstimate(c);
    TLanePair c2 = TwoProduct(c, c);
    TLanePair c2x25 = TimesTwentyFive(c2.Hi);
    TLanes numerator = (r2.Hi - c2x25.Hi) + ((r2Lo - c2x25.Lo) - 25.0 * c2.Lo);
    TLanes correction = numerator * reciprocal;
    TLanes dist = c + correction;
    TLanes error = (c - dist) + correction;  // r / 5 - dist
    return {dist, SurelyRounded(dist, error, DistanceRoundings)};
}

// Dir = delta / dist / 5 / 5 as the extended computation rounds it, for an
// exact difference delta = Pos - GridPoint and dist >= 0.001. A zero delta
// gives a zero of its sign, as in extended precision.
//
// c, within a few ulps of delta / (25 dist), is corrected by
// (delta - 25 dist c) / (25 dist) with an exact numerator as above.
// (reciprocal: DirectionReciprocal(dist), shared by the axes of one point.)
AXISMAP_LANES_INLINE TLanes DirectionReciprocal(TLanes dist) { return 0.04 / dist; }

AXISMAP_LANES_INLINE TRoundedLanes DirectionLanes(TLanePair delta, TLanes dist, TLanes reciprocal)
{
    TLanes c = delta.Hi * reciprocal;
    TLanePair dc = TwoProduct(dist, c);
    TLanePair dcx25 = TimesTwentyFive(dc.Hi);
    TLanes numerator = (delta.Hi - dcx25.Hi) + ((delta.Lo - dcx25.Lo) - 25.0 * dc.Lo);
    TLanes correction = numerator * reciprocal;
    TLanes dir = c + correction;
    TLanes error = (c - dir) + correction;
    TLaneMask zero = delta.Hi == 0.0;
    return {zero ? delta.Hi : dir, zero | SurelyRounded(dir, error, DirectionRoundings)};
}

AXISMAP_LANES_INLINE TRoundedLanes DirectionLanes(TLanePair delta, TLanes dist)
{
    return DirectionLanes(delta, dist, DirectionReciprocal(dist));
}

// |largest - smallest| as the extended computation rounds it. The double
// difference is already the nearest. The extended one is the same if the
// exact difference fits in 64 significant bits (then the extended result is
// exact), or if it lies well inside the double's rounding interval.
AXISMAP_LANES_INLINE TRoundedLanes SpreadLanes(TLanes largest, TLanes smallest)
{
    TLanePair difference = ExactDifference(largest, smallest);
    // The error in units of 2^-63 of the difference's binade: an integer
    // exactly when the exact difference has at most 64 significant bits.
    // 2^63 / 2^exponent, built from the exponent bits: exact.
    TLanes power = BinadeOf(difference.Hi);
    TLanes scale = (TLanes)((2109 - ((TLaneMask)power >> 52)) << 52);
    TLanes units = difference.Lo * scale;
    TLanes roundedUnits = (units + 0x1.8p52) - 0x1.8p52;  // |units| <= 2^10
    TLaneMask fits = (units == roundedUnits) & (power >= 0x1p-900);
    return {AbsLanes(difference.Hi),
            (difference.Lo == 0.0) | fits |
                SurelyRounded(difference.Hi, difference.Lo, OneRounding)};
}

// scale / spread as the extended computation rounds it, for |scale| in
// [2^-500, 2^500] and spread in (1e-5, 1]. The double quotient is already the
// nearest; the exact remainder tells whether extended rounding first could
// move it to a neighbour.
AXISMAP_LANES_INLINE TRoundedLanes QuotientLanes(double scale, TLanes spread)
{
    TLanes q = scale / spread;
    TLanePair qs = TwoProduct(q, spread);
    TLanes error = ((scale - qs.Hi) - qs.Lo) * ReciprocalEstimate(spread);
    return {q, SurelyRounded(q, error, OneRounding)};
}
