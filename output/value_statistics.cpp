/*
 * Computes nearest-rank statistics and formats them as CSV fields. Two partial selections replace
 * a full sort, so the caller's values come back in another order. Ranks and shares are worked out
 * in integers, which keeps them free of floating-point rounding.
 */
#include "output/value_statistics.h"

#include "output/shortest_number.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr long long ShareDenominator = 10000;  // 4 decimals

}  // namespace

std::size_t NearestRank(std::size_t n, long long percent)
{
    // Adding 99 rounds the division up: 95 percent of 30 values is 28.5, and 2949 / 100 gives rank
    // 29.
    const long long rank = (percent * static_cast<long long>(n) + 99) / 100;
    // Ranks count from 1, and callers subtract 1 for the index, so 0 must not get through.
    return static_cast<std::size_t>(std::max(1LL, rank));
}

TValueStatistics StatisticsOf(std::span<double> values, double threshold)
{
    TValueStatistics s;
    const std::size_t n = values.size();
    s.Points = static_cast<long long>(n);
    if (n == 0)
        return s;
    // One pass for the extremes and the count.
    s.Min = values[0];
    s.Max = values[0];
    for (double v : values) {
        s.Min = v < s.Min ? v : s.Min;
        s.Max = v > s.Max ? v : s.Max;
        s.AtOrBelow += v <= threshold;
    }
    // After the median is in place, everything above it is no smaller, so
    // the 95th percentile is searched among those values only.
    const auto median = values.begin() + std::ptrdiff_t(NearestRank(n, 50) - 1);
    std::nth_element(values.begin(), median, values.end());
    const auto p95 = values.begin() + std::ptrdiff_t(NearestRank(n, 95) - 1);
    // With a single value both ranks are 1, and median + 1 would lie past p95.
    if (p95 > median)
        std::nth_element(median + 1, p95, values.end());
    s.Median = *median;
    s.P95 = *p95;
    return s;
}

std::string StatisticsFields(const TValueStatistics& s)
{
    if (s.Points <= 0)
        return "0,,,,,";
    return std::to_string(s.Points) + "," + ShortestNumberText(s.Min) + "," + ShortestNumberText(s.Median) + "," +
           ShortestNumberText(s.P95) + "," + ShortestNumberText(s.Max) + "," + ShareText(s.AtOrBelow, s.Points);
}

std::string ShareText(long long count, long long total)
{
    if (total <= 0)
        return {};
    long long whole = count * ShareDenominator / total;
    const long long rest = count * ShareDenominator % total;
    // A tie goes to the even digit: 1 of 32 is 312.5 and stays 0.0312, 3 of 32 is 937.5 and
    // becomes 0.0938.
    if (2 * rest > total || (2 * rest == total && whole % 2 != 0))
        ++whole;
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%04lld", whole / ShareDenominator, whole % ShareDenominator);
    return text;
}
