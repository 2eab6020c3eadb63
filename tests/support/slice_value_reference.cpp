/*
 * Formats a double by turning it into its exact decimal digits and then cutting those down by
 * hand. ReferenceSliceValueText and ExactDecimalText both deal with NaN and infinities first,
 * because SplitExact needs a finite magnitude. ExactDecimalText then just trims zeros, while
 * ReferenceSliceValueText rounds twice and picks fixed or scientific form. Digits travel as
 * strings with the most significant first, and the sign is kept aside until the text is put
 * together.
 */
#include "support/slice_value_reference.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

// Multiplies a decimal digit string by a small factor, digit by digit.
std::string Multiply(const std::string& digits, std::uint64_t factor)
{
    std::string reversed;
    std::uint64_t carry = 0;
    for (auto d = digits.rbegin(); d != digits.rend(); ++d) {
        // The carry holds the product plus what came over: for "25" times 8, 40 leaves 0 and
        // carries 4, then 20 leaves 0 and carries 2, giving "200".
        carry += std::uint64_t(*d - '0') * factor;
        reversed.push_back(char('0' + carry % 10));
        carry /= 10;
    }
    for (; carry > 0; carry /= 10)
        reversed.push_back(char('0' + carry % 10));
    return std::string(reversed.rbegin(), reversed.rend());
}

// digits * factor^times, taking as many factors a pass as stay within 2^32:
// the carry of Multiply stays below ten times its factor.
std::string MultiplyRepeatedly(std::string digits, std::uint64_t factor, int times)
{
    constexpr std::uint64_t PassLimit = std::uint64_t{1} << 32;
    while (times > 0) {
        std::uint64_t pass = 1;
        // Packs up to 32 twos or 13 fives into one multiplication, since 5^13 is 1220703125 and
        // 5^14 exceeds the limit.
        for (; times > 0 && pass * factor <= PassLimit; --times)
            pass *= factor;
        digits = Multiply(digits, pass);
    }
    return digits;
}

// |value| as integer digits and fraction digits, both possibly empty.
struct TSplitDecimal {
    std::string Whole;
    std::string Fraction;
};

TSplitDecimal SplitExact(double magnitude)
{
    int binaryExponent = 0;
    double fraction = std::frexp(magnitude, &binaryExponent);
    auto significand = std::uint64_t(std::ldexp(fraction, 53));  // exact
    int exponent = binaryExponent - 53;
    std::string digits = std::to_string(significand);
    if (exponent >= 0)
        return {MultiplyRepeatedly(digits, 2, exponent), ""};
    // significand / 2^n has exactly n decimals: significand * 5^n / 10^n
    int decimals = -exponent;
    digits = MultiplyRepeatedly(digits, 5, decimals);
    // Keeps one digit before the point, without which the length subtraction below would wrap. For
    // 0.5 the product has 53 digits and 53 decimals, so one zero is added and Whole becomes "0".
    if (int(digits.size()) < decimals + 1)
        digits.insert(0, std::size_t(decimals + 1) - digits.size(), '0');
    return {digits.substr(0, digits.size() - decimals), digits.substr(digits.size() - decimals)};
}

std::string WithoutLeadingZeros(const std::string& digits)
{
    std::size_t first = digits.find_first_not_of('0');
    return first == std::string::npos ? "" : digits.substr(first);
}

// An exact decimal: all digits with the point `decimals` places from the right.
struct TDecimal {
    std::string Digits;
    // Negative when the last digits before the point were rounded away: Digits "12" with -3 is
    // 12000.
    int Decimals;
};

std::string IncrementDigits(std::string digits)
{
    int pos = int(digits.size()) - 1;
    while (pos >= 0 && digits[pos] == '9')
        digits[pos--] = '0';
    if (pos < 0)
        digits.insert(digits.begin(), '1');
    else
        ++digits[pos];
    return digits;
}

// Keeps `decimals` decimals. The dropped tail decides: above "5000..." rounds
// up, below down, and exactly "5000..." rounds up only when asked to
// (halfUp) or when the kept last digit is odd.
TDecimal Round(TDecimal d, int decimals, bool halfUp)
{
    if (decimals >= d.Decimals)
        return {d.Digits + std::string(std::size_t(decimals - d.Decimals), '0'), decimals};
    int drop = d.Decimals - decimals;
    // The extra zeros leave at least one kept digit even when more is dropped than Digits holds.
    // For 2.5 to no decimals, "0025" splits into "002" and "5", a tie that stays 2 or, with
    // halfUp, becomes 3.
    std::string all = std::string(std::size_t(drop + 1), '0') + d.Digits;
    std::string kept = all.substr(0, all.size() - drop);
    std::string tail = all.substr(all.size() - drop);
    // Same length as the tail, so comparing the strings compares the numbers.
    std::string half = "5" + std::string(std::size_t(drop - 1), '0');
    bool up = tail > half || (tail == half && (halfUp || (kept.back() - '0') % 2 == 1));
    return {up ? IncrementDigits(kept) : kept, decimals};
}

int WholeDigitCount(const TDecimal& d)
{
    std::string whole = d.Digits.substr(0, d.Digits.size() - std::size_t(std::max(d.Decimals, 0)));
    if (d.Decimals < 0)
        whole += std::string(std::size_t(-d.Decimals), '0');
    return int(WithoutLeadingZeros(whole).size());
}

std::string PadLeft(const std::string& text)
{
    return text.size() >= 8 ? text : std::string(8 - text.size(), ' ') + text;
}

std::string Scientific(const TDecimal& d, bool negative)
{
    std::string significant = WithoutLeadingZeros(d.Digits);
    int exponent = WholeDigitCount(d) - 1;
    TDecimal mantissa = Round({significant, int(significant.size()) - 1}, 1, true);
    std::string digits = WithoutLeadingZeros(mantissa.Digits);
    // A mantissa such as 9.96 rounds to 10.0, whose digits "100" become 1.0 with the exponent one
    // higher.
    if (digits.size() == 3) {
        digits = "10";
        ++exponent;
    }
    std::string exponentDigits = std::to_string(exponent);
    exponentDigits.insert(0, 4 - exponentDigits.size(), '0');
    return std::string(negative ? "-" : " ") + digits[0] + "." + digits[1] + "E+" + exponentDigits;
}

}  // namespace

std::string ExactDecimalText(double value)
{
    if (!std::isfinite(value))
        return std::isnan(value) ? "nan" : value > 0 ? "inf" : "-inf";
    TSplitDecimal split = SplitExact(std::fabs(value));
    std::string whole = WithoutLeadingZeros(split.Whole);
    std::string text = (std::signbit(value) ? "-" : "") + (whole.empty() ? "0" : whole);
    std::size_t lastNonZero = split.Fraction.find_last_not_of('0');
    if (lastNonZero != std::string::npos)
        text += "." + split.Fraction.substr(0, lastNonZero + 1);
    return text;
}

std::string ReferenceSliceValueText(double value)
{
    if (std::isnan(value))
        return PadLeft("Nan");
    if (std::isinf(value))
        return PadLeft(value > 0 ? "+Inf" : "-Inf");

    double magnitude = std::fabs(value);
    bool negative = std::signbit(value);
    TSplitDecimal split = SplitExact(magnitude);
    TDecimal exact{split.Whole + split.Fraction, int(split.Fraction.size())};

    // From 16 on this aims for 18 significant digits, so the count turns negative beyond 18 whole
    // digits.
    int firstDecimals = magnitude < 16    ? 17
                        : magnitude < 100 ? 16
                                          : 18 - int(WithoutLeadingZeros(split.Whole).size());
    TDecimal first = Round(exact, firstDecimals, false);
    if (WholeDigitCount(first) > 36)
        return Scientific(first, negative);

    // Rounding the already rounded value matters: the double nearest 0.00015 becomes exactly
    // 0.00015 at 17 decimals, and half up then gives 0.0002 whichever side it lay on.
    TDecimal second = Round(first, 4, true);
    std::string digits = WithoutLeadingZeros(second.Digits);
    // Zero has no digits left here and becomes "0.0000"; a lone "2" becomes "0.0002".
    if (digits.size() < 5)
        digits.insert(0, 5 - digits.size(), '0');
    std::string text = digits.substr(0, digits.size() - 4) + "." + digits.substr(digits.size() - 4);
    return PadLeft((negative ? "-" : "") + text);
}
