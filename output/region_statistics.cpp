#include "output/region_statistics.h"

#include "output/grid_planes.h"

#include <algorithm>
#include <vector>

namespace {

// The nearest rank ceil(percent / 100 x n), 1-based, of n values.
std::size_t NearestRank(std::size_t n, long long percent)
{
    const long long rank = (percent * static_cast<long long>(n) + 99) / 100;
    return static_cast<std::size_t>(std::max(1LL, rank));
}

}  // namespace

TValueStatistics StatisticsOf(std::span<double> values, double threshold)
{
    TValueStatistics statistics;
    const std::size_t n = values.size();
    statistics.Points = static_cast<long long>(n);
    if (n == 0)
        return statistics;
    // One pass for the extremes and the count.
    double min = values[0], max = values[0];
    for (double v : values) {
        min = v < min ? v : min;
        max = v > max ? v : max;
        statistics.AtOrBelow += v <= threshold;
    }
    statistics.Min = min;
    statistics.Max = max;
    // After the median is in place, everything above it is no smaller, so
    // the 95th percentile is searched among those values only.
    const auto median = values.begin() + std::ptrdiff_t(NearestRank(n, 50) - 1);
    std::nth_element(values.begin(), median, values.end());
    const auto p95 = values.begin() + std::ptrdiff_t(NearestRank(n, 95) - 1);
    if (p95 > median)
        std::nth_element(median + 1, p95, values.end());
    statistics.Median = *median;
    statistics.P95 = *p95;
    return statistics;
}

TValueStatistics RegionStatistics(const TWorkState& state, int row, const TGridBox& box, double threshold)
{
    std::vector<double> values = BoxOrderedValues(state, row, box);
    return StatisticsOf(values, threshold);
}
