// The limits of the values a map holds, for the kernels that store them and
// for everything that explains or scales them.
#pragma once

// The largest value stored as computed (compared in extended precision),
// and what is stored instead for no spread or for anything above it.
inline constexpr long double LargestComputedError = 99.999L;
inline constexpr double CappedError = 99.9999;
