// Bit-for-bit comparison of doubles for the kernel tests, so that neither one
// ulp nor the sign of zero goes unnoticed.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <ios>

inline testing::AssertionResult SameBits(double actual, double expected)
{
    if (std::memcmp(&actual, &expected, sizeof actual) == 0)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << std::hexfloat << actual << " is not " << expected;
}
