/*
 * Keeps per-tile lists of the layout's extreme direction components and turns each edit, or each
 * what-if question, into one pass of a tile function chosen for the processor. An edit first
 * updates the slots and their order, then the anchor table, and then runs its pass over the tiles
 * on several threads. A question describes a hypothetical layout in the pass itself, leaves the
 * table alone and runs on the caller's thread. Anchors are known to the lists by slot and to
 * callers by layout index; order_ links the two. With fewer than two anchors there is no spread,
 * and the values are CappedError.
 */
#include "plan/evaluator.h"

#include "core/cores.h"
#include "core/value_rules.h"
#include "output/map_rows.h"
#include "output/shortest_number.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <system_error>
#include <thread>

namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();

using TEvaluateTiles = void (*)(const TTilesInput&, int, int);

TEvaluateTiles TilesFor(TVectorIsa isa)
{
    // The order matters: an unsupported choice becomes Best here, and the next test resolves Best
    // to a concrete instruction set.
    if (!VectorIsaSupported(isa))
        isa = TVectorIsa::Best;
    if (isa == TVectorIsa::Best)
        isa = BestVectorIsa();
    switch (isa) {
    case TVectorIsa::Avx512: return EvaluateTilesAvx512;
    case TVectorIsa::Avx2: return EvaluateTilesAvx2;
    default: return EvaluateTilesSse2;
    }
}

bool Finite(const TPoint3& p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

std::string NotFinite(const TPoint3& p)
{
    return "an anchor's coordinates must be finite numbers, not " + ShortestNumberText(p[0]) + " " +
           ShortestNumberText(p[1]) + " " + ShortestNumberText(p[2]);
}

std::string TooMany() { return "a layout holds at most " + std::to_string(MaxRefPoints) + " anchors"; }

// Tiles are shared among threads in batches from a counter.
template <class TWork>
void InParallel(int tiles, int threads, const TWork& work)
{
    constexpr int TilesPerBatch = 16;
    // There is no use for more threads than batches: 40 tiles make (40 + 15) / 16 = 3 batches, the
    // last holding 8 tiles. A thread count of zero or less becomes 1.
    threads = std::clamp(threads, 1, std::max(1, (tiles + TilesPerBatch - 1) / TilesPerBatch));
    std::atomic<int> next{0};
    auto run = [&] {
        for (int first; (first = next.fetch_add(TilesPerBatch)) < tiles;)
            work(first, std::min(first + TilesPerBatch, tiles));
    };
    // Declared after `next` and `run`, which the helpers use by reference, so the jthreads are
    // joined before either is destroyed.
    std::vector<std::jthread> helpers;
    helpers.reserve(std::size_t(threads - 1));
    for (int t = 1; t < threads; ++t) {
        try {
            helpers.emplace_back(run);
        } catch (const std::system_error&) {
            break;  // the others do its share
        }
    }
    // The calling thread takes batches too, so the work is completed even if no helper could be
    // started.
    run();
}

}  // namespace

std::optional<std::string> ErrorScaleProblem(double errorScale)
{
    // The sign does not matter here, and an infinite or NaN scale is let through; only finite
    // scales are limited.
    if (std::isfinite(errorScale) && std::fabs(errorScale) > OverflowFreeErrorScale)
        return "the error scale " + ShortestNumberText(errorScale) +
               " is too large to plan with: a run may end in an overflow";
    return std::nullopt;
}

std::optional<std::string> AnchorsProblem(std::span<const TPoint3> anchors)
{
    if (anchors.size() > std::size_t(MaxRefPoints))
        return TooMany();
    for (const TPoint3& p : anchors)
        if (!Finite(p))
            return NotFinite(p);
    return std::nullopt;
}

TOutcome<TEvaluator> TEvaluator::Create(const TGridBox& region, double errorScale, TVectorIsa isa)
{
    if (std::optional<std::string> problem = ErrorScaleProblem(errorScale))
        return Problem(*problem);
    // An empty region (extent 0) is accepted and yields no tiles. High is the last index in use,
    // so it must stay below MaxGridSize.
    for (int c = 0; c < 3; ++c)
        if (region.Extent(c) < 0 || region.Low(c) < 0 || region.High(c) >= MaxGridSize)
            return Problem("the region lies outside the grid");
    TEvaluator e;
    e.region_ = region;
    // Rounded up, so a partly filled tile at the far edge counts: an extent of 10 with tiles of 8
    // would give 2.
    for (int c = 0; c < 3; ++c)
        e.tiles_[c] = (int(region.Extent(c)) + TileSize[c] - 1) / TileSize[c];
    e.pointCount_ = std::size_t(region.Points());
    e.limits_ = AxisErrorLimitsFor(errorScale);
    e.threads_ = UsableCores();
    e.evaluateTiles_ = TilesFor(isa);
    e.numbers_.assign(std::size_t(e.TileCount()) * NumberArrays * TilePoints, -Infinity);
    e.holders_.assign(std::size_t(e.TileCount()) * HolderArrays * TilePoints, NoAnchor);
    // Must follow the assign above, which fills the whole store with -Infinity. The value arrays
    // need CappedError, since Value and RowValues read them directly even before an anchor is
    // added.
    for (std::size_t t = 0; t < std::size_t(e.TileCount()); ++t) {
        const TPointLists lists = TileLists(e.Store(), t);
        for (double* value : lists.Value)
            std::fill_n(value, TilePoints, CappedError);
    }
    TTileSummary empty;
    for (TSideSummary& side : empty.Side)
        side = {{-Infinity, -Infinity}, 0};
    e.summaries_.assign(std::size_t(e.TileCount()), empty);
    TTileRows emptyRows;
    for (TRowSummaries& rows : emptyRows.Side) {
        for (int r = 0; r < TileRows; ++r) {
            rows.Least[0][r] = rows.Least[1][r] = -Infinity;
            rows.Holders[r] = 0;
        }
    }
    e.rows_.assign(std::size_t(e.TileCount()), emptyRows);
    return e;
}

// Built on each call instead of kept, so a copied or moved evaluator does not point into another's
// vectors. The casts let const questions share the kernels' input type; those passes must write
// only through the pass's Out or Count.
TTileStore TEvaluator::Store() const
{
    return {const_cast<double*>(numbers_.data()), const_cast<std::uint8_t*>(holders_.data())};
}

// `anchorCount` is the number of anchors after the pass. For a question it differs by one from
// table_.Count, which still describes the present layout. The result points into this evaluator,
// so it must not outlive a change to it.
TTilesInput TEvaluator::Input(const TPass& pass, int anchorCount) const
{
    TTilesInput input;
    for (int c = 0; c < 3; ++c) {
        input.First[c] = region_.Low(c);
        input.Count[c] = int(region_.Extent(c));
    }
    input.Tiles = tiles_;
    input.Store = Store();
    input.Summaries = const_cast<TTileSummary*>(summaries_.data());
    input.Rows = const_cast<TTileRows*>(rows_.data());
    input.Anchors = &table_;
    input.AnchorCount = anchorCount;
    input.Limits = limits_;
    input.Pass = pass;
    return input;
}

void TEvaluator::Run(const TPass& pass, int anchorCount, bool parallel) const
{
    const TTilesInput input = Input(pass, anchorCount);
    if (!parallel) {
        evaluateTiles_(input, 0, TileCount());
        return;
    }
    InParallel(TileCount(), threads_, [&](int first, int end) { evaluateTiles_(input, first, end); });
}

void TEvaluator::UpdateTable()
{
    // Filled in layout order, with each anchor's slot beside its position. A single coordinate
    // that cannot be approximated clears Approximate for the whole table.
    table_ = TAnchorTable{};
    table_.Count = int(order_.size());
    for (std::size_t t = 0; t < order_.size(); ++t) {
        table_.Slot[t] = std::uint8_t(order_[t]);
        for (int c = 0; c < 3; ++c) {
            table_.Pos[c][t] = slotPos_[std::size_t(order_[t])][c];
            table_.Approximate &= ApproximableCoordinate(table_.Pos[c][t]);
        }
    }
}

int TEvaluator::FreeSlot() const
{
    // Takes the lowest slot not in use: with order_ {0, 2} that is 1. The result is -1 only when
    // the slots are all taken, which Add rules out beforehand.
    for (int slot = 0; slot < MaxRefPoints; ++slot)
        if (std::find(order_.begin(), order_.end(), slot) == order_.end())
            return slot;
    return -1;
}

void TEvaluator::Change(int removedSlot, int addedSlot, int countBefore)
{
    // The pass reads positions from the table, so the table must show the new layout before Run.
    UpdateTable();
    const int countAfter = AnchorCount();
    TPass pass;
    // Going from 1 to 2 anchors or from 2 to 1 rebuilds; going from 2 to 3, or moving an anchor,
    // updates the lists in place.
    if ((countBefore < 2) != (countAfter < 2)) {
        pass.Kind = TPassKind::Rebuild;
    } else {
        pass.Kind = TPassKind::Change;
        pass.Removed = removedSlot;
        pass.Added = addedSlot;
        if (addedSlot >= 0)
            pass.AddedPos = slotPos_[std::size_t(addedSlot)];
    }
    Run(pass, countAfter, true);
}

std::vector<TPoint3> TEvaluator::Anchors() const
{
    std::vector<TPoint3> anchors;
    for (int slot : order_)
        anchors.push_back(slotPos_[std::size_t(slot)]);
    return anchors;
}

TOutcome<void> TEvaluator::SetAnchors(std::span<const TPoint3> positions)
{
    if (std::optional<std::string> problem = AnchorsProblem(positions))
        return Problem(*problem);
    // Slots are numbered afresh from 0, so holders recorded earlier no longer name the same
    // anchors. That is why a full rebuild follows.
    order_.clear();
    for (std::size_t s = 0; s < positions.size(); ++s) {
        order_.push_back(int(s));
        slotPos_[s] = positions[s];
    }
    UpdateTable();
    TPass pass;
    pass.Kind = TPassKind::Rebuild;
    Run(pass, AnchorCount(), true);
    return {};
}

TOutcome<void> TEvaluator::Add(const TPoint3& position)
{
    if (!Finite(position))
        return Problem(NotFinite(position));
    if (AnchorCount() >= MaxRefPoints)
        return Problem(TooMany());
    const int countBefore = AnchorCount();
    // The slot must be chosen before it is entered in order_, where FreeSlot looks for those in
    // use.
    const int slot = FreeSlot();
    slotPos_[std::size_t(slot)] = position;
    order_.push_back(slot);
    Change(-1, slot, countBefore);
    return {};
}

TOutcome<void> TEvaluator::Move(int index, const TPoint3& position)
{
    if (!Finite(position))
        return Problem(NotFinite(position));
    const int slot = order_[std::size_t(index)];
    slotPos_[std::size_t(slot)] = position;
    // The same slot is removed and added in one pass, so the anchor keeps its layout index and the
    // count never crosses two.
    Change(slot, slot, AnchorCount());
    return {};
}

void TEvaluator::Remove(int index)
{
    const int countBefore = AnchorCount();
    // Read before the erase, which shifts later indices down. Slots stay put: removing index 1
    // from {0, 1, 2} leaves {0, 2}, and the recorded holders of slot 2 remain right.
    const int slot = order_[std::size_t(index)];
    order_.erase(order_.begin() + index);
    Change(slot, -1, countBefore);
}

double TEvaluator::Value(int axis, int i, int j, int k) const
{
    // Tiles are counted from the region's lowest corner, so the grid indices are made relative to
    // it first.
    const TTilePlace place = TilePlaceOf(tiles_, i - region_.Low(0), j - region_.Low(1), k - region_.Low(2));
    return TileLists(Store(), place.Tile).Value[axis][place.Local];
}

void TEvaluator::RowValues(int row, std::vector<double>& out) const
{
    out.resize(pointCount_);
    const int ni = int(region_.Extent(0)), nj = int(region_.Extent(1)), nk = int(region_.Extent(2));
    std::size_t p = 0;
    // Each row of a tile holds TileSize[2] consecutive points along k.
    for (int i = 0; i < ni; ++i) {
        for (int j = 0; j < nj; ++j) {
            for (int k = 0; k < nk; k += TileSize[2]) {
                const TTilePlace place = TilePlaceOf(tiles_, i, j, k);
                const TPointLists lists = TileLists(Store(), place.Tile);
                // The last tile along k may be partly filled: with 10 points and tiles of 8 the
                // runs are 8 and 2, and the padding is not copied.
                const int run = std::min(TileSize[2], nk - k);
                for (int l = 0; l < run; ++l) {
                    const int q = place.Local + l;
                    out[p + std::size_t(l)] =
                        MapRowValue(row, lists.Value[0][q], lists.Value[1][q], lists.Value[2][q]);
                }
                p += std::size_t(run);
            }
        }
    }
}

void TEvaluator::RowValuesWithAdded(const TPoint3& position, int row, std::span<double> out) const
{
    const int countAfter = AnchorCount() + 1;
    // True only for an empty layout, where the added anchor would stand alone.
    if (countAfter < 2) {
        std::fill(out.begin(), out.end(), CappedError);
        return;
    }
    TPass pass;
    pass.Kind = TPassKind::ValuesWithAdded;
    pass.AddedPos = position;
    pass.Row = row;
    pass.Out = out.data();
    // Not parallel, because callers may already be asking from several threads.
    Run(pass, countAfter, false);
}

TEvaluator::TRowPeaks TEvaluator::RowPeaks(int row) const
{
    TRowPeaks peaks;
    peaks.Row = row;
    peaks.TileLargest.assign(std::size_t(TileCount()), -Infinity);
    VisitValueRuns(0, TileCount(), [&](int t, const double* x, const double* y, const double* z, int n) {
        double& largest = peaks.TileLargest[std::size_t(t)];
        // std::max keeps its first argument when the second is NaN, so a NaN value does not
        // disturb the peak. The peaks describe the present layout and must be found again after a
        // change.
        for (int p = 0; p < n; ++p)
            largest = std::max(largest, MapRowValue(row, x[p], y[p], z[p]));
    });
    return peaks;
}

std::optional<std::size_t> TEvaluator::MostBelowWithAdded(const TPoint3& position, const TRowPeaks& peaks,
                                                          double bound, std::size_t belowNow) const
{
    // The lower bounds rest on a wider spread giving a smaller value.
    if (!(limits_.ErrorScale > 0) || !limits_.QuotientInDouble)
        return std::nullopt;
    const int countAfter = AnchorCount() + 1;
    // A lone anchor leaves each point at CappedError, so either the whole region lies below the
    // bound or none of it does.
    if (countAfter < 2)
        return CappedError < bound ? pointCount_ : 0;
    // The pass starts from the present count, so `belowNow` must have been taken with the same row
    // and bound. One plain counter is shared by the tiles, which is another reason to run on a
    // single thread.
    std::size_t count = belowNow;
    TPass pass;
    pass.Kind = TPassKind::CountWithAdded;
    pass.AddedPos = position;
    pass.Row = peaks.Row;
    pass.Bound = bound;
    pass.TileLargest = peaks.TileLargest.data();
    pass.Count = &count;
    Run(pass, countAfter, false);
    return count;
}

void TEvaluator::RowValuesWithout(int index, int row, std::span<double> out) const
{
    const int countAfter = AnchorCount() - 1;
    if (countAfter < 2) {
        std::fill(out.begin(), out.end(), CappedError);
        return;
    }
    TPass pass;
    pass.Kind = TPassKind::ValuesWithout;
    // The pass names the slot, not the layout index. The table still lists this anchor, so the
    // pass has to leave it out itself.
    pass.Removed = order_[std::size_t(index)];
    pass.Row = row;
    pass.Out = out.data();
    Run(pass, countAfter, false);
}

