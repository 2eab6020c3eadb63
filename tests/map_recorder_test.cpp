// The record of what the map picture shows: drawing through it changes no
// pixel, and every tile pixel's note holds the values it was drawn from.
#include "output/map_picture.h"

#include "support/recording_surface.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

namespace {

// Fills the whole grid, not just gridSize cells per side, from a fixed seed so that failures
// repeat. Values up to 0.6 double past 1, so pixels fall both along the ramp and at its blue end.
std::unique_ptr<TWorkState> RandomState(int gridSize, unsigned seed)
{
    auto state = std::make_unique<TWorkState>();
    state->GridSize = gridSize;
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> value(0.0, 0.6);
    for (auto& axis : state->ErrorGrid)
        for (auto& plane : axis)
            for (auto& line : plane)
                for (double& cell : line)
                    cell = value(random);
    return state;
}

// Compares the full call sequences, so an extra, lost or reordered call fails the test even where
// the finished pictures would look alike.
TEST(MapRecorderTest, DrawingThroughItChangesNothing)
{
    auto state = RandomState(12, 1);
    TRecordingSurface direct(true), recorded(true);
    DrawMaps(*state, direct);
    TMapRecorder recorder(recorded, *state);
    recorder.BeginDrawing();
    DrawMaps(*state, recorder);
    EXPECT_EQ(recorded.Calls, direct.Calls);
}

TEST(MapRecorderTest, NotesTheValuesEachPixelWasDrawnFrom)
{
    auto state = RandomState(30, 2);
    TRecordingSurface surface;
    TMapRecorder recorder(surface, *state);
    // Before any drawing there is nothing to look up, and At answers with an empty optional even
    // for a pixel inside a tile.
    EXPECT_FALSE(recorder.Drawn());
    EXPECT_FALSE(recorder.At(0, 0));
    recorder.BeginDrawing();
    DrawMaps(*state, recorder);
    const auto& grid = state->ErrorGrid;
    struct TCase {
        int X, Y;
        // Pixel (489, 269) is 4 * 120 + 9 across and 2 * 120 + 29 down: row 2, column 4, i = 9, j
        // = 29, and slice K = 16.
        int Row, Column, I, J;
    } const cases[] = {
        {0, 0, 0, 0, 0, 0},       {29, 0, 0, 0, 29, 0},       {123, 5, 0, 1, 3, 5},
        {1100, 129, 1, 9, 20, 9}, {489, 269, 2, 4, 9, 29},    {365, 360, 3, 3, 5, 0},
        {1109, 389, 3, 9, 29, 29},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "pixel " << c.X << ", " << c.Y);
        std::optional<TDrawnPixel> pixel = recorder.At(c.X, c.Y);
        ASSERT_TRUE(pixel);
        EXPECT_EQ(pixel->Row, c.Row);
        EXPECT_EQ(pixel->Column, c.Column);
        EXPECT_EQ(pixel->I, c.I);
        EXPECT_EQ(pixel->J, c.J);
        EXPECT_EQ(pixel->K, 4 * c.Column);
        EXPECT_EQ(pixel->Value, MapValue(*state, c.Row, c.I, c.J, 4 * c.Column));
        // Ties the note to the picture itself: colouring the noted value must give the very pixel
        // on the surface.
        EXPECT_EQ(MapColor(pixel->Value), surface.At(c.X, c.Y));
        if (c.Row == 3) {
            EXPECT_EQ(pixel->X, grid[AxisX][c.I][c.J][4 * c.Column]);
            EXPECT_EQ(pixel->Y, grid[AxisY][c.I][c.J][4 * c.Column]);
        }
        EXPECT_EQ(pixel->Run, 1);
        EXPECT_EQ(pixel->GridSize, 30);
    }
    // Gaps beside and below a tile, the label strip, outside the picture.
    for (auto [x, y] : {std::pair{30, 0}, {0, 30}, {119, 119}, {45, 505}, {0, 480}, {-1, 0}, {1200, 0}})
        EXPECT_FALSE(recorder.At(x, y)) << x << ", " << y;
    EXPECT_TRUE(recorder.Drawn());
}

// A smaller later drawing takes over its corner of each tile only; the rest
// stays noted as the earlier drawing's, whatever the state holds now.
TEST(MapRecorderTest, EarlierDrawingsStayNotedOutsideALaterCorner)
{
    auto state = RandomState(20, 3);
    TRecordingSurface surface;
    TMapRecorder recorder(surface, *state);
    recorder.BeginDrawing();
    DrawMaps(*state, recorder);
    // Taken before the grid is overwritten below, because the old note must still give this value.
    // Slice 8 is column 2, starting at x = 240, and the Y row starts at y = 120.
    const double firstAt15 = state->ErrorGrid[AxisY][15][2][8];

    auto next = RandomState(10, 4);
    state->GridSize = next->GridSize;
    // The recorder was built on this state object, so the new values are copied into it instead of
    // replacing it. The four-dimensional grid is copied as one flat run of doubles.
    std::copy(&next->ErrorGrid[0][0][0][0], &next->ErrorGrid[0][0][0][0] + 3 * 100 * 100 * 100,
              &state->ErrorGrid[0][0][0][0]);
    recorder.BeginDrawing();
    DrawMaps(*state, recorder);
    EXPECT_EQ(recorder.LatestDrawing(), 2);
    EXPECT_EQ(recorder.LatestGridSize(), 10);

    // i = 5 and j = 2 lie in the later 10 x 10 corner, while i = 15 below lies only in the earlier
    // 20 x 20 tile.
    std::optional<TDrawnPixel> inside = recorder.At(240 + 5, 120 + 2);
    ASSERT_TRUE(inside);
    EXPECT_EQ(inside->Run, 2);
    EXPECT_EQ(inside->GridSize, 10);
    // The note also keeps the largest size drawn earlier, 20 here; the first drawing had none
    // before it and notes 0.
    EXPECT_EQ(inside->LargestGridBefore, 20);
    std::optional<TDrawnPixel> outside = recorder.At(240 + 15, 120 + 2);
    ASSERT_TRUE(outside);
    EXPECT_EQ(outside->Run, 1);
    EXPECT_EQ(outside->GridSize, 20);
    EXPECT_EQ(outside->LargestGridBefore, 0);
    EXPECT_EQ(outside->Value, firstAt15);

    // A run that changes the state but fails before drawing changes no note.
    state->ErrorGrid[AxisY][5][2][8] = 42;
    state->GridSize = 3;
    // No DrawMaps follows, which stands for the failed run. The note must still match next, whose
    // copy of the cell was not changed to 42, and the drawing count stays at 2.
    recorder.BeginDrawing();
    EXPECT_EQ(recorder.At(240 + 5, 120 + 2)->Value, next->ErrorGrid[AxisY][5][2][8]);
    EXPECT_EQ(recorder.LatestDrawing(), 2);
}

}  // namespace
