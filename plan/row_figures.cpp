#include "plan/row_figures.h"

#include "core/cores.h"
#include "output/region_statistics.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <system_error>
#include <thread>
#include <vector>

// The first pass counts each row's values by the top bits of their order
// key, and notes each tile's least and largest value per row. The second
// keeps the values of the buckets that hold the ranks sought, visiting
// only the tiles whose values reach those buckets (neighbouring points have
// near values, so they are few), and a selection among those finds the
// ranks. No value is NaN, as for the summary's selection.
namespace {

constexpr int BucketBits = 16;
constexpr std::size_t Buckets = std::size_t(1) << BucketBits;
constexpr int RanksSought = 2;  // the median and the 95th percentile
constexpr double Infinity = std::numeric_limits<double>::infinity();

// Doubles as unsigned integers in the same order, as the selection of the
// summary orders them.
std::uint32_t BucketOf(double value)
{
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    const std::uint64_t key = bits >> 63 ? ~bits : bits | (std::uint64_t(1) << 63);
    return std::uint32_t(key >> (64 - BucketBits));
}

using TRowValues = std::array<double, MapRowCount>;

// The rows' values of a run of points, row after row: X, Y and Z where the
// evaluator keeps them, the larger ones formed here.
struct TRunValues {
    double Larger[2][TileSize[2]];
    std::array<const double*, MapRowCount> Of;
};

void FormRows(const double* x, const double* y, const double* z, int n, TRunValues& run)
{
    for (int p = 0; p < n; ++p) {
        run.Larger[0][p] = MapRowValue(RowXY, x[p], y[p], z[p]);
        run.Larger[1][p] = MapRowValue(RowXYZ, x[p], y[p], z[p]);
    }
    run.Of = {x, y, z, run.Larger[0], run.Larger[1]};
}

// One thread's share of the first pass.
struct TCounts {
    TRowValues Min = {}, Max = {};
    std::array<long long, MapRowCount> AtOrBelow = {};
    long long Points = 0;
    std::vector<std::uint32_t> PerBucket;  // row * Buckets + bucket
};

using TTileRange = TRowFiguresCounter::TTileRange;

// For each row and rank sought, the bucket and the rank within it.
struct TSought {
    std::array<std::array<std::uint32_t, RanksSought>, MapRowCount> Bucket = {};
    std::array<std::array<std::size_t, RanksSought>, MapRowCount> IndexInBucket = {};
};
using TKept = std::array<std::array<std::vector<double>, RanksSought>, MapRowCount>;

void CountRuns(const TEvaluator& evaluator, int firstTile, int endTile, double threshold, TCounts& counts,
               std::vector<TTileRange>& ranges)
{
    // Zero from the last call on (ClearCounts): only the buckets used
    // were touched.
    counts.PerBucket.resize(MapRowCount * Buckets);
    counts.Min.fill(Infinity);
    counts.Max.fill(-Infinity);
    counts.AtOrBelow.fill(0);
    counts.Points = 0;
    int tile = -1;
    TRowValues least = {}, largest = {};
    auto closeTile = [&] {
        if (tile < 0)
            return;
        for (std::size_t row = 0; row < MapRowCount; ++row) {
            ranges[std::size_t(tile) * MapRowCount + row] = {BucketOf(least[row]), BucketOf(largest[row])};
            counts.Min[row] = least[row] < counts.Min[row] ? least[row] : counts.Min[row];
            counts.Max[row] = largest[row] > counts.Max[row] ? largest[row] : counts.Max[row];
        }
    };
    TRunValues run;
    evaluator.VisitValueRuns(firstTile, endTile,
                             [&](int t, const double* x, const double* y, const double* z, int n) {
        if (t != tile) {
            closeTile();
            tile = t;
            least.fill(Infinity);
            largest.fill(-Infinity);
        }
        FormRows(x, y, z, n, run);
        for (std::size_t row = 0; row < MapRowCount; ++row) {
            double low = least[row], high = largest[row];
            long long atOrBelow = 0;
            std::uint32_t* perBucket = counts.PerBucket.data() + row * Buckets;
            for (int p = 0; p < n; ++p) {
                const double value = run.Of[row][p];
                low = value < low ? value : low;
                high = value > high ? value : high;
                atOrBelow += value <= threshold;
                ++perBucket[BucketOf(value)];
            }
            least[row] = low;
            largest[row] = high;
            counts.AtOrBelow[row] += atOrBelow;
        }
        counts.Points += n;
    });
    closeTile();
}

// Whether a row's values in a tile may fall in a bucket sought.
bool Reaches(const TTileRange& range, const std::array<std::uint32_t, RanksSought>& buckets)
{
    for (std::uint32_t bucket : buckets)
        if (range.Least <= bucket && bucket <= range.Largest)
            return true;
    return false;
}

void KeepSought(const TEvaluator& evaluator, int firstTile, int endTile, const TSought& sought,
                const std::vector<TTileRange>& ranges, TKept& kept)
{
    for (auto& row : kept)
        for (std::vector<double>& values : row)
            values.clear();
    TRunValues run;
    for (int t = firstTile; t < endTile; ++t) {
        std::array<bool, MapRowCount> wanted = {};
        bool any = false;
        for (std::size_t row = 0; row < MapRowCount; ++row)
            any |= wanted[row] = Reaches(ranges[std::size_t(t) * MapRowCount + row], sought.Bucket[row]);
        if (!any)
            continue;
        evaluator.VisitValueRuns(t, t + 1, [&](int, const double* x, const double* y, const double* z, int n) {
            FormRows(x, y, z, n, run);
            for (std::size_t row = 0; row < MapRowCount; ++row) {
                if (!wanted[row])
                    continue;
                for (int p = 0; p < n; ++p) {
                    const std::uint32_t bucket = BucketOf(run.Of[row][p]);
                    for (std::size_t r = 0; r < RanksSought; ++r)
                        if (bucket == sought.Bucket[row][r])
                            kept[row][r].push_back(run.Of[row][p]);
                }
            }
        });
    }
}

// Runs work(part, first, end) over the tiles split in `parts`, each part
// on a thread of its own.
template <class TWork>
void SplitTiles(int tiles, int parts, const TWork& work)
{
    std::vector<std::jthread> helpers;
    for (int t = 1; t < parts; ++t) {
        try {
            helpers.emplace_back([&, t] { work(t, tiles * t / parts, tiles * (t + 1) / parts); });
        } catch (const std::system_error&) {
            // This thread does that share after its own.
            work(t, tiles * t / parts, tiles * (t + 1) / parts);
        }
    }
    work(0, 0, tiles / parts);
}

// Zeroes the buckets that the values between the extremes can have used.
void ClearCounts(TCounts& counts)
{
    for (std::size_t row = 0; row < MapRowCount; ++row) {
        if (!(counts.Min[row] <= counts.Max[row]))
            continue;
        std::uint32_t* perBucket = counts.PerBucket.data() + row * Buckets;
        std::fill(perBucket + BucketOf(counts.Min[row]), perBucket + BucketOf(counts.Max[row]) + 1, 0);
    }
}

// Adds `part` to `all`.
void Merge(TCounts& all, const TCounts& part)
{
    for (std::size_t row = 0; row < MapRowCount; ++row) {
        all.Min[row] = part.Min[row] < all.Min[row] ? part.Min[row] : all.Min[row];
        all.Max[row] = part.Max[row] > all.Max[row] ? part.Max[row] : all.Max[row];
        all.AtOrBelow[row] += part.AtOrBelow[row];
    }
    all.Points += part.Points;
    for (std::size_t row = 0; row < MapRowCount; ++row) {
        if (!(part.Min[row] <= part.Max[row]))
            continue;
        for (std::size_t b = BucketOf(part.Min[row]); b <= BucketOf(part.Max[row]); ++b)
            all.PerBucket[row * Buckets + b] += part.PerBucket[row * Buckets + b];
    }
}

TSought SoughtOf(const TCounts& all)
{
    TSought sought;
    const std::size_t n = std::size_t(all.Points);
    const std::array<std::size_t, RanksSought> ranks = {NearestRank(n, 50) - 1, NearestRank(n, 95) - 1};
    for (std::size_t row = 0; row < MapRowCount; ++row) {
        const std::uint32_t* counts = all.PerBucket.data() + row * Buckets;
        // The ranks are in ascending order: one walk finds both.
        std::size_t bucket = BucketOf(all.Min[row]), below = 0;
        for (std::size_t r = 0; r < RanksSought; ++r) {
            while (ranks[r] >= below + counts[bucket])
                below += counts[bucket++];
            sought.Bucket[row][r] = std::uint32_t(bucket);
            sought.IndexInBucket[row][r] = ranks[r] - below;
        }
    }
    return sought;
}

}  // namespace

struct TRowFiguresCounter::TPart {
    TCounts Counts;
    TKept Kept;
};

TRowFiguresCounter::TRowFiguresCounter(int threads)
{
    if (threads <= 0)
        threads = UsableCores();
    for (int t = 0; t < threads; ++t)
        parts_.push_back(std::make_shared<TPart>());
}

TRowFigures TRowFiguresCounter::Of(const TEvaluator& evaluator, double threshold)
{
    const int tiles = evaluator.TileCount();
    const int parts = std::clamp(int(parts_.size()), 1, std::max(1, tiles));
    ranges_.resize(std::size_t(tiles) * MapRowCount);
    SplitTiles(tiles, parts, [&](int part, int first, int end) {
        CountRuns(evaluator, first, end, threshold, parts_[std::size_t(part)]->Counts, ranges_);
    });
    TCounts& all = parts_[0]->Counts;
    for (int t = 1; t < parts; ++t)
        Merge(all, parts_[std::size_t(t)]->Counts);

    TRowFigures figures;
    for (int row = 0; row < MapRowCount; ++row)
        figures[std::size_t(row)] = {row, threshold, {}};
    if (all.Points == 0)
        return figures;

    const TSought sought = SoughtOf(all);
    SplitTiles(tiles, parts, [&](int part, int first, int end) {
        KeepSought(evaluator, first, end, sought, ranges_, parts_[std::size_t(part)]->Kept);
    });
    for (std::size_t row = 0; row < MapRowCount; ++row) {
        std::array<double, RanksSought> found = {};
        for (std::size_t r = 0; r < RanksSought; ++r) {
            std::vector<double>& values = parts_[0]->Kept[row][r];
            for (int t = 1; t < parts; ++t) {
                const std::vector<double>& more = parts_[std::size_t(t)]->Kept[row][r];
                values.insert(values.end(), more.begin(), more.end());
            }
            const std::size_t index = sought.IndexInBucket[row][r];
            std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(index), values.end());
            found[r] = values[index];
        }
        TValueStatistics& s = figures[row].Values;
        s.Points = all.Points;
        s.Min = all.Min[row];
        s.Max = all.Max[row];
        s.AtOrBelow = all.AtOrBelow[row];
        s.Median = found[0];
        s.P95 = found[1];
    }
    for (int t = 0; t < parts; ++t)
        ClearCounts(parts_[std::size_t(t)]->Counts);
    return figures;
}

TRowFigures AllRowFigures(const TEvaluator& evaluator, double threshold, int threads)
{
    return TRowFiguresCounter(threads).Of(evaluator, threshold);
}
