// The figures of every row at once against the figures of each row's
// values sorted out one by one, bit for bit: regions that end inside a
// tile, layouts that leave points capped, error scales that make values
// zero or negative, and any number of threads.
#include "plan/row_figures.h"

#include "output/map_rows.h"

#include <gtest/gtest.h>

#include <bit>
#include <random>

namespace {

bool SameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

::testing::AssertionResult SameFigures(const TFigures& got, const TFigures& wanted)
{
    const TValueStatistics& a = got.Values;
    const TValueStatistics& b = wanted.Values;
    if (got.Row == wanted.Row && a.Points == b.Points && SameBits(a.Min, b.Min) && SameBits(a.Median, b.Median) &&
        SameBits(a.P95, b.P95) && SameBits(a.Max, b.Max) && a.AtOrBelow == b.AtOrBelow &&
        SameBits(got.Threshold, wanted.Threshold))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "row " << got.Row << ": points " << a.Points << "/" << b.Points
                                         << ", min " << a.Min << "/" << b.Min << ", median " << a.Median << "/"
                                         << b.Median << ", p95 " << a.P95 << "/" << b.P95 << ", max " << a.Max
                                         << "/" << b.Max << ", at or below " << a.AtOrBelow << "/" << b.AtOrBelow;
}

TEST(PlanRowFiguresTest, EqualEachRowSortedOut)
{
    const struct {
        TGridBox Region;
        double Scale;
        int Anchors;
        double Threshold;
    } cases[] = {
        {{0, 0, 0, 0, 0, 0}, 0.02, 3, 0.1},          // one point
        {{0, 20, 3, 15, 1, 19}, 0.02, 6, 0.1},       // partial tiles on every axis
        {{2, 9, 0, 30, 0, 7}, 0.02, 0, 0.1},         // no anchors: every value capped
        {{0, 11, 0, 11, 0, 11}, 0.02, 1, 99.9999},   // one anchor: capped, threshold at the cap
        {{0, 15, 0, 15, 0, 15}, 0.0, 5, 0.0},        // every value zero
        {{0, 12, 0, 9, 0, 17}, -0.3, 7, -0.2},       // negative values
        {{0, 39, 0, 25, 0, 9}, 1.0, 20, 0.7},        // many tiles, values spread wide
        {{0, 63, 0, 7, 0, 31}, 0.02, 2, 0.05},       // two anchors: coinciding directions in lines
    };
    std::mt19937 rng(7);
    std::vector<double> values;
    for (const auto& c : cases) {
        TEvaluator evaluator = TEvaluator::Create(c.Region, c.Scale).Value();
        std::vector<TPoint3> anchors;
        std::uniform_real_distribution<double> coordinate(-2, 40);
        for (int a = 0; a < c.Anchors; ++a)
            anchors.push_back({std::round(coordinate(rng)), coordinate(rng), coordinate(rng)});
        ASSERT_TRUE(evaluator.SetAnchors(anchors).Ok());
        for (int threads : {1, 2, 3, 0}) {
            SCOPED_TRACE("region " + GridBoxText(c.Region) + ", scale " + std::to_string(c.Scale) + ", " +
                         std::to_string(threads) + " threads");
            TRowFiguresCounter counter(threads);
            // Twice, since the counters are kept between calls.
            for (int again = 0; again < 2; ++again) {
                const TRowFigures all = counter.Of(evaluator, c.Threshold);
                for (int row = 0; row < MapRowCount; ++row) {
                    evaluator.RowValues(row, values);
                    EXPECT_TRUE(SameFigures(all[std::size_t(row)], FiguresOf(row, values, c.Threshold)));
                }
            }
        }
    }
}

// A drag changes the values everywhere a little: the buckets sought move
// from one call to the next.
TEST(PlanRowFiguresTest, FollowADraggedAnchor)
{
    TEvaluator evaluator = TEvaluator::Create({0, 30, 0, 20, 0, 12}, 0.02).Value();
    ASSERT_TRUE(evaluator.SetAnchors(std::vector<TPoint3>{{0, 0, 12}, {30, 0, 12}, {30, 20, 12}, {0, 20, 12},
                                                          {15, 10, 12}})
                    .Ok());
    TRowFiguresCounter counter(2);
    std::vector<double> values;
    for (double x = 0; x <= 30; x += 1.7) {
        ASSERT_TRUE(evaluator.Move(4, {x, 10 + x / 5, 12}).Ok());
        const TRowFigures all = counter.Of(evaluator, 0.1);
        for (int row = 0; row < MapRowCount; ++row) {
            evaluator.RowValues(row, values);
            EXPECT_TRUE(SameFigures(all[std::size_t(row)], FiguresOf(row, values, 0.1))) << "x " << x;
        }
    }
}

}  // namespace
