// The value field of a slice file line.
//
// Fixed point with exactly four decimals, right-aligned in eight characters,
// rounded in two stages on the double's exact value: first to 17 decimals
// (magnitude below 16) or 16 decimals (below 100), ties to even; then that
// decimal expansion to 4 decimals, a fifth decimal of 5 or more rounding away
// from zero. A minus sign precedes every negative value, negative zero and
// negatives that round to zero included.
#pragma once

#include <string>

inline constexpr int SliceValueWidth = 8;
// A sign, 36 integer digits, the point and four decimals.
inline constexpr int SliceValueMaxLength = 42;

// Writes the field for value at out and returns the end of it. A text longer
// than SliceValueWidth is written whole. out must have room for
// SliceValueMaxLength characters.
char* AppendSliceValue(double value, char* out);

// The same field through the plain exact decimal expansion for every value.
// AppendSliceValue takes shortcuts for magnitudes below 100 that must give
// the identical text: a double product where it decides the digits, else
// 128-bit integer arithmetic on the double's exact value.
char* AppendSliceValueExact(double value, char* out);

std::string SliceValueText(double value);
