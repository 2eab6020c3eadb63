/*
 * Summarises the values of a map row inside a box: extremes, median, 95th percentile and the share
 * at or below a threshold. RegionStatistics gathers the values, StatisticsOf reduces them, and
 * StatisticsFields writes the result as comma-separated fields. Percentiles are picked by rank
 * from the values themselves, without interpolation or a full sort.
 */
#include "output/region_statistics.h"

#include "output/grid_planes.h"
#include "output/shortest_number.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr long long ShareDenominator = 10000;  // 4 decimals

}  // namespace

std::size_t NearestRank(std::size_t n, long long percent)
{
    // Adding 99 rounds the division up: for n = 10, 95 percent gives 1049 / 100 = 10 and 50
    // percent gives 599 / 100 = 5. The rank counts from 1, so callers subtract 1 for an index.
    const long long rank = (percent * static_cast<long long>(n) + 99) / 100;
    return static_cast<std::size_t>(std::max(1LL, rank));
}

TValueStatistics StatisticsOf(std::span<const double> values, double threshold)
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
    s.Median = ValueAtIndex(values, NearestRank(n, 50) - 1);
    s.P95 = ValueAtIndex(values, NearestRank(n, 95) - 1);
    return s;
}

namespace {

// Doubles as unsigned integers in the same order (negative zero just below
// zero, which no map mixes with it).
std::uint64_t OrderKey(double value)
{
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    // Inverting a negative value's bits puts larger magnitudes lower and clears the top bit;
    // setting that bit on the others places them above all negatives.
    return bits >> 63 ? ~bits : bits | (std::uint64_t(1) << 63);
}

}  // namespace

double ValueAtIndex(std::span<const double> values, std::size_t index)
{
    // Each round keeps the values whose next RadixBits bits of the key are
    // those of the value sought, until few are left.
    constexpr int RadixBits = 12;
    constexpr std::size_t Buckets = std::size_t(1) << RadixBits;
    constexpr std::size_t FewValues = 64;
    std::vector<double> kept;
    std::span<const double> left = values;
    std::vector<std::uint32_t> counts(Buckets);
    // The shifts run 52, 40, 28, 16, 4, -8. The last round has only 4 key bits left, hence shift 0
    // and the mask 4095 >> 8 = 15. Values still together after it have identical bits.
    for (int shift = 64 - RadixBits; left.size() > FewValues && shift > -RadixBits; shift -= RadixBits) {
        const int at = std::max(shift, 0);
        const std::uint64_t mask = shift >= 0 ? Buckets - 1 : (Buckets - 1) >> -shift;
        std::fill(counts.begin(), counts.end(), 0);
        for (double v : left)
            ++counts[OrderKey(v) >> at & mask];
        std::size_t bucket = 0;
        // Skips whole buckets and leaves index relative to the one it stops in. This ends only if
        // index is below the number of values.
        while (index >= counts[bucket])
            index -= counts[bucket++];
        // All values share these bits, so copying them would narrow nothing.
        if (counts[bucket] == left.size())
            continue;
        std::vector<double> next;
        next.reserve(counts[bucket]);
        for (double v : left)
            if ((OrderKey(v) >> at & mask) == bucket)
                next.push_back(v);
        kept.swap(next);
        // left may have viewed the old buffer, now in next and about to be freed, so it must be
        // pointed at kept here.
        left = kept;
    }
    std::vector<double> few(left.begin(), left.end());
    std::nth_element(few.begin(), few.begin() + std::ptrdiff_t(index), few.end());
    return few[index];
}

TValueStatistics RegionStatistics(const TWorkState& state, int row, const TGridBox& box, double threshold)
{
    return StatisticsOf(BoxOrderedValues(state, row, box), threshold);
}

std::string StatisticsFields(const TValueStatistics& s)
{
    // Five commas keep the six columns of a full line, with the five after the count empty.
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
    // Integer arithmetic rounds exactly, ties to even: 2 of 3 gives 6666 rest 2, so 0.6667; 1 of
    // 20000 is a tie at 0 and stays 0.0000, 3 of 20000 a tie at 1 and becomes 0.0002.
    if (2 * rest > total || (2 * rest == total && whole % 2 != 0))
        ++whole;
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%04lld", whole / ShareDenominator, whole % ShareDenominator);
    return text;
}
