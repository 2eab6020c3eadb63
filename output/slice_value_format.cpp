#include "output/slice_value_format.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

// Magnitudes of 100 and more come only from a negative error scale. For them
// the first stage keeps 18 significant digits (15 decimals for 3 integer
// digits, 14 for 4, ..., none for 18; beyond 18 integer digits it rounds at
// the matching power of ten), and the second stage is the usual one. From a
// first-stage value of 10^36 on the field is scientific: a minus sign or a
// blank, one digit, ".", one digit, "E", the exponent's sign and four exponent
// digits; the mantissa is the first-stage value rounded to 2 significant
// digits, half away from zero, carrying into the exponent.

namespace {

struct TBinaryValue {
    std::uint64_t Mantissa;  // below 2^53
    int Exponent;            // |value| = Mantissa * 2^Exponent
};

TBinaryValue Decompose(double magnitude)
{
    auto bits = std::bit_cast<std::uint64_t>(magnitude);
    std::uint64_t fraction = bits & ((std::uint64_t(1) << 52) - 1);
    int biased = int(bits >> 52) & 0x7ff;
    if (biased == 0)
        return {fraction, -1074};
    return {fraction | (std::uint64_t(1) << 52), biased - 1075};
}

char* RightAligned(const char* text, std::size_t length, char* out)
{
    std::size_t pad = length < SliceValueWidth ? SliceValueWidth - length : 0;
    std::memset(out, ' ', pad);
    std::copy_n(text, length, out + pad);
    return out + pad + length;
}

char* AppendSpecial(double value, char* out)
{
    const char* text = std::isnan(value) ? "Nan" : value > 0 ? "+Inf" : "-Inf";
    return RightAligned(text, std::strlen(text), out);
}

// --- Magnitudes below 100: 128-bit integer arithmetic -------------------------

constexpr std::uint64_t PowerOfTen(int n)
{
    std::uint64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

__extension__ typedef unsigned __int128 u128;

// The value in units of 10^-4 after both stages: the field's digits without
// the point.
template <int FirstStageDecimals>
std::uint64_t FourDecimalUnits(TBinaryValue v)
{
    // Mantissa * 10^17 < 2^53 * 2^57 = 2^110: the product fits, and a shift
    // of more than 110 bits leaves less than half a unit of the first stage.
    u128 scaled = u128(v.Mantissa) * PowerOfTen(FirstStageDecimals);
    int shift = -v.Exponent;  // at least 46 below 100
    if (shift > 110)
        return 0;
    u128 half = u128(1) << (shift - 1);
    u128 rest = scaled & ((half << 1) - 1);
    auto firstStage = std::uint64_t(scaled >> shift);
    if (rest > half || (rest == half && (firstStage & 1)))
        ++firstStage;

    constexpr std::uint64_t unit = PowerOfTen(FirstStageDecimals - 4);
    return (firstStage + unit / 2) / unit;
}

char* AppendBelowHundred(double value, char* out)
{
    double magnitude = std::fabs(value);
    TBinaryValue v = Decompose(magnitude);
    std::uint64_t units = magnitude < 16 ? FourDecimalUnits<17>(v) : FourDecimalUnits<16>(v);

    // At most "-100.0000": built right-aligned in blanks, so the field is
    // copied with one fixed-size move instead of a variable-length copy.
    char text[9] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    char* end = text + sizeof text;
    auto whole = unsigned(units / 10000);
    auto fraction = unsigned(units % 10000);
    char* p = end - 4;
    p[0] = char('0' + fraction / 1000);
    p[1] = char('0' + fraction / 100 % 10);
    p[2] = char('0' + fraction / 10 % 10);
    p[3] = char('0' + fraction % 10);
    *--p = '.';
    if (whole >= 100)
        *--p = char('0' + whole % 10), whole /= 10;
    if (whole >= 10)
        *--p = char('0' + whole % 10), whole /= 10;
    *--p = char('0' + whole);
    if (std::signbit(value))
        *--p = '-';
    if (p == text) {
        std::memcpy(out, text, 9);
        return out + 9;
    }
    std::memcpy(out, text + 1, SliceValueWidth);
    return out + SliceValueWidth;
}

// --- Magnitudes below 100, most of them: one double product ----------------

// |value| * 10^4 as a double is within 2^-34 of the exact product (it is
// below 10^6 < 2^20), and the first rounding stage moves the value by at
// most 0.5e-16, 0.5e-12 in units of 10^-4. Unless the product lies within
// this of a half unit, both stages together round to the unit nearest to it.
constexpr double HalfUnitMargin = 1e-9;

// The value in units of 10^-4 after both stages, or -1 where the product is
// too close to a half unit to tell.
inline std::int64_t RoundedUnitsNearby(double magnitude)
{
    const double scaled = magnitude * 10000;
    auto units = static_cast<std::int64_t>(scaled);  // truncation: scaled >= 0
    const double fraction = scaled - double(units);  // exact
    if (std::fabs(fraction - 0.5) <= HalfUnitMargin)
        return -1;
    return units + (fraction > 0.5);
}

// "00" to "99".
constexpr auto DigitPairs = [] {
    std::array<char, 200> pairs{};
    for (int n = 0; n < 100; ++n) {
        pairs[std::size_t(2 * n)] = char('0' + n / 10);
        pairs[std::size_t(2 * n + 1)] = char('0' + n % 10);
    }
    return pairs;
}();

// The first four characters of the field, up to the point, for a whole part
// below 100: "  7." and " 42." at the whole part, " -7." and "-42." at 100
// more.
constexpr auto FieldStarts = [] {
    std::array<char, 4 * 200> starts{};
    for (int sign = 0; sign < 2; ++sign) {
        for (int whole = 0; whole < 100; ++whole) {
            char* start = &starts[std::size_t(4 * (100 * sign + whole))];
            start[0] = start[1] = ' ';
            start[2] = char('0' + whole % 10);
            start[3] = '.';
            if (whole >= 10)
                start[1] = char('0' + whole / 10);
            if (sign)
                start[whole >= 10 ? 0 : 1] = '-';
        }
    }
    return starts;
}();

// Units of 10^-4 below 100.0000 that rounded to at least this take the
// 128-bit path, which writes the longer field.
constexpr std::int64_t HundredInUnits = 1000000;

// The field for units of 10^-4 below 100.0000, with its sign.
inline char* AppendUnits(std::uint32_t units, bool negative, char* out)
{
    const std::uint32_t whole = units / 10000;
    const std::uint32_t fraction = units % 10000;
    char field[SliceValueWidth];
    std::memcpy(field, &FieldStarts[4 * (100 * unsigned(negative) + whole)], 4);
    std::memcpy(field + 4, &DigitPairs[2 * (fraction / 100)], 2);
    std::memcpy(field + 6, &DigitPairs[2 * (fraction % 100)], 2);
    std::memcpy(out, field, SliceValueWidth);
    return out + SliceValueWidth;
}

// --- Every finite value: exact decimal expansion ------------------------------

// An unsigned integer of any size, just big enough to expand a double exactly.
class TBigNatural {
public:
    explicit TBigNatural(std::uint64_t value)
        : limbs_{std::uint32_t(value), std::uint32_t(value >> 32)}
    {
    }

    void MultiplyBy(std::uint32_t factor)
    {
        std::uint64_t carry = 0;
        for (std::uint32_t& limb : limbs_) {
            carry += std::uint64_t(limb) * factor;
            limb = std::uint32_t(carry);
            carry >>= 32;
        }
        if (carry != 0)
            limbs_.push_back(std::uint32_t(carry));
    }

    void MultiplyByPower(std::uint32_t base, int exponent, std::uint32_t largestPowerFactor,
                         int largestPowerExponent)
    {
        for (; exponent >= largestPowerExponent; exponent -= largestPowerExponent)
            MultiplyBy(largestPowerFactor);
        while (exponent-- > 0)
            MultiplyBy(base);
    }

    std::string ToDecimal() const
    {
        std::vector<std::uint32_t> rest = limbs_;
        std::string digits;
        while (!rest.empty()) {
            std::uint32_t chunk = DivideInPlace(rest, 1000000000);
            for (int d = 0; d < 9; ++d, chunk /= 10)
                digits.push_back(char('0' + chunk % 10));
        }
        while (digits.size() > 1 && digits.back() == '0')
            digits.pop_back();
        if (digits.empty())
            digits = "0";
        std::reverse(digits.begin(), digits.end());
        return digits;
    }

private:
    static std::uint32_t DivideInPlace(std::vector<std::uint32_t>& limbs, std::uint32_t divisor)
    {
        std::uint64_t remainder = 0;
        for (auto limb = limbs.rbegin(); limb != limbs.rend(); ++limb) {
            std::uint64_t current = (remainder << 32) | *limb;
            *limb = std::uint32_t(current / divisor);
            remainder = current % divisor;
        }
        while (!limbs.empty() && limbs.back() == 0)
            limbs.pop_back();
        return std::uint32_t(remainder);
    }

    std::vector<std::uint32_t> limbs_;  // least significant first
};

// Digits * 10^-Scale; Digits has no sign and at least one digit.
struct TDecimal {
    std::string Digits;
    int Scale;

    int IntegerDigits() const { return int(Digits.size()) - Scale; }
};

TDecimal ExactDecimal(double magnitude)
{
    TBinaryValue v = Decompose(magnitude);
    TBigNatural n(v.Mantissa);
    if (v.Exponent >= 0) {
        n.MultiplyByPower(2, v.Exponent, std::uint32_t(1) << 31, 31);
        return {n.ToDecimal(), 0};
    }
    // m / 2^s = m * 5^s / 10^s
    n.MultiplyByPower(5, -v.Exponent, 1220703125, 13);
    return {n.ToDecimal(), -v.Exponent};
}

void StripLeadingZeros(TDecimal& d)
{
    std::size_t zeros = d.Digits.find_first_not_of('0');
    if (zeros == std::string::npos)
        zeros = d.Digits.size() - 1;
    d.Digits.erase(0, zeros);
}

enum class TRounding { TiesToEven, HalfAwayFromZero };

bool RoundsUp(const std::string& kept, const std::string& dropped, TRounding rounding)
{
    if (dropped[0] != '5' || rounding == TRounding::HalfAwayFromZero)
        return dropped[0] >= '5';
    bool exactHalf = dropped.find_first_not_of('0', 1) == std::string::npos;
    return !exactHalf || (!kept.empty() && (kept.back() - '0') % 2 == 1);
}

void AddOneToLastDigit(std::string& digits)
{
    for (auto digit = digits.rbegin(); digit != digits.rend(); ++digit) {
        if (*digit != '9') {
            ++*digit;
            return;
        }
        *digit = '0';
    }
    digits.insert(digits.begin(), '1');
}

// Rounds d to `scale` decimals (a negative scale rounds left of the point).
void RoundToScale(TDecimal& d, int scale, TRounding rounding)
{
    if (scale >= d.Scale) {
        d.Digits.append(std::size_t(scale - d.Scale), '0');
        d.Scale = scale;
        return;
    }
    auto dropCount = std::size_t(d.Scale - scale);
    if (d.Digits.size() <= dropCount)
        d.Digits.insert(0, dropCount + 1 - d.Digits.size(), '0');
    std::string kept = d.Digits.substr(0, d.Digits.size() - dropCount);
    std::string dropped = d.Digits.substr(kept.size());
    if (RoundsUp(kept, dropped, rounding))
        AddOneToLastDigit(kept);
    d = {kept, scale};
    StripLeadingZeros(d);
}

int FirstStageScale(double magnitude, const TDecimal& exact)
{
    if (magnitude < 16)
        return 17;
    if (magnitude < 100)
        return 16;
    return 18 - exact.IntegerDigits();
}

std::string FixedText(TDecimal d)
{
    RoundToScale(d, 4, TRounding::HalfAwayFromZero);
    if (d.Digits.size() < 5)
        d.Digits.insert(0, 5 - d.Digits.size(), '0');
    d.Digits.insert(d.Digits.size() - 4, 1, '.');
    return d.Digits;
}

std::string ScientificText(TDecimal d, bool negative)
{
    int exponent = d.IntegerDigits() - 1;
    TDecimal mantissa{d.Digits, int(d.Digits.size()) - 1};
    RoundToScale(mantissa, 1, TRounding::HalfAwayFromZero);
    if (mantissa.Digits.size() > 2) {  // 9.95 -> 10.0
        mantissa.Digits.resize(2);
        ++exponent;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%c%c.%cE%c%04d", negative ? '-' : ' ', mantissa.Digits[0],
                  mantissa.Digits[1], exponent < 0 ? '-' : '+', std::abs(exponent));
    return text;
}

constexpr int ScientificFromIntegerDigits = 37;  // 10^36 and above

}  // namespace

char* AppendSliceValueExact(double value, char* out)
{
    if (!std::isfinite(value))
        return AppendSpecial(value, out);
    double magnitude = std::fabs(value);
    bool negative = std::signbit(value);
    TDecimal d = ExactDecimal(magnitude);
    RoundToScale(d, FirstStageScale(magnitude, d), TRounding::TiesToEven);
    if (d.IntegerDigits() >= ScientificFromIntegerDigits) {
        std::string text = ScientificText(d, negative);
        return RightAligned(text.data(), text.size(), out);
    }
    std::string text = (negative ? "-" : "") + FixedText(d);
    return RightAligned(text.data(), text.size(), out);
}

char* AppendSliceValue(double value, char* out)
{
    const double magnitude = std::fabs(value);
    if (!(magnitude < 100))
        return AppendSliceValueExact(value, out);
    const std::int64_t units = RoundedUnitsNearby(magnitude);
    if (units < 0 || units >= HundredInUnits)
        return AppendBelowHundred(value, out);
    return AppendUnits(std::uint32_t(units), std::signbit(value), out);
}

std::string SliceValueText(double value)
{
    char field[SliceValueMaxLength];
    return std::string(field, AppendSliceValue(value, field));
}
