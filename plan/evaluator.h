// The axis errors of a layout over a region of the grid, kept up to date as
// anchors are added, moved and removed one at a time.
//
// For every point of the region and each axis it keeps the two largest and
// the two smallest direction components over the layout, with the anchors
// that gave them. The spread is the largest minus the smallest, exactly as
// the kernel's pairwise loop finds it (the rounding is monotone), so a
// change of one anchor costs one pass over the points where it can matter:
// where it enters a list, or where it leaves one. When an anchor leaves the
// only entry that was known, that point's lists are computed afresh from
// the whole layout; the second entries make that rare. Every value is
// bit-identical to what ComputeErrorGrid stores at that grid point for the
// same anchors and error scale, on every instruction set.
#pragma once

#include "core/axis_error/axis_error.h"
#include "core/outcome.h"
#include "plan/evaluator_tiles.h"
#include "plan/room.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <vector>

// What a run could not compute, in words (nullopt: nothing): a finite
// error scale above 1e303, with which a run may overflow; an anchor
// coordinate that is not finite; more than MaxRefPoints anchors.
std::optional<std::string> ErrorScaleProblem(double errorScale);
std::optional<std::string> AnchorsProblem(std::span<const TPoint3> anchors);

class TEvaluator {
public:
    // A region with no anchors yet (every value 99.9999). Refused for a
    // finite error scale above 1e303, with which a run may overflow.
    static TOutcome<TEvaluator> Create(const TGridBox& region, double errorScale,
                                       TVectorIsa isa = TVectorIsa::Best);

    const TGridBox& Region() const { return region_; }
    double ErrorScale() const { return limits_.ErrorScale; }
    int AnchorCount() const { return int(order_.size()); }
    // Grid units, in layout order.
    const TPoint3& Anchor(int index) const { return slotPos_[order_[std::size_t(index)]]; }
    std::vector<TPoint3> Anchors() const;

    // Each is refused (and changes nothing) for a coordinate that is not
    // finite, or beyond MaxRefPoints anchors.
    TOutcome<void> SetAnchors(std::span<const TPoint3> positions);
    TOutcome<void> Add(const TPoint3& position);
    TOutcome<void> Move(int index, const TPoint3& position);
    void Remove(int index);

    // The axis error along `axis` at grid point (i, j, k) of the region.
    double Value(int axis, int i, int j, int k) const;
    // Map row `row` (X, Y, Z, XY or XYZ) at every point of the region, k
    // fastest, then j, then i: `out` is resized to the region's points.
    void RowValues(int row, std::vector<double>& out) const;

    // What row `row` would be if an anchor were added at `position` (finite),
    // or the anchor `index` removed. `out` holds RowValues(row) on entry;
    // the values that would change are overwritten. Nothing in the evaluator
    // changes, so several threads may ask at once, each with its own `out`.
    void RowValuesWithAdded(const TPoint3& position, int row, std::span<double> out) const;
    void RowValuesWithout(int index, int row, std::span<double> out) const;
    // The largest value of map row `row` in each tile of the region, as the
    // layout is now: what MostBelowWithAdded needs, found once for many
    // candidates.
    struct TRowPeaks {
        int Row = 0;
        std::vector<double> TileLargest;
    };
    TRowPeaks RowPeaks(int row) const;
    // At most how many values of the row of `peaks` would lie below `bound`
    // if an anchor were added at `position` (finite), `belowNow` of its
    // RowValues lying below it: never fewer than RowValuesWithAdded gives,
    // and found without the exact work, so that a candidate that cannot
    // reach a rank is ruled out cheaply. Nullopt where that is not offered
    // (an error scale that is not positive or beyond the double quotient's
    // range).
    std::optional<std::size_t> MostBelowWithAdded(const TPoint3& position, const TRowPeaks& peaks, double bound,
                                                  std::size_t belowNow) const;

    // Threads the changes run on (default: the machine's cores).
    void SetThreadCount(int threads) { threads_ = threads; }

    // The axis errors of the region's points as they are stored, for work
    // that needs every value but no order (the figures of every row at
    // once): visit(t, x, y, z, n) is called with runs of n points along k
    // of each tile first <= t < end, x[p], y[p] and z[p] being one point's.
    int TileCount() const { return tiles_[0] * tiles_[1] * tiles_[2]; }
    template <class TVisit>
    void VisitValueRuns(int firstTile, int endTile, TVisit&& visit) const;

private:
    TGridBox region_;
    std::array<int, 3> tiles_ = {};
    std::size_t pointCount_ = 0;
    TAxisErrorLimits limits_ = {};
    int threads_ = 0;
    void (*evaluateTiles_)(const TTilesInput&, int, int) = nullptr;

    // The tiles' lists (TTileStore).
    std::vector<double> numbers_;
    std::vector<std::uint8_t> holders_;
    std::vector<TTileSummary> summaries_;
    std::vector<TTileRows> rows_;

    std::vector<int> order_;  // slots in layout order
    std::array<TPoint3, MaxRefPoints> slotPos_ = {};
    TAnchorTable table_;

    TTileStore Store() const;
    TTilesInput Input(const TPass& pass, int anchorCount) const;
    void Run(const TPass& pass, int anchorCount, bool parallel) const;
    void UpdateTable();
    int FreeSlot() const;
    // A change of one anchor, or a rebuild when it moves the layout across
    // two anchors (where every value changes between 99.9999 and computed).
    void Change(int removedSlot, int addedSlot, int countBefore);
};

template <class TVisit>
void TEvaluator::VisitValueRuns(int firstTile, int endTile, TVisit&& visit) const
{
    for (int t = firstTile; t < endTile; ++t) {
        const int tk = t % tiles_[2], tj = t / tiles_[2] % tiles_[1], ti = t / tiles_[2] / tiles_[1];
        const int ni = std::min(TileSize[0], int(region_.Extent(0)) - ti * TileSize[0]);
        const int nj = std::min(TileSize[1], int(region_.Extent(1)) - tj * TileSize[1]);
        const int nk = std::min(TileSize[2], int(region_.Extent(2)) - tk * TileSize[2]);
        const TPointLists lists = TileLists(Store(), std::size_t(t));
        for (int li = 0; li < ni; ++li) {
            for (int lj = 0; lj < nj; ++lj) {
                const int q = (li * TileSize[1] + lj) * TileSize[2];
                visit(t, lists.Value[0] + q, lists.Value[1] + q, lists.Value[2] + q, nk);
            }
        }
    }
}
