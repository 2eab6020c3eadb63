/*
 * Copies the three axis errors of a layout once, then forms map row values from them on demand.
 */
#include "plan/baseline.h"

#include "output/map_rows.h"

TBaseline::TBaseline(const TLayoutEditor& layout, const TRowFigures& figures)
    : anchors_(layout.Anchors()), figures_(figures), region_(layout.Evaluator().Region())
{
    for (int axis = 0; axis < 3; ++axis)
        layout.Evaluator().RowValues(axis, axes_[std::size_t(axis)]);
}

double TBaseline::Value(int row, int i, int j, int k) const
{
    const TGridBox& r = region_;
    // k runs fastest, then j, then i. With depth 4 and height 3, offsets (1, 2, 0) give (1 x 4 +
    // 2) x 3 + 0 = 18. The point must lie inside the region.
    const std::size_t p =
        (std::size_t(i - r.I0) * std::size_t(r.Depth()) + std::size_t(j - r.J0)) * std::size_t(r.Height()) +
        std::size_t(k - r.K0);
    return MapRowValue(row, axes_[0][p], axes_[1][p], axes_[2][p]);
}
