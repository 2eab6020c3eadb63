// The number syntax: integers and reals token by token, and the tables of
// extended powers of ten the real conversion scales with.
#include "core/number_syntax.h"
#include "core/power_tables.h"
#include "core/run_error.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

namespace {

constexpr std::int32_t Int32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t Int32Min = std::numeric_limits<std::int32_t>::min();

// ---------------------------------------------------------------- integers

struct TIntegerCase {
    const char* Token;
    std::optional<std::int32_t> Expected;  // empty: invalid
};

const TIntegerCase IntegerCases[] = {
    {"0", 0},
    {"17", 17},
    {"+17", 17},
    {"-17", -17},
    {"-0", 0},
    {"007", 7},
    {"2147483647", Int32Max},
    {"-2147483648", Int32Min},
    {"+2147483647", Int32Max},
    {"0000000000000000000002147483647", Int32Max},
    {"2147483648", std::nullopt},
    {"-2147483649", std::nullopt},
    {"99999999999999999999", std::nullopt},
    {"$7FFFFFFF", Int32Max},
    {"$80000000", Int32Min},
    {"$FFFFFFFF", -1},
    {"$ffffffff", -1},
    {"$fF", 255},
    {"x1f", 31},
    {"X1F", 31},
    {"0x10", 16},
    {"0X10", 16},
    {"+$10", 16},
    {"-x10", -16},
    {"-$80000000", Int32Min},  // negation wraps around
    {"-$FFFFFFFF", 1},
    {"$0", 0},
    {"$00000000000FFFFFFFF", -1},  // leading zeros are not significant
    {"0x000000001", 1},
    {"$100000000", std::nullopt},  // nine significant digits
    {"$", std::nullopt},
    {"x", std::nullopt},
    {"0x", std::nullopt},
    {"-$", std::nullopt},
    {"$G", std::nullopt},
    {"0x-1", std::nullopt},
    {"$$1", std::nullopt},
    {"0xx1", std::nullopt},
    {"00x1", std::nullopt},
    {"+", std::nullopt},
    {"-", std::nullopt},
    {"--1", std::nullopt},
    {"+-1", std::nullopt},
    {"2.5", std::nullopt},
    {"1e3", std::nullopt},
    {"20abc", std::nullopt},
    {"1,5", std::nullopt},
    {"1;", std::nullopt},
    {"12 ", std::nullopt},
};

TEST(ConvertIntegerTest, DecimalAndHexadecimalAtEveryLimit)
{
    for (const TIntegerCase& c : IntegerCases)
        EXPECT_EQ(ConvertInteger(c.Token), c.Expected) << "token \"" << c.Token << "\"";
}

// An integer's syntax with a value beyond the range, told apart from what
// is no integer at all.
TEST(ConvertIntegerTest, BeyondTheRangeIsToldApartFromNoInteger)
{
    for (const char* beyond : {"2147483648", "-2147483649", "+99999999999999999999", "$100000000", "-0x100000000"})
        EXPECT_TRUE(IsIntegerBeyondRange(beyond)) << beyond;
    for (const char* not_beyond : {"2147483647", "-2147483648", "$FFFFFFFF", "$", "0x", "-", "", "2.5", "1e3",
                                   "20abc", "$G", "12 ", "--1", "0xx1"})
        EXPECT_FALSE(IsIntegerBeyondRange(not_beyond)) << not_beyond;
}

// ------------------------------------------------------------------- reals

enum class TRealOutcome { Value, Invalid, Overflow };

struct TRealCase {
    const char* Token;
    TRealOutcome Outcome;
    double Expected = 0;
};

constexpr auto Invalid = TRealOutcome::Invalid;
constexpr auto Overflow = TRealOutcome::Overflow;
constexpr auto Value = TRealOutcome::Value;
constexpr double Inf = std::numeric_limits<double>::infinity();

// Expected values come from scripts/real_reading_oracle.py, which replays the
// conversion step by step in exact rational arithmetic, independently of the
// C++ code.
//
// "3.382348884": the digits give v = 3382348884 exactly and 10^9 is exact, so
// the only roundings are of the quotient. The exact value is 3.382348884 =
// (7616372586809706 + 0.500063...) * 2^-51, just above the midpoint between
// two doubles, so the correctly rounded double is ...707 * 2^-51
// (0x1.b0f0cee83896bp+1). In extended precision, with 11 more bits, it lies at
// 1024.1295... of 2048 steps beyond ...706, so the quotient rounds to exactly
// the midpoint; the second rounding, to double, breaks that tie to the even
// ...706 (0x1.b0f0cee83896ap+1): one bit below the correct result.
const TRealCase RealCases[] = {
    {".5", Value, 0.5},
    {"1e-2", Value, 0x1.47ae147ae147bp-7},  // the double nearest 0.01
    {"0.02", Value, 0x1.47ae147ae147bp-6},  // the double nearest 0.02
    {"0.1", Value, 0x1.999999999999ap-4},
    {"-3.25", Value, -3.25},
    {"12.5e+1", Value, 125},
    {"1E3", Value, 1000},
    {"1.e1", Value, 10},
    {"100e-2", Value, 1},
    {"2.5e-1", Value, 0.25},
    {"000000000000000000000000000000000000000000000000000000000000.25", Value, 0.25},
    {"9007199254740993", Value, 0x1p53},  // 2^53 + 1: ties to even
    {"1e23", Value, 0x1.52d02c7e14af6p+76},
    {"1e308", Value, 0x1.1ccf385ebc8a0p+1023},
    {"1e-300", Value, 0x1.56e1fc2f8f359p-997},
    {"1e-320", Value, 0x0.00000000007e8p-1022},  // subnormal double
    {"4.9e-324", Value, 0x0.0000000000001p-1022},
    {"2e-324", Value, 0},  // underflows silently
    {"1.7976931348623157e308", Value, 0x1.fffffffffffffp+1023},
    {"123456789012345678901234567890", Value, 0x1.8ee90ff6c373ep+96},
    {"1234567890123456789012345678901234567890123456789012345678901234", Value,
     0x1.80230187937a3p+209},
    {"0.1234567890123456789012345678901234567890123456789012345678901", Value,
     0x1.f9add3746f65fp-4},
    // Not correctly rounded (derivation above).
    {"3.382348884", Value, 0x1.b0f0cee83896ap+1},
    {"31.35150112", Value, 0x1.f59fbfa36e84ap+4},
    // Digit accumulation rounds after 19 digits; correctly rounded ...f9.
    {"1981156441641894916751088136349e19", Value, 0x1.b1c7a8bf642fap+163},
    // The power 10^254 is built as 10^30 * 10^224 * 10^0, each rounded; one
    // correctly rounded 10^254 would give ...3b here, and ...9e for 208286e-226.
    {"12298425e-254", Value, 0x1.b8444ab46c63ap-821},
    {"208286e-226", Value, 0x1.e1db051852d9dp-734},
    // No digits at all reads as zero, with the sign.
    {"+", Value, 0},
    {"-", Value, -0.0},
    {".", Value, 0},
    {"e5", Value, 0},
    {"E5", Value, 0},
    {"-e5", Value, -0.0},
    {"-0", Value, -0.0},
    // Exponents at the outer limits.
    {"1e5120", Value, Inf},
    {"-1e5120", Value, -Inf},
    {"1e99999999999999", Value, Inf},
    {"1e-5120", Value, 0},
    {"-1e-5120", Value, -0.0},
    {"1e-99999999999999", Value, 0},
    {"1e-4950", Value, 0},  // the power leaves the extended range: quotient 0
    {"0e-5000", Value, 0},
    {"1.5e5119", Overflow},   // exponent 5118 after the point's digit
    {"1e400", Overflow},      // fits extended, not a double
    {"1.7976931348623159e308", Overflow},
    {"1e4933", Overflow},     // beyond extended
    {"0e5000", Overflow},     // the power itself overflows
    {"-1e400", Overflow},
    // Syntax.
    {"1e", Invalid},
    {"1e+", Invalid},
    {"1e-", Invalid},
    {"e", Invalid},
    {"0,02", Invalid},
    {"1.2.3", Invalid},
    {"1e5.5", Invalid},
    {"1e2e3", Invalid},
    {"++1", Invalid},
    {"1-", Invalid},
    {"inf", Invalid},
    {"nan", Invalid},
    {"0x10", Invalid},
    {"$10", Invalid},
    {"1d5", Invalid},
    {"5 ", Invalid},
};

TEST(ConvertRealTest, SyntaxValuesAndOverflow)
{
    for (const TRealCase& c : RealCases) {
        SCOPED_TRACE(std::string("token \"") + c.Token + "\"");
        std::optional<TExtendedReal> real = ConvertReal(c.Token);
        if (c.Outcome == Invalid) {
            EXPECT_FALSE(real.has_value());
            continue;
        }
        ASSERT_TRUE(real.has_value());
        if (c.Outcome == Overflow) {
            EXPECT_THROW(StoredDouble(*real), TArithmeticError);
            continue;
        }
        double stored = StoredDouble(*real);
        // Bit patterns, so that the sign of zero counts.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(stored), std::bit_cast<std::uint64_t>(c.Expected))
            << std::hexfloat << stored << " expected " << c.Expected;
    }
}

TEST(ConvertRealTest, OverflowCarriesTheSystemMessage)
{
    try {
        StoredDouble(*ConvertReal("1e400"));
        FAIL() << "no overflow";
    } catch (const TArithmeticError& error) {
        EXPECT_STREQ(error.what(), "Floating point overflow");
    }
}

TEST(ConvertRealTest, KnownIncorrectRoundingDiffersFromTheLibrary)
{
    // Guards the derivation above: the library's correctly rounded reading
    // lands one bit higher.
    EXPECT_EQ(std::strtod("3.382348884", nullptr), 0x1.b0f0cee83896bp+1);
    EXPECT_NE(StoredDouble(*ConvertReal("3.382348884")), std::strtod("3.382348884", nullptr));
}

// Every table entry must be the correctly rounded extended power; the C
// library's strtold rounds correctly and serves as an independent check.
TEST(PowerTablesTest, EntriesAreCorrectlyRoundedExtendedPowers)
{
    auto expectPower = [](long double entry, int n) {
        long double exact = std::strtold(("1e" + std::to_string(n)).c_str(), nullptr);
        EXPECT_EQ(entry, exact) << "10^" << n;
    };
    for (int n = 0; n < 32; ++n)
        expectPower(TenPowerUnits[n], n);
    for (int n = 0; n < 16; ++n)
        expectPower(TenPowerThirtyTwos[n], 32 * n);
    for (int n = 0; n < 10; ++n)
        expectPower(TenPowerFiveTwelves[n], 512 * n);
}

}  // namespace
