// The exact rules of the axis error, pinned with values worked out apart from
// the code. Both kernels take their constants and extended-precision steps
// from one header, so holding the fast kernel to the literal one says nothing
// about those: a division done in another order, a rounding in another place
// or a bound compared the wrong way changes both alike.
//
// The tables between the markers are written by tests/oracle/pinned_values.py,
// which computes them with exact rationals (each extended operation rounded
// to 64 significant bits, each stored value to a double), checks that each
// slip of a rule it lists changes some value here, and is run by CTest
// (PinnedValuesMatchTheirScript) to check that the tables are still its own.
// Rewrite them with `tests/oracle/pinned_values.py --write <this file>`.
#include "core/axis_error/axis_error.h"
#include "support/same_bits.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A geometry seen from grid point (0, 0, 0) of a grid of 1: each point's
// Dist and Dir and the X, Y and Z values.
struct TPinnedGeometry {
    const char* Name;
    // Divided by the spread of each axis to give Values. Some rows share their points and differ
    // in this alone: over the X spread of 0.4, 39.9996 is kept and the next double up is capped.
    double ErrorScale;
    // Points, Dist and Dir run in parallel: entry s of each belongs to the same reference point,
    // so all three need the same length.
    std::vector<TPoint3> Points;
    // The distance already divided by 5, which is also what the coincidence bound of 0.001 applies
    // to: a point at (10, 0, 0) has 2, one at (0.005, 0, 0) has 0.001.
    std::vector<double> Dist;
    // The offset divided by Dist, then by 5 twice: 10 / 2 / 5 / 5 = 0.2. A coinciding point gets
    // 0.04 on each axis instead.
    std::vector<TPoint3> Dir;
    // ErrorScale over the difference between the largest and smallest Dir of the axis. In the
    // first row X is 0.02 / (0.2 - 0.04) = 0.125, and Y and Z are 0.02 / 0.04 = 0.5. Without a
    // spread the value is 99.9999, written 0x1.8fffe5c91d14ep+6.
    TPoint3 Values;
};

// PointDistance(GridPoint, Pos).
struct TPinnedDistance {
    // One row has a grid point other than the origin, (4, 7, 1), so that the subtraction of
    // coordinates takes part in the rounding as well.
    TPoint3 GridPoint, Pos;
    double Dist;
};

// AxisErrorFromSpread(ErrorScale, Spread).
struct TPinnedQuotient {
    // The quotient, or 99.9999 for a spread below the double nearest 1e-5 or a quotient above
    // 99.999. The bound is one-sided: -0.02 / 1e-5 stays near -2000.
    double ErrorScale, Spread, Value;
};

// clang-format off
// --- begin: tests/oracle/pinned_values.py ---
const TPinnedGeometry PinnedGeometries[] = {
    {"scaled distance just below 0.001: coincides",
     0.02,
     {{0.004999999999999999, 0, 0}, {10, 0, 0}},
     {0x1.0624dd2f1a9fbp-10, 0x1p+1},
     {{0x1.47ae147ae147bp-5, 0x1.47ae147ae147bp-5, 0x1.47ae147ae147bp-5}, {0x1.999999999999ap-3, 0x0p+0, 0x0p+0}},
     {0x1p-3, 0x1p-1, 0x1p-1}},
    {"scaled distance exactly the double 0.001: does not coincide",
     0.02,
     {{0.005, 0, 0}, {10, 0, 0}},
     {0x1.0624dd2f1a9fcp-10, 0x1p+1},
     {{0x1.999999999999ap-3, 0x0p+0, 0x0p+0}, {0x1.999999999999ap-3, 0x0p+0, 0x0p+0}},
     {0x1.8fffe5c91d14ep+6, 0x1.8fffe5c91d14ep+6, 0x1.8fffe5c91d14ep+6}},
    {"scaled distance just above 0.001: does not coincide",
     0.02,
     {{0.005000000000000001, 0, 0}, {10, 0, 0}},
     {0x1.0624dd2f1a9fdp-10, 0x1p+1},
     {{0x1.9999999999999p-3, 0x0p+0, 0x0p+0}, {0x1.999999999999ap-3, 0x0p+0, 0x0p+0}},
     {0x1.8fffe5c91d14ep+6, 0x1.8fffe5c91d14ep+6, 0x1.8fffe5c91d14ep+6}},
    {"Dir along x of (15, 8, 12) divided by Dist, 5 and 5 in turn",
     0.02,
     {{15, 8, 12}, {0, 0, 8}},
     {0x1.0a59ca80b7bd9p+2, 0x1.999999999999ap+0},
     {{0x1.27430523ad885p-3, 0x1.3af2279d85e6bp-4, 0x1.d86b3b6c48da1p-4}, {0x0p+0, 0x0p+0, 0x1.9999999999999p-3}},
     {0x1.1c1b82ab6ea81p-3, 0x1.0a59ca80b7bd9p-2, 0x1.e3cc653a68b57p-3}},
    {"Dir along y of (8, 15, 12) divided by Dist, 5 and 5 in turn",
     0.02,
     {{8, 15, 12}, {0, 0, 8}},
     {0x1.0a59ca80b7bd9p+2, 0x1.999999999999ap+0},
     {{0x1.3af2279d85e6bp-4, 0x1.27430523ad885p-3, 0x1.d86b3b6c48da1p-4}, {0x0p+0, 0x0p+0, 0x1.9999999999999p-3}},
     {0x1.0a59ca80b7bd9p-2, 0x1.1c1b82ab6ea81p-3, 0x1.e3cc653a68b57p-3}},
    {"Dir along z of (12, 8, 15) divided by Dist, 5 and 5 in turn",
     0.02,
     {{12, 8, 15}, {8, 0, 0}},
     {0x1.0a59ca80b7bd9p+2, 0x1.999999999999ap+0},
     {{0x1.d86b3b6c48da1p-4, 0x1.3af2279d85e6bp-4, 0x1.27430523ad885p-3}, {0x1.9999999999999p-3, 0x0p+0, 0x0p+0}},
     {0x1.e3cc653a68b57p-3, 0x1.0a59ca80b7bd9p-2, 0x1.1c1b82ab6ea81p-3}},
    {"Dir along x of (15, 1, 6) divided by Dist, 5 and 5 in turn",
     0.02,
     {{15, 1, 6}, {0, 0, 8}},
     {0x1.9e5f487d1b20cp+1, 0x1.999999999999ap+0},
     {{0x1.7b93dcc895eb3p-3, 0x1.94e1fc91b0faep-7, 0x1.2fa97d6d44bc3p-4}, {0x0p+0, 0x0p+0, 0x1.9999999999999p-3}},
     {0x1.b9ff3c412e00ep-4, 0x1.9e5f487d1b20dp+0, 0x1.456e674bf5734p-3}},
    {"Dist of (0, 0.25, 0.5) rounded once, after the root and the division by 5",
     0.02,
     {{0, 0.25, 0.5}, {0, 0, 8}},
     {0x1.c9f25c5bfedd9p-4, 0x1.999999999999ap+0},
     {{0x0p+0, 0x1.6e5b7d16657e1p-4, 0x1.6e5b7d16657e1p-3}, {0x0p+0, 0x0p+0, 0x1.9999999999999p-3}},
     {0x1.8fffe5c91d14ep+6, 0x1.c9f25c5bfedd9p-3, 0x1.e4f92e2dff6f4p-1}},
    {"Dist of (10.05, -12.31, 0.19) rounded once, after the root and the division by 5",
     0.02,
     {{10.05, -12.31, 0.19}, {0, 0, 8}},
     {0x1.96d9bc7725b5bp+1, 0x1.999999999999ap+0},
     {{0x1.0304c8406a6a7p-3, -0x1.3d4402c8a9108p-3, 0x1.396653dacdaf6p-9}, {0x0p+0, 0x0p+0, 0x1.9999999999999p-3}},
     {0x1.43dc725c4bde4p-3, 0x1.08673cb7134ecp-3, 0x1.9e8e5e074cc62p-4}},
    {"Dist of (-10.63, -15.72, 0.17) rounded once, after the root and the division by 5",
     0.02,
     {{-10.63, -15.72, 0.17}, {0, 0, 8}},
     {0x1.e5d2b7ec84234p+1, 0x1.999999999999ap+0},
     {{-0x1.cadd74f911e56p-4, -0x1.534ae22c0130fp-3, 0x1.d5a824e110a19p-10}, {0x0p+0, 0x0p+0, 0x1.9999999999999p-3}},
     {0x1.6d9fc9c1a71e2p-3, 0x1.ee79f9153511p-4, 0x1.9d4d676fa4ac2p-4}},
    {"Y spread the double nearest 1e-5 counts as a spread",
     0.0009,
     {{100, 0.0025000000007812506, 0}, {100, -0.0025000000007812506, 0}},
     {0x1.40000001ad7f3p+4, 0x1.40000001ad7f3p+4},
     {{0x1.9999999773d81p-3, 0x1.4f8b588e368f1p-18, 0x0p+0}, {0x1.9999999773d81p-3, -0x1.4f8b588e368f1p-18, 0x0p+0}},
     {0x1.8fffe5c91d14ep+6, 0x1.67fffffffffffp+6, 0x1.8fffe5c91d14ep+6}},
    {"Y spread the double below 1e-5 counts as none",
     0.0009,
     {{100, 0.00250000000078125, 0}, {100, -0.00250000000078125, 0}},
     {0x1.40000001ad7f3p+4, 0x1.40000001ad7f3p+4},
     {{0x1.9999999773d81p-3, 0x1.4f8b588e368fp-18, 0x0p+0}, {0x1.9999999773d81p-3, -0x1.4f8b588e368fp-18, 0x0p+0}},
     {0x1.8fffe5c91d14ep+6, 0x1.8fffe5c91d14ep+6, 0x1.8fffe5c91d14ep+6}},
    {"X spread 0.4, the largest double not above 99.999 is stored",
     39.9996,
     {{-5, 0, 0}, {5, 0, 0}},
     {0x1p+0, 0x1p+0},
     {{-0x1.999999999999ap-3, 0x0p+0, 0x0p+0}, {0x1.999999999999ap-3, 0x0p+0, 0x0p+0}},
     {0x1.8ffef9db22d0ep+6, 0x1.8fffe5c91d14ep+6, 0x1.8fffe5c91d14ep+6}},
    {"X spread 0.4, the next double above 99.999 is capped",
     39.99960000000001,
     {{-5, 0, 0}, {5, 0, 0}},
     {0x1p+0, 0x1p+0},
     {{-0x1.999999999999ap-3, 0x0p+0, 0x0p+0}, {0x1.999999999999ap-3, 0x0p+0, 0x0p+0}},
     {0x1.8fffe5c91d14ep+6, 0x1.8fffe5c91d14ep+6, 0x1.8fffe5c91d14ep+6}},
    {"X spread 0.4, 99.9995 is capped",
     39.9998,
     {{-5, 0, 0}, {5, 0, 0}},
     {0x1p+0, 0x1p+0},
     {{-0x1.999999999999ap-3, 0x0p+0, 0x0p+0}, {0x1.999999999999ap-3, 0x0p+0, 0x0p+0}},
     {0x1.8fffe5c91d14ep+6, 0x1.8fffe5c91d14ep+6, 0x1.8fffe5c91d14ep+6}},
    {"X spread 0.4, 0.4003 / 0.4 rounded through extended",
     0.4003,
     {{-5, 0, 0}, {5, 0, 0}},
     {0x1p+0, 0x1p+0},
     {{-0x1.999999999999ap-3, 0x0p+0, 0x0p+0}, {0x1.999999999999ap-3, 0x0p+0, 0x0p+0}},
     {0x1.003126e978d5p+0, 0x1.8fffe5c91d14ep+6, 0x1.8fffe5c91d14ep+6}},
    {"X spread 0.4, 1.5995 / 0.4 rounded through extended",
     1.5995,
     {{-5, 0, 0}, {5, 0, 0}},
     {0x1p+0, 0x1p+0},
     {{-0x1.999999999999ap-3, 0x0p+0, 0x0p+0}, {0x1.999999999999ap-3, 0x0p+0, 0x0p+0}},
     {0x1.ffd70a3d70a3cp+1, 0x1.8fffe5c91d14ep+6, 0x1.8fffe5c91d14ep+6}},
};

const TPinnedDistance PinnedDistances[] = {
    {{0, 0, 0}, {0, 0.25, 0.5}, 0x1.c9f25c5bfedd9p-4},
    {{0, 0, 0}, {10.05, -12.31, 0.19}, 0x1.96d9bc7725b5bp+1},
    {{0, 0, 0}, {-10.63, -15.72, 0.17}, 0x1.e5d2b7ec84234p+1},
    {{4, 7, 1}, {4.2, 7.1, 0.9}, 0x1.91530bd7c536ep-5},
    {{0, 0, 0}, {1, 1, 1}, 0x1.62b9586ad0a22p-2},
};

const TPinnedQuotient PinnedQuotients[] = {
    {0.0009, 1e-05, 0x1.67fffffffffffp+6},
    {0.0009, 9.999999999999999e-06, 0x1.8fffe5c91d14ep+6},
    {-0.02, 1e-05, -0x1.f3fffffffffffp+10},
    {0.02, 0.4, 0x1.9999999999999p-5},
    {0.4003, 0.4, 0x1.003126e978d5p+0},
    {1.5995, 0.4, 0x1.ffd70a3d70a3cp+1},
    {39.9996, 0.4, 0x1.8ffef9db22d0ep+6},
    {9.9998, 0.1, 0x1.8ffdf3b645a1dp+6},
};
// --- end: tests/oracle/pinned_values.py ---
// clang-format on

struct TKernel {
    // Put before the geometry's name in the trace, so a failure tells which kernel and which
    // instruction set it came from.
    std::string Name;
    // A std::function, because the list mixes a plain function with lambdas that carry their
    // instruction set.
    std::function<void(TWorkState&)> Run;
};

// The literal kernel and the fast one on every vector instruction set the
// processor has.
std::vector<TKernel> Kernels()
{
    // The literal kernel needs no particular instruction set, so the list holds at least this
    // entry on every machine.
    std::vector<TKernel> kernels = {{"literal", ComputeErrorGridLiteral}};
    const std::pair<TVectorIsa, const char*> isas[] = {
        {TVectorIsa::Sse2, "fast SSE2"}, {TVectorIsa::Avx2, "fast AVX2"}, {TVectorIsa::Avx512, "fast AVX-512"}};
    // An instruction set the processor lacks is left out, since running its code would end the
    // program. The lambda copies isa, as the loop variable is gone by the time the kernel runs,
    // and asks for one thread: a grid of one point has nothing to share out.
    for (const auto& [isa, name] : isas)
        if (VectorIsaSupported(isa))
            kernels.push_back({name, [isa](TWorkState& state) { ComputeErrorGridFast(state, 1, isa); }});
    return kernels;
}

// Compares bits rather than values within a tolerance, since the tables pin the last place of each
// double. EXPECT rather than ASSERT lets one run report every component that is off.
void ExpectSamePoint(const TPoint3& actual, const TPoint3& expected)
{
    for (int c = 0; c < 3; ++c)
        EXPECT_TRUE(SameBits(actual[c], expected[c])) << "component " << c;
}

// Runs each geometry through each kernel and checks the intermediate Dist and Dir before the final
// values, so a failure shows at which step the rounding went astray.
TEST(AxisErrorPinsTest, GeometriesOnEveryKernel)
{
    for (const TKernel& kernel : Kernels()) {
        for (const TPinnedGeometry& c : PinnedGeometries) {
            SCOPED_TRACE(kernel.Name + ": " + c.Name);
            // A new state for each geometry, so that no Dist, Dir or cell left by the previous one
            // can pass for a result. It lives on the heap because it holds whole grids of fixed
            // capacity.
            auto state = std::make_unique<TWorkState>();
            // With a single grid point, the Dist and Dir left in the state after the run are those
            // seen from (0, 0, 0), which is what the table lists. A larger grid would leave those
            // of its last point.
            state->GridSize = 1;
            state->ErrorScale = c.ErrorScale;
            // The kernel reads this many entries of RefPoints; their Pos is the input, their Dist
            // and Dir are written by the run.
            state->RefCount = int(c.Points.size());
            for (std::size_t s = 0; s < c.Points.size(); ++s)
                state->RefPoints[s].Pos = c.Points[s];
            kernel.Run(*state);
            for (std::size_t s = 0; s < c.Points.size(); ++s) {
                SCOPED_TRACE(testing::Message() << "point " << s);
                EXPECT_TRUE(SameBits(state->RefPoints[s].Dist, c.Dist[s]));
                ExpectSamePoint(state->RefPoints[s].Dir, c.Dir[s]);
            }
            // ErrorGrid is indexed by axis first, then by the grid point's three coordinates.
            ExpectSamePoint({state->ErrorGrid[AxisX][0][0][0], state->ErrorGrid[AxisY][0][0][0],
                             state->ErrorGrid[AxisZ][0][0][0]},
                            c.Values);
        }
    }
}

// The same table through AxisErrorsAt, which works out one grid point from the scale and the
// points without a state. It hands back no Dist or Dir, so the three values are all there is to
// compare.
TEST(AxisErrorPinsTest, GeometriesCellByCell)
{
    for (const TPinnedGeometry& c : PinnedGeometries) {
        SCOPED_TRACE(c.Name);
        const std::array<double, 3> values = AxisErrorsAt(c.ErrorScale, c.Points, 0, 0, 0);
        ExpectSamePoint({values[0], values[1], values[2]}, c.Values);
    }
}

// Pins the distance step by itself. When this fails along with the geometries, the slip is in the
// distance and not in the divisions after it.
TEST(AxisErrorPinsTest, PointDistance)
{
    // The message shows Pos but not the grid point; the row seen from (4, 7, 1) is the one with
    // Pos (4.2, 7.1, 0.9).
    for (const TPinnedDistance& c : PinnedDistances)
        EXPECT_TRUE(SameBits(PointDistance(c.GridPoint, c.Pos), c.Dist))
            << std::hexfloat << "(" << c.Pos[0] << ", " << c.Pos[1] << ", " << c.Pos[2] << ")";
}

// Pins the last step by itself, from a spread given directly, so both sides of the 1e-5 bound are
// reached without looking for points that produce them.
TEST(AxisErrorPinsTest, ValueOfASpread)
{
    // Printed in hexadecimal because the spreads 1e-05 and 9.999999999999999e-06 would both show
    // as 1e-05 in the stream's default six digits.
    for (const TPinnedQuotient& c : PinnedQuotients)
        EXPECT_TRUE(SameBits(AxisErrorFromSpread(c.ErrorScale, c.Spread), c.Value))
            << std::hexfloat << c.ErrorScale << " / " << c.Spread;
}

}  // namespace
