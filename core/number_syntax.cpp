/*
 * Turns number tokens into 32-bit integers or extended-precision reals. A conversion eats its
 * token from the front, sign first, and gives an empty result as soon as something does not fit. A
 * real goes through two stages: all its digits are gathered as one whole number, which is then
 * scaled once by a power of ten. Rounding to double is a separate, later step, and a range error
 * is thrown only there.
 */
#include "core/number_syntax.h"

#include "core/power_tables.h"
#include "core/run_error.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexDigitValue(char c)
{
    if (IsDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Takes a leading "+" or "-"; true for "-".
bool TakeSign(std::string_view& text)
{
    if (text.empty() || (text.front() != '+' && text.front() != '-'))
        return false;
    bool negative = text.front() == '-';
    text.remove_prefix(1);
    return negative;
}

std::size_t HexPrefixLength(std::string_view text)
{
    if (text.starts_with('$') || text.starts_with('x') || text.starts_with('X'))
        return 1;
    if (text.starts_with("0x") || text.starts_with("0X"))
        return 2;
    return 0;
}

std::optional<std::int32_t> ConvertHexDigits(std::string_view digits, bool negative)
{
    // A bare prefix such as "0x" or "$" is not a number.
    if (digits.empty())
        return std::nullopt;
    std::uint32_t value = 0;
    int significant = 0;
    for (char c : digits) {
        int digit = HexDigitValue(c);
        if (digit < 0)
            return std::nullopt;
        if (value == 0 && digit == 0)
            continue;  // leading zeros are not significant
        // Counting starts at the first nonzero digit, so "$000000001" is 1 while "$100000000" has
        // nine digits and is refused. The limit of eight also keeps the shift below from pushing
        // set bits out of the 32.
        if (++significant > 8)
            return std::nullopt;
        value = value << 4 | static_cast<std::uint32_t>(digit);
    }
    // Eight digits with the top bit set are a negative 32-bit value; a sign
    // in front negates it modulo 2^32.
    if (negative)
        value = 0u - value;
    // "$FFFFFFFF" comes out as -1 and "-$FFFFFFFF" as 1.
    return static_cast<std::int32_t>(value);
}

std::optional<std::int32_t> ConvertDecimalDigits(std::string_view digits, bool negative)
{
    // The magnitude of -2147483648, one more than the largest positive value; without a minus sign
    // it is refused after the loop.
    constexpr std::int64_t LargestMagnitude = std::int64_t{1} << 31;
    if (digits.empty())
        return std::nullopt;
    std::int64_t magnitude = 0;
    for (char c : digits) {
        if (!IsDigit(c))
            return std::nullopt;
        magnitude = magnitude * 10 + (c - '0');
        // Tested after each digit, so the magnitude never exceeds 2^31 before the next
        // multiplication and cannot overflow 64 bits, however long the token.
        if (magnitude > LargestMagnitude)
            return std::nullopt;
    }
    if (!negative && magnitude == LargestMagnitude)
        return std::nullopt;
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

// Digits accumulated in extended precision, each step rounded as written.
void AccumulateDigits(std::string_view& text, long double& value, int& count)
{
    while (!text.empty() && IsDigit(text.front())) {
        value = value * 10 + (text.front() - '0');
        // Zeros count too, because the caller shifts by the places written: "0.050" gives the
        // value 50 with three fraction digits.
        ++count;
        text.remove_prefix(1);
    }
}

// The written exponent after "E"; empty when it has no digit. Clamped far
// beyond the range where the result is infinite or zero anyway, so the
// accumulation cannot overflow an int.
std::optional<int> TakeExponent(std::string_view& text)
{
    constexpr int Clamp = 100000;
    bool negative = TakeSign(text);
    if (text.empty() || !IsDigit(text.front()))
        return std::nullopt;
    int exponent = 0;
    while (!text.empty() && IsDigit(text.front())) {
        exponent = std::min(exponent * 10 + (text.front() - '0'), Clamp);
        text.remove_prefix(1);
    }
    return negative ? -exponent : exponent;
}

// 10^n for 0 <= n < InfiniteExponent as the product, left to right, of three
// correctly rounded extended powers; infinite when it leaves the range.
long double TenPower(int n)
{
    // For n = 1000 the indexes are 8, 15 and 1: 10^8 * 10^480 * 10^512. The last index stays below
    // 10 because callers keep n under InfiniteExponent.
    return TenPowerUnits[n % 32] * TenPowerThirtyTwos[n / 32 % 16] * TenPowerFiveTwelves[n / 512];
}

TExtendedReal ScaleByTenPower(long double digits, int exponent)
{
    TExtendedReal real;
    // This infinity leaves Overflow unset, so StoredDouble returns it as infinity instead of
    // throwing.
    if (exponent >= InfiniteExponent) {
        real.Value = std::numeric_limits<long double>::infinity();
    } else if (exponent <= -InfiniteExponent) {
        real.Value = 0;
    } else if (exponent >= 0) {
        long double power = TenPower(exponent);
        real.Value = digits * power;
        // The power is tested on its own because zero digits times an infinite power give NaN,
        // which isinf would miss.
        real.Overflow = std::isinf(power) || std::isinf(real.Value);
    } else {
        // A power beyond the range divides to zero: underflow passes silently.
        real.Value = digits / TenPower(-exponent);
    }
    return real;
}

}  // namespace

std::optional<std::int32_t> ConvertInteger(std::string_view token)
{
    bool negative = TakeSign(token);
    if (std::size_t prefix = HexPrefixLength(token))
        return ConvertHexDigits(token.substr(prefix), negative);
    return ConvertDecimalDigits(token, negative);
}

bool IsIntegerBeyondRange(std::string_view token)
{
    std::string_view magnitude = token;
    TakeSign(magnitude);
    const std::size_t prefix = HexPrefixLength(magnitude);
    const std::string_view digits = magnitude.substr(prefix);
    const bool allDigits = !digits.empty() && std::all_of(digits.begin(), digits.end(), [&](char c) {
        return prefix > 0 ? HexDigitValue(c) >= 0 : IsDigit(c);
    });
    // With every character a valid digit, ConvertInteger can only fail on range. It gets the token
    // with its sign, since "-2147483648" fits and "2147483648" does not.
    return allDigits && !ConvertInteger(token);
}

std::optional<TExtendedReal> ConvertReal(std::string_view token)
{
    bool negative = TakeSign(token);
    long double digits = 0;
    int wholeDigits = 0;
    int fractionDigits = 0;
    AccumulateDigits(token, digits, wholeDigits);
    if (token.starts_with('.')) {
        token.remove_prefix(1);
        AccumulateDigits(token, digits, fractionDigits);
    }
    int exponent = 0;
    if (token.starts_with('E') || token.starts_with('e')) {
        token.remove_prefix(1);
        std::optional<int> written = TakeExponent(token);
        if (!written)
            return std::nullopt;
        exponent = *written;
    }
    // Anything left over, such as a second point or a letter, makes the whole token invalid.
    if (!token.empty())
        return std::nullopt;
    // "1.25E3" arrives here as digits 125, two fraction digits and exponent 3, so it is scaled by
    // 10^1 to 1250.
    TExtendedReal real = ScaleByTenPower(digits, exponent - fractionDigits);
    if (negative)
        real.Value = -real.Value;
    return real;
}

double StoredDouble(const TExtendedReal& real)
{
    double stored = static_cast<double>(real.Value);
    // The second test catches a value that is finite in extended precision but too large for a
    // double. A value too small for a double raises nothing.
    if (real.Overflow || (std::isinf(stored) && !std::isinf(real.Value)))
        throw TArithmeticError(TArithmeticKind::Overflow);
    return stored;
}

std::optional<std::string> WithDecimalPoints(std::string_view text)
{
    // With both characters present the comma may separate thousands: "1,234.5" would turn into
    // "1.234.5".
    if (text.find(',') == std::string_view::npos || text.find('.') != std::string_view::npos)
        return std::nullopt;
    std::string points(text);
    std::replace(points.begin(), points.end(), ',', '.');
    return points;
}
