// The number syntax of the input file: integers and reals as tokens, and the
// extended-precision conversion of a real.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Characters taken for one number; the rest of a longer run is left for the
// next read.
inline constexpr int IntegerTokenLimit = 32;
inline constexpr int RealTokenLimit = 64;
// A decimal exponent at or beyond this gives an infinite value outright, and
// at or below its negative zero.
inline constexpr int InfiniteExponent = 5120;

// Decimal (-2147483648 .. 2147483647) or hexadecimal ("$", "x", "X", "0x" or
// "0X" and one to eight significant digits, two's complement) with an
// optional sign. Empty for anything else.
std::optional<std::int32_t> ConvertInteger(std::string_view token);
// Whether the token is written as an integer but its value lies beyond
// what ConvertInteger takes (2147483648, or nine significant hex digits).
bool IsIntegerBeyondRange(std::string_view token);

// A real in extended precision, before it is rounded to double.
struct TExtendedReal {
    long double Value = 0;
    // The scaling went beyond the extended range: an overflow once stored.
    bool Overflow = false;
};

// Optional sign, digits, optional "." and digits, optional exponent ("E" or
// "e", optional sign, at least one digit); digits may be missing entirely.
// The digits are accumulated in extended precision and scaled by a power of
// ten: not always correctly rounded. Empty when the syntax does not hold.
std::optional<TExtendedReal> ConvertReal(std::string_view token);

// A text with a decimal comma where the point belongs ("3,3", "20,5x10x4"),
// with points instead, for a message to show what to type; nullopt for a
// text with no comma or with a point already.
std::optional<std::string> WithDecimalPoints(std::string_view text);

// Rounds to double for storing. Throws TArithmeticError (overflow) when the
// value went beyond the extended range or does not fit a double.
double StoredDouble(const TExtendedReal& real);
