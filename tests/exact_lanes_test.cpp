// The double-double stand-ins for the kernel's extended-precision values:
// wherever a lane claims to be sure, it must equal the extended computation
// rounded to double, also in the rare cases where rounding to extended
// precision first moves the result to the neighbouring double.
#include "core/error_field.h"
#include "core/exact_lanes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <random>

namespace {

// The kernel's values as the extended computation defines them.
double ExtendedDir(double pos, double grid, double dist)
{
    return static_cast<double>((static_cast<long double>(pos) - grid) / dist / 5 / 5);
}

double ExtendedSpreadOf(double largest, double smallest)
{
    return static_cast<double>(std::fabs(static_cast<long double>(largest) - smallest));
}

double ExtendedQuotient(double scale, double spread)
{
    return static_cast<double>(static_cast<long double>(scale) / spread);
}

class TInputs {
public:
    explicit TInputs(unsigned seed) : rng_(seed) {}

    double Uniform(double low, double high)
    {
        return std::uniform_real_distribution<double>(low, high)(rng_);
    }

    // A coordinate: mostly grid-sized, sometimes huge or tiny.
    double Coordinate()
    {
        const double kind = Uniform(0, 1);
        const double sign = Uniform(0, 1) < 0.5 ? -1 : 1;
        if (kind < 0.7)
            return Uniform(-150, 150);
        if (kind < 0.85)
            return sign * std::pow(10.0, Uniform(-3, 100));
        return sign * std::pow(10.0, Uniform(-300, -3));
    }

    double GridIndex() { return std::floor(Uniform(0, 100)); }

private:
    std::mt19937_64 rng_;
};

// One sample: the lane's value and sureness and the extended result.
struct TSample {
    double Value;
    bool Sure;
    double Extended;
};

// Draws samples until enough of them are hard (the lane's double differs
// from the extended result) and checks that every sure sample is right and
// every hard one unsure.
void CheckSamples(const std::function<TSample()>& draw)
{
    constexpr int WantedHard = 40;
    constexpr long MaxDraws = 4000000;
    int hard = 0;
    long draws = 0;
    for (; draws < MaxDraws && hard < WantedHard; ++draws) {
        const TSample sample = draw();
        const bool agrees = std::memcmp(&sample.Value, &sample.Extended, sizeof(double)) == 0;
        if (!agrees)
            ++hard;
        ASSERT_TRUE(agrees || !sample.Sure)
            << "claimed " << sample.Value << ", extended gives " << sample.Extended;
    }
    // Without hard samples the check above proves nothing.
    EXPECT_EQ(hard, WantedHard) << "after " << draws << " draws";
}

TLanes Lanes(double first, double second)
{
    TLanes lanes = Splat(second);
    lanes[0] = first;
    return lanes;
}

TEST(ExactLanesTest, SureOnlyWellInsideASymmetricRoundingInterval)
{
    const double halfUlpOfOneAndAHalf = 0x1p-53;
    struct {
        double x;
        double error;
        double remaining;
        bool sure;
    } const cases[] = {
        {1.5, 0, DirectionRoundings, true},
        {1.5, 0.99 * halfUlpOfOneAndAHalf, DirectionRoundings, true},
        {1.5, -0.99 * halfUlpOfOneAndAHalf, DirectionRoundings, true},
        {1.5, 0.997 * halfUlpOfOneAndAHalf, DirectionRoundings, false},
        {1.5, 0.997 * halfUlpOfOneAndAHalf, OneRounding, true},
        {-1.5, -0.999 * halfUlpOfOneAndAHalf, OneRounding, false},
        {1.5, 0.99 * halfUlpOfOneAndAHalf, DistanceRoundings, true},
        {1.5, 0.995 * halfUlpOfOneAndAHalf, DistanceRoundings, false},
        // Below a power of two the doubles lie twice as close.
        {1.0, 0, DirectionRoundings, false},
        {0x1p-950, 0, DirectionRoundings, false},
        {0.0, 0, DirectionRoundings, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " " << c.error);
        EXPECT_EQ(SurelyRounded(Splat(c.x), Splat(c.error), c.remaining)[0] != 0, c.sure);
    }
}

TEST(ExactLanesTest, ScaledDistance)
{
    TInputs in(11);
    CheckSamples([&]() -> TSample {
        TPoint3 pos, grid;
        double r2;
        do {
            pos = {in.Coordinate(), in.Coordinate(), in.Coordinate()};
            grid = {in.GridIndex(), in.GridIndex(), in.GridIndex()};
            r2 = 0;
            for (int c = 0; c < 3; ++c)
                r2 += (pos[c] - grid[c]) * (pos[c] - grid[c]);
        } while (!(r2 > 0.0099 * 0.0099 && r2 < 1e201));
        const TLanePair dx = ExactDifference(Lanes(pos[0], 1), Splat(grid[0]));
        const TLanePair dy = ExactDifference(Lanes(pos[1], 1), Splat(grid[1]));
        const TLanePair dz = ExactDifference(Lanes(pos[2], 1), Splat(grid[2]));
        const TRoundedLanes dist = ScaledDistanceLanes(SquaredLength(dx, dy), dz);
        return {dist.Value[0], dist.Sure[0] != 0, PointDistance(grid, pos)};
    });
}

TEST(ExactLanesTest, Direction)
{
    TInputs in(12);
    CheckSamples([&]() -> TSample {
        TPoint3 pos, grid;
        double dist;
        do {  // distances the kernel uses this for
            pos = {in.Coordinate(), in.Coordinate(), in.Coordinate()};
            grid = {in.GridIndex(), in.GridIndex(), in.GridIndex()};
            dist = PointDistance(grid, pos);
        } while (!(dist >= 0.00198 && dist < 1e101));
        const TLanePair delta = ExactDifference(Lanes(pos[0], 1), Splat(grid[0]));
        const TRoundedLanes dir = DirectionLanes(delta, Lanes(dist, 1));
        return {dir.Value[0], dir.Sure[0] != 0, ExtendedDir(pos[0], grid[0], dist)};
    });
}

TEST(ExactLanesTest, DirectionOfZeroDifferenceKeepsItsSign)
{
    for (double pos : {0.0, -0.0, 7.0}) {
        const double grid = pos == 7.0 ? 7.0 : 0.0;
        const TRoundedLanes dir =
            DirectionLanes(ExactDifference(Splat(pos), Splat(grid)), Splat(1.5));
        const double expected = ExtendedDir(pos, grid, 1.5);
        EXPECT_TRUE(dir.Sure[0]);
        EXPECT_EQ(std::signbit(dir.Value[0]), std::signbit(expected)) << pos;
        EXPECT_EQ(dir.Value[0], 0);
    }
}

TEST(ExactLanesTest, Spread)
{
    TInputs in(13);
    CheckSamples([&]() -> TSample {
        double largest, smallest;
        const double kind = in.Uniform(0, 1);
        if (kind < 0.25) {
            // A difference of 65 bits just below a midpoint between doubles:
            // largest + 2^-55 - 2^-66, in [0.25, 0.5) where the ulp is 2^-54.
            largest = in.Uniform(0.25, 0.4);
            smallest = -(0x1p-55 - 0x1p-66);
        } else {
            do {
                largest = in.Uniform(-0.2, 0.2);
                // Often a much smaller partner, so that the exact difference
                // needs more than 64 bits.
                smallest = kind < 0.6 ? in.Uniform(-0.2, largest)
                                      : -std::pow(2.0, in.Uniform(-80, -50)) * in.Uniform(1, 2);
            } while (!(smallest <= largest));
        }
        const TRoundedLanes spread = SpreadLanes(Lanes(largest, 1), Lanes(smallest, 0));
        return {spread.Value[0], spread.Sure[0] != 0, ExtendedSpreadOf(largest, smallest)};
    });
}

TEST(ExactLanesTest, Quotient)
{
    TInputs in(14);
    CheckSamples([&]() -> TSample {
        const double scale = (in.Uniform(0, 1) < 0.5 ? -1 : 1) * std::pow(2.0, in.Uniform(-500, 500));
        const double spread = in.Uniform(1.0000001e-5, 0.4);
        const TRoundedLanes q = QuotientLanes(scale, Lanes(spread, 0.5));
        return {q.Value[0], q.Sure[0] != 0, ExtendedQuotient(scale, spread)};
    });
}

}  // namespace
