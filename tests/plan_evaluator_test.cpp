// The incremental evaluator against the literal kernel, bit for bit: random
// sequences of adding, moving and removing anchors on random regions, on
// every instruction set the machine has, and the what-ifs against the
// layouts they stand for.
#include "plan/evaluator.h"
#include "support/plan_input.h"

#include "core/axis_error/axis_error.h"
#include "output/map_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <sstream>

namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();

// Comparing bits tells 0.0 from -0.0, which == calls equal, and lets a NaN match a NaN of the same
// bits, which == would refuse.
bool SameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

// Sets the machine lacks are left out, so the tests that loop over this list cover less on an
// older processor and still pass.
std::vector<TVectorIsa> MachineIsas()
{
    std::vector<TVectorIsa> isas;
    for (TVectorIsa isa : {TVectorIsa::Sse2, TVectorIsa::Avx2, TVectorIsa::Avx512})
        if (VectorIsaSupported(isa))
            isas.push_back(isa);
    return isas;
}

std::string Describe(const std::vector<TPoint3>& anchors, double scale)
{
    std::ostringstream out;
    // Seventeen significant digits are enough to read a double back exactly, so a failing layout
    // can be rebuilt from the message.
    out.precision(17);
    out << "scale " << scale << ", anchors";
    for (const TPoint3& p : anchors)
        out << " (" << p[0] << ", " << p[1] << ", " << p[2] << ")";
    return out.str();
}

// The kernel's grid for a layout, large enough to hold the region.
class TKernelGrid {
public:
    // One state is kept for the object's life and filled again by each Compute, instead of being
    // made for every comparison.
    TKernelGrid() : state_(std::make_unique<TWorkState>()) {}

    // The reference returned is to the shared state, so the next Compute on the same object
    // overwrites it; compare or copy the values before calling again.
    const TWorkState& Compute(const TGridBox& region, double scale, const std::vector<TPoint3>& anchors,
                              bool literal = true)
    {
        // The kernel's grid starts at 0 on each axis and has one size for all three, so that size
        // is the highest index of the region plus one. A region of 1 to 9, 0 to 10 and 2 to 11
        // needs n = 12.
        int n = 1;
        for (int c = 0; c < 3; ++c)
            n = std::max(n, region.High(c) + 1);
        SetLayout(*state_, n, anchors, scale);
        if (literal)
            ComputeErrorGridLiteral(*state_);
        else
            ComputeErrorGridFast(*state_, 2);
        return *state_;
    }

private:
    std::unique_ptr<TWorkState> state_;
};

// Every value of the evaluator equals the kernel's at the same grid point.
::testing::AssertionResult SameAsKernel(const TEvaluator& e, const TWorkState& state)
{
    // Both sides are indexed by the grid point itself, not by its offset from the region's low
    // corner. The first difference ends the search and is the one reported.
    const TGridBox& r = e.Region();
    for (int i = r.Low(0); i <= r.High(0); ++i)
        for (int j = r.Low(1); j <= r.High(1); ++j)
            for (int k = r.Low(2); k <= r.High(2); ++k)
                for (int c = 0; c < 3; ++c)
                    if (!SameBits(e.Value(c, i, j, k), state.ErrorGrid[c][i][j][k]))
                        return ::testing::AssertionFailure()
                               << "axis " << c << " at " << i << " " << j << " " << k << ": evaluator "
                               << e.Value(c, i, j, k) << ", kernel " << state.ErrorGrid[c][i][j][k];
    return ::testing::AssertionSuccess();
}

// Row values of the kernel's grid over the region, in the evaluator's order.
std::vector<double> KernelRow(const TWorkState& state, const TGridBox& r, int row)
{
    // The last axis runs fastest. SameValues compares by position alone, so this order has to stay
    // that of RowValues, or equal grids would seem to differ.
    std::vector<double> values;
    for (int i = r.Low(0); i <= r.High(0); ++i)
        for (int j = r.Low(1); j <= r.High(1); ++j)
            for (int k = r.Low(2); k <= r.High(2); ++k)
                values.push_back(MapValue(state, row, i, j, k));
    return values;
}

::testing::AssertionResult SameValues(const std::vector<double>& a, const std::vector<double>& b)
{
    if (a.size() != b.size())
        return ::testing::AssertionFailure() << a.size() << " values against " << b.size();
    for (std::size_t p = 0; p < a.size(); ++p)
        if (!SameBits(a[p], b[p]))
            return ::testing::AssertionFailure() << "point " << p << ": " << a[p] << " against " << b[p];
    return ::testing::AssertionSuccess();
}

// All randomness comes from one seeded generator, so a failure repeats on the next run. The calls
// share its state: a draw added or left out changes the regions and anchors that follow.
class TLayoutMaker {
public:
    explicit TLayoutMaker(unsigned seed) : rng_(seed) {}

    double Uniform(double low, double high) { return std::uniform_real_distribution<double>(low, high)(rng_); }
    // Both ends are included, so a caller choosing an index passes the size minus one, and the
    // list must not be empty.
    int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }

    TGridBox Region()
    {
        int low[3], high[3];
        for (int c = 0; c < 3; ++c) {
            // Each axis has 1 to 13 points and starts at 0 to 4, so a region may be a single point
            // thick and its highest index is 4 + 13 - 1 = 16.
            low[c] = Between(0, 4);
            high[c] = low[c] + Between(1, 13) - 1;
        }
        return {low[0], high[0], low[1], high[1], low[2], high[2]};
    }

    // Anchors of the kinds that matter: anywhere around the region, on a
    // grid point, a few thousandths from one, on another anchor.
    TPoint3 Anchor(const TGridBox& box, const std::vector<TPoint3>& others)
    {
        // One draw of ten picks the kind: 0 rounds to a grid point, 1 lands within 0.006 of one on
        // each axis, 2 repeats another anchor, and the other seven keep the place drawn below.
        // With no other anchor to repeat, kind 2 keeps that place too.
        const int kind = Between(0, 9);
        TPoint3 p;
        // The range goes 3 steps below the region and 4 above it, so anchors fall outside as well
        // as inside.
        for (int c = 0; c < 3; ++c)
            p[c] = Uniform(box.Low(c) - 3, box.High(c) + 4);
        if (kind == 0)
            for (double& x : p)
                x = std::round(x);
        if (kind == 1)
            for (double& x : p)
                x = std::round(x) + Uniform(-0.006, 0.006);
        if (kind == 2 && !others.empty())
            p = others[std::size_t(Between(0, int(others.size()) - 1))];
        return p;
    }

    // A small step from where it was, as a drag gives.
    TPoint3 Nudge(TPoint3 p)
    {
        for (double& x : p)
            x += Uniform(-0.3, 0.3);
        return p;
    }

private:
    std::mt19937 rng_;
};

// Runs take these in turn by their number modulo 8, so a test needs at least 8 runs to meet every
// scale. The zero, the negative and the 1e300 entries are also the ones for which
// MostBelowWithAdded is expected to give no answer.
const std::vector<double> Scales = {0.02, 1.0, 0.001, 37.5, 1e-6, 0.0, -0.3, 1e300};

// The vector of anchors is a plain model of the layout: every change is made to it and to the
// evaluator, and the kernel then computes the model from nothing. The comparison follows each
// step, so a failure names the change that caused it.
TEST(PlanEvaluatorTest, RandomChangesMatchTheLiteralKernel)
{
    TKernelGrid kernel;
    for (TVectorIsa isa : MachineIsas()) {
        TLayoutMaker make(17 + unsigned(isa));
        for (int run = 0; run < 12; ++run) {
            const TGridBox region = make.Region();
            const double scale = Scales[std::size_t(run) % Scales.size()];
            TOutcome<TEvaluator> created = TEvaluator::Create(region, scale, isa);
            ASSERT_TRUE(created.Ok()) << created.Why();
            TEvaluator e = std::move(created).Value();
            e.SetThreadCount(1 + run % 3);
            std::vector<TPoint3> anchors;
            for (int step = 0; step < 40; ++step) {
                // Below two anchors a step always adds. Otherwise 0 to 3 add, 4 and 5 nudge, 6 and
                // 7 draw a new place, and 8 and 9 remove; when the layout is full, 0 to 3 nudge
                // instead. The count therefore never returns to zero here, which the next test
                // covers.
                const int op = make.Between(0, 9);
                const int count = int(anchors.size());
                std::string what;
                if (count < 2 || (op < 4 && count < MaxRefPoints)) {
                    anchors.push_back(make.Anchor(region, anchors));
                    ASSERT_TRUE(e.Add(anchors.back()).Ok());
                    what = "add";
                } else if (op < 8) {
                    const int index = make.Between(0, count - 1);
                    anchors[std::size_t(index)] =
                        op < 6 ? make.Nudge(anchors[std::size_t(index)]) : make.Anchor(region, anchors);
                    ASSERT_TRUE(e.Move(index, anchors[std::size_t(index)]).Ok());
                    what = "move " + std::to_string(index);
                } else {
                    const int index = make.Between(0, count - 1);
                    // Erasing moves the later anchors down by one, and the evaluator has to number
                    // its own the same way, since later steps use these indices for both.
                    anchors.erase(anchors.begin() + index);
                    e.Remove(index);
                    what = "remove " + std::to_string(index);
                }
                ASSERT_TRUE(SameAsKernel(e, kernel.Compute(region, scale, anchors)))
                    << "isa " << int(isa) << ", run " << run << ", step " << step << " (" << what << "), "
                    << Describe(anchors, scale);
            }
        }
    }
}

// Many anchors, removed down to none and added back: the lists run out of
// known entries and points are computed afresh.
TEST(PlanEvaluatorTest, RemovingEveryAnchorAndAddingBack)
{
    TKernelGrid kernel;
    TLayoutMaker make(5);
    const TGridBox region = {1, 9, 0, 10, 2, 11};
    for (TVectorIsa isa : MachineIsas()) {
        TEvaluator e = TEvaluator::Create(region, 0.02, isa).Value();
        std::vector<TPoint3> anchors;
        for (int s = 0; s < 30; ++s)
            anchors.push_back(make.Anchor(region, anchors));
        // The whole list is set at once here, where the test before builds it up by single adds;
        // the result must be the same as the kernel's.
        ASSERT_TRUE(e.SetAnchors(anchors).Ok());
        ASSERT_TRUE(SameAsKernel(e, kernel.Compute(region, 0.02, anchors)));
        // The comparison also runs after the last removal, so the values of a layout without
        // anchors are checked before anchors are added again.
        while (!anchors.empty()) {
            const int index = make.Between(0, int(anchors.size()) - 1);
            anchors.erase(anchors.begin() + index);
            e.Remove(index);
            ASSERT_TRUE(SameAsKernel(e, kernel.Compute(region, 0.02, anchors))) << anchors.size() << " left";
        }
        for (int s = 0; s < 6; ++s) {
            anchors.push_back(make.Anchor(region, anchors));
            ASSERT_TRUE(e.Add(anchors.back()).Ok());
            ASSERT_TRUE(SameAsKernel(e, kernel.Compute(region, 0.02, anchors)));
        }
    }
}

// Coordinates the approximate pass cannot take are computed in long double
// throughout; an infinite error scale is no error.
TEST(PlanEvaluatorTest, ExtremeCoordinatesAndScales)
{
    TKernelGrid kernel;
    const TGridBox region = {0, 4, 0, 5, 0, 8};
    // The first two layouts go to the ends of the range: 1e120 cubed overflows a double, and
    // 1e-250 squared falls to zero. The third puts three anchors in one place, and the fourth sets
    // two a few thousandths from a grid point.
    const std::vector<std::vector<TPoint3>> layouts = {
        {{1e120, 2, 3}, {0, 0, 0}, {4, 5, 6}},
        {{1e-250, 3, 3}, {2, -1e-230, 7}, {4, 4, 0}},
        {{2, 2, 2}, {2, 2, 2}, {2, 2, 2}},
        {{0.004, 0, 0}, {0, 0.006, 0}, {3, 3, 3}},
    };
    const double infinity = std::numeric_limits<double>::infinity();
    for (TVectorIsa isa : MachineIsas()) {
        for (double scale : {0.02, infinity, -infinity}) {
            for (const std::vector<TPoint3>& anchors : layouts) {
                TEvaluator e = TEvaluator::Create(region, scale, isa).Value();
                std::vector<TPoint3> added;
                // Adding one at a time checks the layouts of one and two anchors on the way to
                // three.
                for (const TPoint3& p : anchors) {
                    ASSERT_TRUE(e.Add(p).Ok());
                    added.push_back(p);
                    ASSERT_TRUE(SameAsKernel(e, kernel.Compute(region, scale, added)))
                        << Describe(added, scale);
                }
                // Moving the first anchor takes 1e120 out of the first layout, so nothing of it
                // may linger. In the second layout the -1e-230 of another anchor stays behind.
                ASSERT_TRUE(e.Move(0, {1.5, 2.5, 3.5}).Ok());
                added[0] = {1.5, 2.5, 3.5};
                ASSERT_TRUE(SameAsKernel(e, kernel.Compute(region, scale, added))) << Describe(added, scale);
            }
        }
    }
}

TEST(PlanEvaluatorTest, RefusesWhatARunCannotCompute)
{
    const TGridBox region = {0, 2, 0, 2, 0, 2};
    // A finite scale can be too large, while 1e300 and the infinite scales are accepted by the
    // tests above.
    EXPECT_FALSE(TEvaluator::Create(region, 1e304).Ok());
    // This region is small, 20 by 3 by 3 points, but its first axis reaches index 109.
    EXPECT_FALSE(TEvaluator::Create({90, 109, 0, 2, 0, 2}, 0.02).Ok());
    TEvaluator e = TEvaluator::Create(region, 0.02).Value();
    EXPECT_FALSE(e.Add({std::numeric_limits<double>::infinity(), 0, 0}).Ok());
    EXPECT_FALSE(e.Add({std::nan(""), 0, 0}).Ok());
    // A refused anchor must leave no trace: the count is still zero, and the loop below relies on
    // that to reach the limit exactly.
    EXPECT_EQ(e.AnchorCount(), 0);
    // The three remainders give different places for up to 7 * 5 * 3 = 105 anchors; number 8, for
    // example, is at 1, 3, 2. The anchor refused afterwards has ordinary coordinates, so it is the
    // count that stops it.
    for (int s = 0; s < MaxRefPoints; ++s)
        ASSERT_TRUE(e.Add({double(s % 7), double(s % 5), double(s % 3)}).Ok());
    EXPECT_FALSE(e.Add({1, 1, 1}).Ok());
}

// The what-ifs equal the layouts they stand for, on the fast kernel too.
TEST(PlanEvaluatorTest, WhatIfsEqualTheLayoutsTheyStandFor)
{
    TKernelGrid kernel;
    for (TVectorIsa isa : MachineIsas()) {
        TLayoutMaker make(99 + unsigned(isa));
        for (int run = 0; run < 10; ++run) {
            const TGridBox region = make.Region();
            std::vector<TPoint3> anchors;
            const int count = make.Between(0, 9);
            for (int s = 0; s < count; ++s)
                anchors.push_back(make.Anchor(region, anchors));
            TEvaluator e = TEvaluator::Create(region, 0.02, isa).Value();
            ASSERT_TRUE(e.SetAnchors(anchors).Ok());
            // Moves leave lists with unknown second entries behind.
            for (int m = 0; m < count / 2; ++m) {
                const int index = make.Between(0, count - 1);
                anchors[std::size_t(index)] = make.Nudge(anchors[std::size_t(index)]);
                ASSERT_TRUE(e.Move(index, anchors[std::size_t(index)]).Ok());
            }
            for (int row = 0; row < MapRowCount; ++row) {
                std::vector<double> base;
                e.RowValues(row, base);
                // The unchanged layout is compared with the fast kernel, the what-ifs below with
                // the literal one.
                ASSERT_TRUE(SameValues(base, KernelRow(kernel.Compute(region, 0.02, anchors, false), region, row)));
                for (int trial = 0; trial < 3; ++trial) {
                    std::vector<TPoint3> more = anchors;
                    more.push_back(make.Anchor(region, anchors));
                    // The call starts from the row's present values and turns them into those of
                    // the larger layout, so each trial needs a fresh copy of the base.
                    std::vector<double> out = base;
                    e.RowValuesWithAdded(more.back(), row, out);
                    ASSERT_TRUE(SameValues(out, KernelRow(kernel.Compute(region, 0.02, more), region, row)))
                        << "added, row " << row << ", " << Describe(more, 0.02);
                }
                for (int index = 0; index < count; ++index) {
                    std::vector<TPoint3> fewer = anchors;
                    fewer.erase(fewer.begin() + index);
                    std::vector<double> out = base;
                    // A what-if must leave the evaluator as it was: the same one answers for every
                    // index, trial and row, and base is not read again in between.
                    e.RowValuesWithout(index, row, out);
                    ASSERT_TRUE(SameValues(out, KernelRow(kernel.Compute(region, 0.02, fewer), region, row)))
                        << "without " << index << ", row " << row << ", " << Describe(anchors, 0.02);
                }
            }
        }
    }
}


// How many values below a bound the what-if with an added anchor may give,
// from the approximation alone: never fewer than the exact what-if gives,
// with bounds on the values themselves and a rounding off them, and exactly
// as many where neither the bound nor the anchor is in a close call (a
// bound well between two values, an anchor not within 0.01 of a grid
// point). Error scales it does not take are said so.
TEST(PlanEvaluatorTest, MostBelowWithAddedNeverCountsTooFew)
{
    // Strictly below, so a value equal to the bound is not counted. The bounds one rounding apart
    // depend on this.
    auto count = [](const std::vector<double>& values, double bound) {
        return std::size_t(std::count_if(values.begin(), values.end(), [&](double v) { return v < bound; }));
    };
    for (TVectorIsa isa : MachineIsas()) {
        TLayoutMaker make(41 + unsigned(isa));
        for (int run = 0; run < 16; ++run) {
            const TGridBox region = make.Region();
            const double scale = Scales[std::size_t(run) % Scales.size()];
            std::vector<TPoint3> anchors;
            const int anchorCount = make.Between(0, 7);
            for (int s = 0; s < anchorCount; ++s)
                anchors.push_back(make.Anchor(region, anchors));
            TEvaluator e = TEvaluator::Create(region, scale, isa).Value();
            ASSERT_TRUE(e.SetAnchors(anchors).Ok());
            // The model vector is not updated by this move, so the code below asks the evaluator
            // for its anchors.
            if (anchorCount > 0) {
                ASSERT_TRUE(e.Move(0, make.Nudge(anchors[0])).Ok());  // unknown second entries
            }
            // From the list of scales this leaves out 0, -0.3 and 1e300; there the call must
            // return nothing, whatever the bound.
            const bool offered = scale > 0 && scale < 1e100;
            for (int row = 0; row < MapRowCount; ++row) {
                std::vector<double> base;
                e.RowValues(row, base);
                // The peaks depend on the row and the present layout, not on the added anchor, so
                // one set serves all three trials.
                const TEvaluator::TRowPeaks peaks = e.RowPeaks(row);
                for (int trial = 0; trial < 3; ++trial) {
                    const TPoint3 added = make.Anchor(region, e.Anchors());
                    std::vector<double> exact = base;
                    e.RowValuesWithAdded(added, row, exact);
                    // Some 40 of the distinct values, each with its neighbours.
                    std::vector<double> values = exact, bounds, clear;
                    std::sort(values.begin(), values.end());
                    values.erase(std::unique(values.begin(), values.end()), values.end());
                    // With 1000 distinct values the stride is 25 and 40 are taken; with fewer than
                    // 80 it is 1 and all are taken.
                    const std::size_t stride = std::max<std::size_t>(1, values.size() / 40);
                    for (std::size_t n = 0; n < values.size(); n += stride) {
                        bounds.push_back(values[n]);
                        // For a value v, the bound v leaves it out and the next double above takes
                        // it in, so an approximation off by one rounding could miscount here.
                        bounds.push_back(std::nextafter(values[n], -Infinity));
                        bounds.push_back(std::nextafter(values[n], Infinity));
                        // The midpoint is far from both values compared with any rounding: 2.0 and
                        // 2.5 give 2.25. A gap up to an infinite value is passed over, as infinity
                        // is not greater than infinity.
                        if (n + 1 < values.size() && values[n + 1] - values[n] > 1e-9 * std::fabs(values[n + 1]))
                            clear.push_back((values[n] + values[n + 1]) / 2);
                    }
                    // This stays true only if all three coordinates are within 0.02 of a whole
                    // number: 2.01, 3, 4.5 is not near, because of its last one.
                    bool nearGridPoint = true;
                    for (int c = 0; c < 3; ++c)
                        nearGridPoint &= std::fabs(added[c] - std::round(added[c])) < 0.02;
                    SCOPED_TRACE("row " + std::to_string(row) + ", added (" + std::to_string(added[0]) + ", " +
                                 std::to_string(added[1]) + ", " + std::to_string(added[2]) + "), " +
                                 Describe(e.Anchors(), scale));
                    for (double bound : bounds) {
                        // The last argument is how many of the present values lie below the same
                        // bound, so it is counted anew from base for each bound.
                        const std::optional<std::size_t> most =
                            e.MostBelowWithAdded(added, peaks, bound, count(base, bound));
                        ASSERT_EQ(most.has_value(), offered);
                        if (most) {
                            // Too many is allowed here, too few is not: the answer is an upper
                            // limit on the exact count.
                            ASSERT_GE(*most, count(exact, bound)) << "bound " << bound;
                        }
                    }
                    for (double bound : clear) {
                        const std::optional<std::size_t> most =
                            e.MostBelowWithAdded(added, peaks, bound, count(base, bound));
                        if (most && !nearGridPoint) {
                            // Away from close calls the limit must be exact, which an answer that
                            // simply counted every point would fail.
                            ASSERT_EQ(*most, count(exact, bound)) << "bound " << bound;
                        }
                    }
                }
            }
        }
    }
}

}  // namespace
