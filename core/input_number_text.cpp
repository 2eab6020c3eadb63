// The text of a number for Input.txt: as few significant digits as this
// system's own reader needs to give back exactly the double. The reader
// accumulates the digits in extended precision and scales them by a power of
// ten made of rounded table entries, so it is not always correctly rounded:
// the correctly rounded decimal of each length is tried with it, and with its
// neighbours, until one reads back as the value.
#include "core/input_model.h"

#include "core/number_syntax.h"
#include "core/run_error.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace {

// Nineteen digits accumulate exactly in the reader's 64-bit significand and
// lie far closer together than a double's unit, so one of them always reads
// back right; longer ones are tried only in case.
constexpr int MostDigits = 25;
// Plain decimals for values from 1e-5 up to below 1e16, the exponent form
// beyond, as people write them; the other form where that one does not read
// back, as long as it is no longer than this.
constexpr double SmallestPlain = 1e-5;
constexpr double LargestPlain = 1e16;
constexpr std::size_t LongestOtherForm = 32;

// A decimal with the significant digits Digits (no leading zero) and the
// decimal exponent of its first digit: 1.25 is {"125", 0}.
struct TDecimal {
    std::string Digits;
    int Exponent = 0;
};

// The correctly rounded decimal of a positive finite value with `digits`
// significant digits.
TDecimal RoundedDecimal(double value, int digits)
{
    char text[64];
    const std::to_chars_result end =
        std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, digits - 1);
    const std::string written(text, end.ptr);
    const std::size_t e = written.find('e');
    TDecimal decimal;
    for (std::size_t i = 0; i < e; ++i)
        if (written[i] != '.')
            decimal.Digits.push_back(written[i]);
    decimal.Exponent = std::atoi(written.c_str() + e + 1);
    return decimal;
}

// The decimal one unit of its last digit above (step 1) or below (-1), with
// as many digits.
std::optional<TDecimal> Neighbour(TDecimal decimal, int step)
{
    std::string& digits = decimal.Digits;
    if (step > 0) {
        std::size_t i = digits.size();
        while (i > 0 && digits[i - 1] == '9')
            digits[--i] = '0';
        if (i == 0) {  // 99.9 + 0.1 = 100
            digits.insert(digits.begin(), '1');
            digits.pop_back();
            ++decimal.Exponent;
        } else {
            ++digits[i - 1];
        }
        return decimal;
    }
    std::size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '0')
        digits[--i] = '9';
    if (i == 0)
        return std::nullopt;
    --digits[i - 1];
    if (digits.front() == '0') {  // 100 - 1 = 99.9
        digits.erase(digits.begin());
        digits.push_back('9');
        --decimal.Exponent;
    }
    return decimal;
}

std::string WithoutTrailingZeros(std::string digits)
{
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    return digits;
}

std::string PlainText(const std::string& digits, int exponent)
{
    if (exponent < 0)
        return "0." + std::string(std::size_t(-exponent - 1), '0') + digits;
    const auto whole = std::size_t(exponent) + 1;
    if (digits.size() <= whole)
        return digits + std::string(whole - digits.size(), '0');
    return digits.substr(0, whole) + "." + digits.substr(whole);
}

std::string ExponentText(const std::string& digits, int exponent)
{
    std::string text = digits.substr(0, 1);
    if (digits.size() > 1)
        text += "." + digits.substr(1);
    return text + "e" + std::to_string(exponent);
}

bool SameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

// What the reader stores for `text`, the way a run stores it.
bool ReadsAs(const std::string& text, double value)
{
    if (text.size() > std::size_t(RealTokenLimit))
        return false;
    const std::optional<TExtendedReal> real = ConvertReal(text);
    if (!real)
        return false;
    try {
        return SameBits(StoredDouble(*real), value);
    } catch (const TArithmeticError&) {
        return false;  // beyond the range of a double
    }
}

enum class TForm { Plain, Exponent };

std::string FormText(const TDecimal& decimal, TForm form)
{
    const std::string digits = WithoutTrailingZeros(decimal.Digits);
    return form == TForm::Plain ? PlainText(digits, decimal.Exponent) : ExponentText(digits, decimal.Exponent);
}

// Whether a decimal lies so far from `value` that no decimal of its length
// can read back as it: the reader is off by far less than a unit of the
// double, so a decimal that reads as `value` lies within one unit of it.
bool FarFrom(const TDecimal& decimal, double value)
{
    // from_chars, not strtold: a window program runs in the user's locale,
    // where the decimal point may be a comma.
    const std::string text = ExponentText(decimal.Digits, decimal.Exponent);
    long double near = 0;
    std::from_chars(text.data(), text.data() + text.size(), near);
    const long double unit = static_cast<long double>(std::nextafter(value, INFINITY)) - value;
    return std::fabs(near - value) > 2 * unit;
}

// The decimals of `digits` significant digits nearest to `value`: the
// correctly rounded one and its neighbours, one of which the reader may turn
// into `value` where the rounded one misses it.
std::vector<TDecimal> Candidates(double value, int digits)
{
    const TDecimal nearest = RoundedDecimal(value, digits);
    if (FarFrom(nearest, value))
        return {};
    std::vector<TDecimal> candidates = {nearest};
    for (int step : {-1, 1})
        if (std::optional<TDecimal> next = Neighbour(nearest, step))
            candidates.push_back(*next);
    return candidates;
}

std::string PositiveText(double value)
{
    const bool plainFirst = value >= SmallestPlain && value < LargestPlain;
    const TForm first = plainFirst ? TForm::Plain : TForm::Exponent;
    const TForm second = plainFirst ? TForm::Exponent : TForm::Plain;
    for (int digits = 1; digits <= MostDigits; ++digits) {
        const std::vector<TDecimal> candidates = Candidates(value, digits);
        for (TForm form : {first, second}) {
            for (const TDecimal& candidate : candidates) {
                const std::string text = FormText(candidate, form);
                if (form == second && text.size() > LongestOtherForm)
                    continue;
                if (ReadsAs(text, value))
                    return text;
            }
        }
    }
    return {};
}

}  // namespace

std::string InputNumberText(double value)
{
    if (std::isnan(value))
        return {};
    const std::string sign = std::signbit(value) ? "-" : "";
    if (std::isinf(value))
        return sign + "1e9999";  // any exponent from 5120 on reads as infinite
    if (value == 0)
        return sign + "0";
    const std::string text = PositiveText(std::fabs(value));
    return text.empty() ? text : sign + text;
}

std::string NumberTextAsRead(double value, const TInputToken& token)
{
    if (!token.Text.empty() && !std::isnan(value) && ReadsAs(token.Text, value))
        return token.Text;
    return InputNumberText(value);
}

std::string IntegerTextAsRead(std::int32_t value, const TInputToken& token)
{
    if (token.Text.size() <= std::size_t(IntegerTokenLimit) && ConvertInteger(token.Text) == value)
        return token.Text;
    return std::to_string(value);
}
