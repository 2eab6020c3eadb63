#include "output/summary_table.h"

#include "output/export_file.h"
#include "output/grid_planes.h"
#include "output/map_rows.h"
#include "output/shortest_number.h"

#include <algorithm>
#include <cstdio>
#include <span>
#include <vector>

namespace {

constexpr long long ShareDenominator = 10000;  // 4 decimals

// The nearest rank ceil(percent / 100 x n), 1-based, of n values.
std::size_t NearestRank(std::size_t n, long long percent)
{
    const long long rank = (percent * static_cast<long long>(n) + 99) / 100;
    return static_cast<std::size_t>(std::max(1LL, rank));
}

// One row's fields after the axis and k. Reorders the values.
std::string Statistics(std::span<double> values, double threshold)
{
    const std::size_t n = values.size();
    if (n == 0)
        return "0,,,,,";
    // One pass for the extremes and the count.
    double min = values[0], max = values[0];
    long long atOrBelow = 0;
    for (double v : values) {
        min = v < min ? v : min;
        max = v > max ? v : max;
        atOrBelow += v <= threshold;
    }
    // After the median is in place, everything above it is no smaller, so
    // the 95th percentile is searched among those values only.
    const auto median = values.begin() + std::ptrdiff_t(NearestRank(n, 50) - 1);
    std::nth_element(values.begin(), median, values.end());
    const auto p95 = values.begin() + std::ptrdiff_t(NearestRank(n, 95) - 1);
    if (p95 > median)
        std::nth_element(median + 1, p95, values.end());
    return std::to_string(n) + "," + ShortestNumberText(min) + "," + ShortestNumberText(*median) + "," +
           ShortestNumberText(*p95) + "," + ShortestNumberText(max) + "," +
           ShareText(atOrBelow, static_cast<long long>(n));
}

}  // namespace

std::string ShareText(long long count, long long total)
{
    if (total <= 0)
        return {};
    long long whole = count * ShareDenominator / total;
    const long long rest = count * ShareDenominator % total;
    if (2 * rest > total || (2 * rest == total && whole % 2 != 0))
        ++whole;
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%04lld", whole / ShareDenominator, whole % ShareDenominator);
    return text;
}

std::string SummaryTable(const TWorkState& state, double threshold)
{
    const std::size_t n = std::size_t(CoveredGridSize(state));
    const std::size_t plane = n * n;
    std::string table = "axis,k,points,min,median,p95,max,share_at_or_below\n";
    for (int row = 0; row < MapRowCount; ++row) {
        // Slice k is the block [k * plane, (k + 1) * plane).
        std::vector<double> values = PlaneOrderedValues(state, row);
        for (std::size_t k = 0; k < n; ++k)
            table += MapRowInfo(row).Word + ("," + std::to_string(k)) + "," +
                     Statistics(std::span(values).subspan(k * plane, plane), threshold) + "\n";
        table += MapRowInfo(row).Word + std::string(",all,") + Statistics(values, threshold) + "\n";
    }
    return table;
}

void WriteSummaryTable(const std::string& path, const TWorkState& state, double threshold)
{
    TExportFile file(path);
    file.Write(SummaryTable(state, threshold));
    file.Commit();
}
