#include "output/slice_value_format.h"

#include "support/slice_value_reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <ostream>
#include <random>
#include <vector>

namespace {

struct TFieldCase {
    double Value;
    const char* Expected;
};

// Each value is the double nearest to the literal.
const TFieldCase FieldCases[] = {
    // The field as it appears in the files.
    {99.9999, " 99.9999"},
    {0.125, "  0.1250"},
    {-0.02, " -0.0200"},
    {0.05, "  0.0500"},
    {0.0, "  0.0000"},
    {16.0, " 16.0000"},
    // A tie in the fifth decimal rounds away from zero.
    {0.03125, "  0.0313"},
    {-0.03125, " -0.0313"},
    // The first stage decides: the double is just below the tie, but its
    // 17-decimal expansion ends in 5 000...
    {0.00015, "  0.0002"},
    {9.99995, " 10.0000"},
    {4.9999999999999999e-05, "  0.0001"},
    {1.00005, "  1.0001"},
    // ... while here the 17-decimal expansion stays below the tie.
    {2.00005, "  2.0000"},
    {0.03135, "  0.0314"},
    {1.23455, "  1.2346"},
    // Up to 16 the first stage keeps 17 decimals: 16 would reach the tie.
    {10.00535, " 10.0053"},
    {15.90245, " 15.9024"},
    // From 16 on, 16 decimals in the first stage.
    {16.00005, " 16.0001"},
    {99.99995, " 99.9999"},
    {-99.99995, "-99.9999"},
    // Rounding up into a third integer digit widens the field.
    {99.999951, "100.0000"},
    // Negative zero and negatives that round to zero keep their sign.
    {-0.0, " -0.0000"},
    {-0.00001, " -0.0000"},
    {-0.00005, " -0.0001"},
    {-1e-320, " -0.0000"},
    {1e-320, "  0.0000"},
    {std::numeric_limits<double>::denorm_min(), "  0.0000"},
    // Magnitudes of 100 and more: 18 significant digits, then 4 decimals.
    {100.0, "100.0000"},
    {-100.0, "-100.0000"},
    {123.456, "123.4560"},
    {-150.0, "-150.0000"},
    {12345.6789, "12345.6789"},
    {999.9999999999999, "1000.0000"},
    {-999.99995, "-1000.0000"},
    // With 14 to 16 integer digits the first stage already ends at or before
    // the fourth decimal, so its ties to even show in the field.
    {12345678901234.03125, "12345678901234.0312"},
    {12345678901234.09375, "12345678901234.0938"},
    {123456789012345.0625, "123456789012345.0620"},
    {123456789012345.1875, "123456789012345.1880"},
    {1034567890123456.125, "1034567890123456.1200"},
    {1034567890123456.375, "1034567890123456.3800"},
    {1e18, "1000000000000000000.0000"},
    {123456789012345678901.0, "123456789012345684000.0000"},
    {1e35, "99999999999999996900000000000000000.0000"},
    {999999999999999894846684784341549056.0, "999999999999999895000000000000000000.0000"},
    {-999999999999999894846684784341549056.0, "-999999999999999895000000000000000000.0000"},
    // From 10^36 on: scientific, the mantissa rounded to two digits.
    {1e36, " 1.0E+0036"},
    {-2.5e40, "-2.5E+0040"},
    {-1e40, "-1.0E+0040"},
    {9.94e36, " 9.9E+0036"},
    {9.96e36, " 1.0E+0037"},
    {2.55e36, " 2.5E+0036"},
    {1e100, " 1.0E+0100"},
    {std::numeric_limits<double>::max(), " 1.8E+0308"},
    {-std::numeric_limits<double>::max(), "-1.8E+0308"},
    // Not numbers at all.
    {std::numeric_limits<double>::infinity(), "    +Inf"},
    {-std::numeric_limits<double>::infinity(), "    -Inf"},
    {std::numeric_limits<double>::quiet_NaN(), "     Nan"},
};

void PrintTo(const TFieldCase& c, std::ostream* out)
{
    *out << ExactDecimalText(c.Value) << " -> \"" << c.Expected << '"';
}

class SliceValueFieldTest : public testing::TestWithParam<TFieldCase> {};

TEST_P(SliceValueFieldTest, WritesTheExpectedText)
{
    const TFieldCase& c = GetParam();
    EXPECT_EQ(SliceValueText(c.Value), c.Expected) << ExactDecimalText(c.Value);
    char field[SliceValueMaxLength];
    EXPECT_EQ(std::string(field, AppendSliceValueExact(c.Value, field)), c.Expected);
    EXPECT_EQ(ReferenceSliceValueText(c.Value), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Examples, SliceValueFieldTest, testing::ValuesIn(FieldCases));

// Every value the sweeps check goes through both production paths.
void ExpectMatchesReference(double value)
{
    std::string expected = ReferenceSliceValueText(value);
    ASSERT_EQ(SliceValueText(value), expected) << "value " << ExactDecimalText(value);
    char field[SliceValueMaxLength];
    ASSERT_EQ(std::string(field, AppendSliceValueExact(value, field)), expected)
        << "value " << ExactDecimalText(value);
}

void ExpectNeighboursMatch(double value, int steps)
{
    double below = value;
    double above = value;
    ExpectMatchesReference(value);
    for (int s = 0; s < steps; ++s) {
        below = std::nextafter(below, -INFINITY);
        above = std::nextafter(above, INFINITY);
        ExpectMatchesReference(below);
        ExpectMatchesReference(above);
    }
}

TEST(SliceValueSweep, PowersOfTenAndTheirNeighbours)
{
    for (int exponent = -330; exponent <= 308; ++exponent) {
        double power = std::strtod(("1e" + std::to_string(exponent)).c_str(), nullptr);
        ExpectNeighboursMatch(power, 2);
        ExpectNeighboursMatch(-power, 1);
    }
}

TEST(SliceValueSweep, AroundTheFirstStageLimitsAndTheFieldLimits)
{
    const double limits[] = {16, 100, 10, 1, 99.9999, 99.99995, 1e36, 0.00005, 0.0001};
    for (double limit : limits) {
        ExpectNeighboursMatch(limit, 40);
        ExpectNeighboursMatch(-limit, 40);
    }
}

// x = a / 2^18 with odd a has exactly 18 decimals ending in 5: a tie of the
// first stage below 16 (and a / 2^17 from 16 to 100).
TEST(SliceValueSweep, ExactTiesOfTheFirstStage)
{
    std::mt19937_64 random(18);
    for (int n = 0; n < 20000; ++n) {
        std::int64_t odd = 2 * std::int64_t(random() % (8 << 18)) + 1;
        ExpectMatchesReference(std::ldexp(double(odd), -18));
        std::int64_t oddAbove16 = 2 * std::int64_t((8 << 17) + random() % (42 << 17)) + 1;
        ExpectMatchesReference(-std::ldexp(double(oddAbove16), -17));
    }
}

// Decimals with a 5 in the fifth place, exact (a / 2^5) or nearest doubles,
// and their neighbours: ties and near-ties of the second stage.
// From 100 on the first stage keeps 18 - d decimals for d integer digits.
TEST(SliceValueSweep, ExactTiesOfTheFirstStageFromHundredOn)
{
    std::mt19937_64 random(1800);
    for (int digits = 3; digits <= 16; ++digits) {
        int tieDecimals = 18 - digits + 1;
        double low = std::pow(10.0, digits - 1);
        double high = std::min(std::pow(10.0, digits), std::ldexp(1.0, 53 - tieDecimals));
        for (int n = 0; n < 500 && low < high; ++n) {
            double scaled = std::floor(std::ldexp(low + (high - low) * double(random() % 1000000) / 1e6, tieDecimals));
            double odd = std::fmod(scaled, 2.0) == 0 ? scaled + 1 : scaled;
            ExpectMatchesReference(-std::ldexp(odd, -tieDecimals));
        }
    }
}

TEST(SliceValueSweep, TiesOfTheSecondStage)
{
    for (int odd = 1; odd < 100 * 32; odd += 2)
        ExpectMatchesReference(std::ldexp(double(odd), -5));
    std::mt19937_64 random(5);
    for (int n = 0; n < 5000; ++n) {
        std::uint64_t leadingDigits = random() % 1000000;
        double tie = std::stod(std::to_string(leadingDigits) + "5e-5");
        ExpectNeighboursMatch(tie, 3);
        ExpectNeighboursMatch(-tie, 1);
    }
}

// Values whose product with 10^4 lies just inside and just outside the
// margin around a half unit, where the double product stops deciding.
TEST(SliceValueSweep, AroundTheMarginOfTheDoubleProduct)
{
    std::mt19937_64 random(10000);
    const double offsets[] = {0, 1e-12, 5e-10, 9e-10, 1e-9, 1.1e-9, 2e-9, 1e-8};
    for (int n = 0; n < 3000; ++n) {
        const double halfUnit = double(random() % 999999) + 0.5;
        for (double offset : offsets) {
            for (double sign : {-1.0, 1.0}) {
                const double value = (halfUnit + sign * offset * (1 + double(random() % 1000) / 1000)) / 1e4;
                ExpectNeighboursMatch(value, 1);
                ExpectMatchesReference(-value);
            }
        }
    }
}

TEST(SliceValueSweep, RandomValuesBelowHundred)
{
    std::mt19937_64 random(100);
    std::uniform_real_distribution<double> positive(0.0, 100.0);
    std::uniform_real_distribution<double> small(0.0, 0.001);
    for (int n = 0; n < 60000; ++n) {
        ExpectMatchesReference(positive(random));
        ExpectMatchesReference(-positive(random));
        ExpectMatchesReference(small(random));
    }
}

TEST(SliceValueSweep, RandomBitPatterns)
{
    std::mt19937_64 random(64);
    for (int n = 0; n < 3000; ++n)
        ExpectMatchesReference(std::bit_cast<double>(std::uint64_t(random())));
}

TEST(SliceValueSweep, TinyAndSubnormalValues)
{
    std::mt19937_64 random(1074);
    const double smallestNormal = std::numeric_limits<double>::min();
    ExpectNeighboursMatch(smallestNormal, 3);
    for (int n = 0; n < 300; ++n) {
        ExpectMatchesReference(std::bit_cast<double>(random() >> 12));  // subnormal
        ExpectMatchesReference(-std::ldexp(1.0 + double(random() % 1000) / 1000, -int(random() % 1074)));
    }
}

}  // namespace
