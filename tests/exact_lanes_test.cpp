// The double-double stand-ins for the kernel's extended-precision values:
// wherever a lane claims to be sure, it must equal the extended computation
// rounded to double, also in the rare cases where rounding to extended
// precision first moves the result to the neighbouring double. Every
// instruction set's variant is sampled; those the processor lacks are skipped.
#include "core/axis_error/axis_error.h"
#include "isa/exact_lane_samplers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <string>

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

class ExactLanesTest : public testing::TestWithParam<const TExactLaneSamplers*> {
protected:
    void SetUp() override
    {
        if (!VectorIsaSupported(GetParam()->Isa))
            GTEST_SKIP() << GetParam()->Name << " is not supported by this processor";
    }
    const TExactLaneSamplers& Lanes() const { return *GetParam(); }
};

TEST_P(ExactLanesTest, SureOnlyWellInsideASymmetricRoundingInterval)
{
    const double halfUlpOfOneAndAHalf = 0x1p-53;
    using enum TRoundingMargin;
    struct {
        double x;
        double error;
        TRoundingMargin margin;
        bool sure;
    } const cases[] = {
        {1.5, 0, Direction, true},
        {1.5, 0.99 * halfUlpOfOneAndAHalf, Direction, true},
        {1.5, -0.99 * halfUlpOfOneAndAHalf, Direction, true},
        {1.5, 0.997 * halfUlpOfOneAndAHalf, Direction, false},
        {1.5, 0.997 * halfUlpOfOneAndAHalf, One, true},
        {-1.5, -0.999 * halfUlpOfOneAndAHalf, One, false},
        {1.5, 0.99 * halfUlpOfOneAndAHalf, Distance, true},
        {1.5, 0.995 * halfUlpOfOneAndAHalf, Distance, false},
        // Below a power of two the doubles lie twice as close.
        {1.0, 0, Direction, false},
        {0x1p-950, 0, Direction, false},
        {0.0, 0, Direction, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " " << c.error);
        EXPECT_EQ(Lanes().SurelyRounded(c.x, c.error, c.margin), c.sure);
    }
}

TEST_P(ExactLanesTest, ScaledDistance)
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
        const TLaneResult dist = Lanes().ScaledDistance(pos.data(), grid.data());
        return {dist.Value, dist.Sure, PointDistance(grid, pos)};
    });
}

TEST_P(ExactLanesTest, Direction)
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
        const TLaneResult dir = Lanes().Direction(pos[0], grid[0], dist);
        return {dir.Value, dir.Sure, ExtendedDir(pos[0], grid[0], dist)};
    });
}

TEST_P(ExactLanesTest, DirectionOfZeroDifferenceKeepsItsSign)
{
    for (double pos : {0.0, -0.0, 7.0}) {
        const double grid = pos == 7.0 ? 7.0 : 0.0;
        const TLaneResult dir = Lanes().Direction(pos, grid, 1.5);
        const double expected = ExtendedDir(pos, grid, 1.5);
        EXPECT_TRUE(dir.Sure);
        EXPECT_EQ(std::signbit(dir.Value), std::signbit(expected)) << pos;
        EXPECT_EQ(dir.Value, 0);
    }
}

TEST_P(ExactLanesTest, Spread)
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
        const TLaneResult spread = Lanes().Spread(largest, smallest);
        return {spread.Value, spread.Sure, ExtendedSpreadOf(largest, smallest)};
    });
}

TEST_P(ExactLanesTest, Quotient)
{
    TInputs in(14);
    CheckSamples([&]() -> TSample {
        const double scale = (in.Uniform(0, 1) < 0.5 ? -1 : 1) * std::pow(2.0, in.Uniform(-500, 500));
        const double spread = in.Uniform(1.0000001e-5, 0.4);
        const TLaneResult q = Lanes().Quotient(scale, spread);
        return {q.Value, q.Sure, ExtendedQuotient(scale, spread)};
    });
}

// The approximate pass relies on 0.2 / sqrt(r2) within 6 * 2^-53 relative
// (on AVX-512 from an estimate and two Newton steps), over the squared
// distances it is used for: from 0.0099^2 to 1e202.
TEST_P(ExactLanesTest, FifthOverSqrtStaysWithinItsBound)
{
    TInputs in(15);
    const long double bound = 6 * 0x1p-53L;
    for (int n = 0; n < 200000; ++n) {
        const double r2 = n < 64 ? std::ldexp(1.0, n - 14) : std::pow(10.0, in.Uniform(-4.01, 202));
        const long double exact = 0.2L / std::sqrt(static_cast<long double>(r2));
        const long double relative = std::fabs((Lanes().FifthOverSqrt(r2) - exact) / exact);
        ASSERT_LE(relative, bound) << "r2 " << r2;
    }
}

// The corrections scale by 1 / x known to 2^-14 relative.
TEST_P(ExactLanesTest, ReciprocalEstimateStaysWithinItsBound)
{
    TInputs in(16);
    for (int n = 0; n < 200000; ++n) {
        const double x = (n % 2 ? -1 : 1) * std::pow(10.0, in.Uniform(-6, 101));
        const long double exact = 1.0L / x;
        ASSERT_LE(std::fabs((Lanes().ReciprocalEstimate(x) - exact) / exact), 0x1p-14L) << "x " << x;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryInstructionSet, ExactLanesTest,
                         testing::Values(&ExactLaneSamplersSse2, &ExactLaneSamplersAvx2,
                                         &ExactLaneSamplersAvx512),
                         [](const auto& info) { return std::string(info.param->Name); });

}  // namespace
