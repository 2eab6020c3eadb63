// The selection behind the summary's and the planner's ranks against a
// plain sort, on the value sets that trouble a radix selection: duplicates
// that fill whole rounds, negatives, infinities, neighbouring doubles.
#include "output/region_statistics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

// Compares ranks spread over the set rather than each one: the step is the size divided by 97, at
// least 1. For 60000 values it is 618, which gives 98 indexes; for a single value it is 1. The set
// must not be empty, since the last index and the last sorted value are taken.
void ExpectEveryRankAsSorted(const std::vector<double>& values, const char* what)
{
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t step = std::max<std::size_t>(1, values.size() / 97);
    // Comparing bits tells -0.0 from 0.0, which == would not. A set must therefore not mix the two
    // zeros: the sort treats them as equal and may leave them in either order.
    for (std::size_t index = 0; index < values.size(); index += step)
        ASSERT_EQ(std::bit_cast<std::uint64_t>(ValueAtIndex(values, index)),
                  std::bit_cast<std::uint64_t>(sorted[index]))
            << what << ", index " << index;
    // The steps can miss the largest value: with 5000 values and a step of 51 they end at index
    // 4998.
    ASSERT_EQ(ValueAtIndex(values, values.size() - 1), sorted.back()) << what;
}

TEST(ValueStatisticsTest, SelectionEqualsSorting)
{
    std::mt19937_64 rng(3);
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<std::pair<const char*, std::vector<double>>> sets;
    sets.push_back({"one", {0.25}});
    sets.push_back({"all equal", std::vector<double>(5000, 99.9999)});
    std::vector<double> mixed;
    std::uniform_real_distribution<double> uniform(0.05, 0.6);
    for (int n = 0; n < 60000; ++n)
        mixed.push_back(n % 7 == 0 ? 99.9999 : uniform(rng));
    sets.push_back({"map values with the cap", mixed});
    std::vector<double> neighbours;
    // Doubles near 0.1 are about 1.4e-17 apart, so the small additions round to whole steps and
    // the 3000 values fall on a few adjacent doubles, which differ only in their lowest bits.
    for (int n = 0; n < 3000; ++n)
        neighbours.push_back(std::nextafter(0.1, n % 2 ? 1.0 : 0.0) + (n % 3) * 1e-17);
    sets.push_back({"neighbouring doubles", neighbours});
    std::vector<double> signs;
    std::normal_distribution<double> normal(0, 1e3);
    for (int n = 0; n < 20000; ++n)
        signs.push_back(n % 101 == 0 ? -inf : n % 103 == 0 ? inf : normal(rng));
    sets.push_back({"negatives and infinities", signs});
    std::vector<double> negativeZeros(300, -0.0);
    negativeZeros.push_back(-99.9999);
    sets.push_back({"negative zeros", negativeZeros});
    for (const auto& [what, values] : sets)
        ExpectEveryRankAsSorted(values, what);
}

// Ranks count from 1 and round up: 95 percent of 21 is 19.95, which gives 20, while 20 values give
// exactly 19. An empty set still gets rank 1.
TEST(ValueStatisticsTest, NearestRanks)
{
    EXPECT_EQ(NearestRank(1, 95), 1u);
    EXPECT_EQ(NearestRank(20, 95), 19u);
    EXPECT_EQ(NearestRank(21, 95), 20u);
    EXPECT_EQ(NearestRank(10, 50), 5u);
    EXPECT_EQ(NearestRank(11, 50), 6u);
    EXPECT_EQ(NearestRank(0, 50), 1u);
}

}  // namespace
