/*
 * Pins down how DrawMaps turns an ErrorGrid into coloured pixels, from the colour of a single
 * number up to the order of calls on the surface. The drawing tests build a TWorkState, set
 * GridSize and chosen cells, draw into a TRecordingSurface and read pixels, texts or calls back.
 * Expected colours mostly go through Ramp, so a case names a blue step from 0 to 255 instead of a
 * whole colour. A picture is normally fresh for each drawing; where two drawings share one, what
 * survives from the first is the point of the test.
 */
#include "output/map_picture.h"

#include "core/run_error.h"
#include "support/recording_surface.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>

namespace {

constexpr TRgb Red{255, 0, 0};
constexpr TRgb Blue{0, 0, 255};
constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The step must lie in 0 to 255, because both channels narrow to a byte and would wrap outside it.
// Ramp(64) is {191, 0, 64}.
TRgb Ramp(int blue)
{
    return TRgb{static_cast<std::uint8_t>(255 - blue), 0, static_cast<std::uint8_t>(blue)};
}

// The state lives on the heap because its grid of 3 * 100 * 100 * 100 doubles takes 24 MB. Tests
// rely on cells they never set reading as zero, which draws red.
std::unique_ptr<TWorkState> EmptyState(int gridSize)
{
    auto state = std::make_unique<TWorkState>();
    state->GridSize = gridSize;
    return state;
}

// Fills the whole array of the axis whatever GridSize says, so a test can change GridSize
// afterwards and still know what each cell holds.
void FillAxis(TWorkState& state, int axis, double value)
{
    for (auto& plane : state.ErrorGrid[axis])
        for (auto& line : plane)
            for (double& cell : line)
                cell = value;
}

// X is the colour argument in the ErrorColor test but the stored cell value in the pixel test,
// where the colour comes from its double.
struct TColorCase {
    double X;
    int Blue;
};

TEST(ErrorColorTest, RampFromRedToBlue)
{
    // NaN counts as the red end, like zero and below. 0.25 gives 63.75 and so step 64; 0.5 gives
    // exactly 127.5, a tie that goes to the even 128, while the double just below 0.5 must stay at
    // 127.
    const TColorCase cases[] = {
        {-Inf, 0}, {-1, 0}, {-0.0, 0}, {0, 0}, {NaN, 0}, {DBL_TRUE_MIN, 0},
        {1 / 255.0, 1}, {0.25, 64}, {0.5, 128}, {std::nextafter(0.5, 0.0), 127},
        {1, 255}, {std::nextafter(1.0, 2.0), 255}, {199.9998, 255}, {Inf, 255},
        // Products a hair off n + 0.5: a double product would round onto the
        // half and then to the even neighbour, giving the wrong step.
        {0x1.8181818181818p-8, 1}, {0x1.0909090909091p-4, 17},
        {0x1.070707070707p-2, 65}, {0x1.0b0b0b0b0b0b1p-2, 67},
    };
    for (const TColorCase& c : cases)
        EXPECT_EQ(ErrorColor(c.X), Ramp(c.Blue)) << "x = " << std::hexfloat << c.X;
}

// The ramp's own rounding against the library's ties-to-even rounding of the
// exact extended product, around every step boundary and at random.
TEST(ErrorColorTest, StepsMatchRoundingOfTheExactProduct)
{
    // The product is exact with a 64-bit significand: 8 bits of 255 times 53 bits of x need at
    // most 61. The only rounding is then the one in nearbyint, which breaks ties to even in the
    // default rounding mode.
    auto expected = [](double x) { return Ramp(int(std::nearbyint(255.0L * x))); };
    for (int n = 0; n < 255; ++n) {
        // The quotient is itself rounded, so it may land on either side of the true boundary.
        // Testing it and three neighbours in each direction covers both steps that meet there.
        double boundary = (n + 0.5) / 255;
        double below = boundary, above = boundary;
        for (int step = 0; step < 4; ++step) {
            EXPECT_EQ(ErrorColor(below), expected(below)) << std::hexfloat << below;
            EXPECT_EQ(ErrorColor(above), expected(above)) << std::hexfloat << above;
            below = std::nextafter(below, 0.0);
            above = std::nextafter(above, 1.0);
        }
    }
    std::uint64_t bits = 0x9E3779B97F4A7C15u;
    for (int n = 0; n < 100000; ++n) {
        // Unsigned arithmetic wraps modulo 2^64, so the sequence is well defined and the same in
        // every run; a failing x can be reproduced.
        bits = bits * 6364136223846793005u + 1442695040888963407u;
        // The top 53 bits scaled by 2^-53 convert without rounding and give values from 0 up to 1
        // - 2^-53.
        double x = double(bits >> 11) * 0x1p-53;
        ASSERT_EQ(ErrorColor(x), expected(x)) << std::hexfloat << x;
    }
}

// A tile pixel shows ErrorColor of twice the stored value.
TEST(DrawMapsTest, PixelShowsTwiceTheValue)
{
    // 0.125 doubles to 0.25, which is step 64. DBL_MAX / 2 doubles to DBL_MAX, still finite, so it
    // draws blue without an overflow, and infinities pass through to the ends of the ramp.
    const TColorCase cases[] = {
        {-0.02, 0}, {0, 0}, {0.125, 64}, {0.25, 128}, {0.5, 255}, {99.9999, 255},
        {-Inf, 0}, {Inf, 255}, {DBL_MAX / 2, 255},
    };
    auto state = EmptyState(1);
    for (const TColorCase& c : cases) {
        state->ErrorGrid[AxisX][0][0][0] = c.X;
        TRecordingSurface picture;
        DrawMaps(*state, picture);
        EXPECT_EQ(picture.At(0, 0), Ramp(c.Blue)) << "value " << c.X;
    }
}

struct TOverflowCase {
    int Axis, I, J, K;
    double Value;
    bool Throws;
};

TEST(DrawMapsTest, OverflowOnlyForDrawnFiniteValues)
{
    // Doubling DBL_MAX / 2 just reaches DBL_MAX; the next double up is the smallest value whose
    // double leaves the range.
    const double justTooLarge = std::nextafter(DBL_MAX / 2, Inf);
    const TOverflowCase cases[] = {
        {AxisX, 0, 0, 0, justTooLarge, true},
        {AxisY, 1, 1, 36, -1e308, true},
        {AxisZ, 0, 1, 4, DBL_MAX, true},
        {AxisZ, 0, 0, 0, DBL_MAX / 2, false},
        {AxisX, 0, 0, 0, -Inf, false},
        {AxisX, 0, 0, 1, DBL_MAX, false},  // slice 1 is not drawn
        {AxisY, 2, 0, 0, DBL_MAX, false},  // outside the 2 x 2 tile
    };
    for (const TOverflowCase& c : cases) {
        // A new state for each case, since a large value left by the case before would make a case
        // that must not throw fail.
        auto state = EmptyState(2);
        state->ErrorGrid[c.Axis][c.I][c.J][c.K] = c.Value;
        TRecordingSurface picture;
        // The check for a picture nobody keeps must fail exactly where the
        // drawing does.
        const std::function<void()> ways[] = {[&] { DrawMaps(*state, picture); },
                                              [&] { CheckMapValues(*state); }};
        for (const auto& draw : ways) {
            if (c.Throws) {
                try {
                    draw();
                    ADD_FAILURE() << "no error for " << c.Value;
                } catch (const TArithmeticError& error) {
                    EXPECT_STREQ(error.what(), "Floating point overflow");
                }
            } else {
                EXPECT_NO_THROW(draw()) << c.Value;
            }
        }
    }
}

// Blue is the step of the doubled winner: 0.3 gives 0.6 * 255 = 153.
struct TRowCase {
    double X, Y, Z;
    int Blue;  // of row 3
};

TEST(DrawMapsTest, FourthRowShowsLargerOfXAndY)
{
    // With NaN in Y the comparison X >= Y fails too, so the NaN itself is taken and draws as step
    // 0, even though X holds a number.
    const TRowCase cases[] = {
        {0.2, 0.3, 0, 153},   {0.3, 0.2, 0, 153}, {0.1, 0.2, 0, 102}, {0.2, 0.1, 0, 102},
        {0.25, 0.25, 0, 128},
        {0, 0, 0.5, 0},       // Z takes no part
        {NaN, 0.3, 0, 153},   // X only stays when X >= Y holds
        {0.3, NaN, 0, 0},
    };
    auto state = EmptyState(1);
    for (const TRowCase& c : cases) {
        state->ErrorGrid[AxisX][0][0][0] = c.X;
        state->ErrorGrid[AxisY][0][0][0] = c.Y;
        state->ErrorGrid[AxisZ][0][0][0] = c.Z;
        TRecordingSurface picture;
        DrawMaps(*state, picture);
        EXPECT_EQ(picture.At(0, 3 * MapCellSize), Ramp(c.Blue))
            << "X " << c.X << ", Y " << c.Y << ", Z " << c.Z;
    }
}

// The two zeros compare equal and draw the same colour, so only the sign bit tells which one was
// taken. Both arrangements are tried so that a rule preferring one sign cannot pass.
TEST(DrawMapsTest, EqualValuesKeepX)
{
    auto state = EmptyState(1);
    state->ErrorGrid[AxisX][0][0][0] = -0.0;
    state->ErrorGrid[AxisY][0][0][0] = 0.0;
    EXPECT_TRUE(std::signbit(MapValue(*state, 3, 0, 0, 0)));
    state->ErrorGrid[AxisX][0][0][0] = 0.0;
    state->ErrorGrid[AxisY][0][0][0] = -0.0;
    EXPECT_FALSE(std::signbit(MapValue(*state, 3, 0, 0, 0)));
}

// Column m has its label at x = 40 + 120 * m, naming slice 4 * m, padded with a blank to two
// characters.
std::vector<TSurfaceCall> ExpectedLabels()
{
    return {{'T', 40, 500, " 0"},   {'T', 160, 500, " 4"},  {'T', 280, 500, " 8"},
            {'T', 400, 500, "12"},  {'T', 520, 500, "16"},  {'T', 640, 500, "20"},
            {'T', 760, 500, "24"},  {'T', 880, 500, "28"},  {'T', 1000, 500, "32"},
            {'T', 1120, 500, "36"}};
}

// Every pixel of the picture: inside a tile the row's colour, elsewhere the
// untouched white.
struct TPlacementCase {
    int GridSize;
    int Tile;  // drawn extent of each tile
};

TEST(DrawMapsTest, TilesFillTopLeftOfEachCell)
{
    // A size above 100 is cut to the full tile of 100, and zero or a negative size draws no tile,
    // yet the ten labels are expected every time.
    const TPlacementCase cases[] = {{100, 100}, {20, 20}, {1, 1}, {0, 0}, {-5, 0}, {250, 100}};
    // Stored 0.5, 0 and 0.25 double to 1, 0 and 0.5, giving blue, red and step 128; the last row
    // takes the larger of X and Y, 0.5, and so is blue again.
    const TRgb rowColor[4] = {Blue, Red, Ramp(128), Blue};
    auto state = EmptyState(0);
    FillAxis(*state, AxisX, 0.5);
    FillAxis(*state, AxisY, 0);
    FillAxis(*state, AxisZ, 0.25);
    for (const TPlacementCase& c : cases) {
        SCOPED_TRACE("GridSize " + std::to_string(c.GridSize));
        state->GridSize = c.GridSize;
        TRecordingSurface picture;
        DrawMaps(*state, picture);
        EXPECT_EQ(picture.OutsideCalls, 0);
        EXPECT_EQ(picture.Texts, ExpectedLabels());
        int wrong = 0;
        for (int y = 0; y < PictureHeight; ++y) {
            for (int x = 0; x < PictureWidth; ++x) {
                int r = y / MapCellSize;
                // Testing r < 4 keeps the label strip out of the tiles and also guards the read of
                // rowColor[r] below.
                bool inTile = r < 4 && x % MapCellSize < c.Tile && y % MapCellSize < c.Tile;
                TRgb expected = inTile ? rowColor[r] : White;
                // The counter is raised before its comparison, so every wrong pixel counts but
                // only the first three are reported; otherwise a misplaced tile would flood the
                // output.
                if (!(picture.At(x, y) == expected) && ++wrong <= 3)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

// Columns past the run's GridSize show what an earlier run left in the grid,
// or zero (red) where no run wrote.
TEST(DrawMapsTest, ColumnsBeyondGridSizeShowOlderCells)
{
    auto state = EmptyState(20);
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 20; ++j) {
            for (int k = 0; k < 20; ++k)
                state->ErrorGrid[AxisX][i][j][k] = 0.5;
            for (int k = 20; k < 28; ++k)
                state->ErrorGrid[AxisX][i][j][k] = 0.25;
        }
    TRecordingSurface picture;
    DrawMaps(*state, picture);
    // Column m shows slice 4 * m: columns 0 to 4 read slices 0 to 16 holding 0.5, columns 5 and 6
    // read slices 20 and 24 holding 0.25, and from slice 28 on the cells are still zero.
    const TRgb expected[MapColumns] = {Blue, Blue, Blue, Blue, Blue, Ramp(128), Ramp(128), Red, Red, Red};
    for (int m = 0; m < MapColumns; ++m) {
        EXPECT_EQ(picture.At(120 * m, 0), expected[m]) << "column " << m;
        EXPECT_EQ(picture.At(120 * m + 19, 19), expected[m]) << "column " << m;
        EXPECT_EQ(picture.At(120 * m + 20, 19), White) << "column " << m;
    }
}

TEST(DrawMapsTest, ColumnShowsEveryFourthSliceWithIRightAndJDown)
{
    // X at (i, j, k) is (3k + 40i + j) / 510, so its pixel's blue step is
    // 3k + 40i + j; Y stays 0, so row 3 repeats row 0.
    auto state = EmptyState(3);
    for (int i = 0; i < MaxGridSize; ++i)
        for (int j = 0; j < MaxGridSize; ++j)
            for (int k = 0; k < MaxGridSize; ++k)
                state->ErrorGrid[AxisX][i][j][k] = (3 * k + 40 * i + j) / 510.0;
    struct TCase {
        int X, Y;
        TRgb Expected;
    };
    // The drawn cells all have different steps, at most 108 + 80 + 2 = 190, so swapped indices or
    // a wrong slice cannot go unnoticed. Pixel (602, 2) is column 5, thus k = 20, with i = 2 and j
    // = 2: 60 + 80 + 2.
    const TCase cases[] = {
        {0, 0, Ramp(0)},    {2, 0, Ramp(80)},          {0, 2, Ramp(2)},
        {121, 1, Ramp(53)}, {602, 2, Ramp(60 + 80 + 2)}, {1080, 0, Ramp(108)},
        {1081, 361, Ramp(108 + 40 + 1)},                // row 3
        {1082, 122, Red},                               // row 1: Y is 0
        {3, 0, White},      {0, 3, White},
    };
    TRecordingSurface picture;
    DrawMaps(*state, picture);
    for (const TCase& c : cases)
        EXPECT_EQ(picture.At(c.X, c.Y), c.Expected) << "pixel (" << c.X << ", " << c.Y << ")";
}

TEST(DrawMapsTest, DrawsRowsThenColumnsThenIThenJ)
{
    auto state = EmptyState(2);
    TRecordingSurface picture(true);
    DrawMaps(*state, picture);
    // Within a tile j runs fastest, then i, and a column's label follows its last pixel before the
    // next column begins.
    const std::vector<TSurfaceCall> start = {
        {'P', 0, 0, {}},   {'P', 0, 1, {}},   {'P', 1, 0, {}},  {'P', 1, 1, {}},
        {'T', 40, 500, " 0"},
        {'P', 120, 0, {}}, {'P', 120, 1, {}}, {'P', 121, 0, {}}, {'P', 121, 1, {}},
        {'T', 160, 500, " 4"},
    };
    // Four rows of ten columns with 2 x 2 pixels each, plus ten labels, make 170 calls.
    ASSERT_EQ(picture.Calls.size(), 4u * 10 * 4 + 10);
    EXPECT_EQ(std::vector<TSurfaceCall>(picture.Calls.begin(), picture.Calls.begin() + 10), start);
    // Row 0 ends with the last label; rows 1 to 3 follow in order, no text.
    EXPECT_EQ(picture.Calls[49], (TSurfaceCall{'T', 1120, 500, "36"}));
    // Each column of row 0 takes five calls, so its last label is call 49 and row 1 starts at call
    // 50. The pairs compare row first and then column, so the position may repeat but never go
    // back.
    for (size_t n = 51; n < picture.Calls.size(); ++n) {
        const TSurfaceCall& a = picture.Calls[n - 1];
        const TSurfaceCall& b = picture.Calls[n];
        ASSERT_EQ(b.Kind, 'P');
        ASSERT_LE(std::pair(a.Y / 120, a.X / 120), std::pair(b.Y / 120, b.X / 120)) << n;
    }
}

TEST(DrawMapsTest, SmallerRunDrawsOverCornerOnly)
{
    auto state = EmptyState(100);
    FillAxis(*state, AxisX, 0.5);
    FillAxis(*state, AxisY, 0.5);
    FillAxis(*state, AxisZ, 0.5);
    TRecordingSurface picture;
    DrawMaps(*state, picture);
    // The same surface is drawn on again without being cleared. The whole grid now holds zero, so
    // blue past the 40 x 40 corner can only come from the first drawing.
    state->GridSize = 40;
    FillAxis(*state, AxisX, 0);
    FillAxis(*state, AxisY, 0);
    FillAxis(*state, AxisZ, 0);
    DrawMaps(*state, picture);
    for (int r = 0; r < 4; ++r) {
        for (int m = 0; m < MapColumns; ++m) {
            int x = MapCellSize * m, y = MapCellSize * r;
            // Pixels 39 and 40 straddle the edge of the smaller tile in both directions; 99 and
            // 100 straddle that of the larger one.
            EXPECT_EQ(picture.At(x + 39, y + 39), Red);
            EXPECT_EQ(picture.At(x + 40, y + 39), Blue);
            EXPECT_EQ(picture.At(x + 39, y + 40), Blue);
            EXPECT_EQ(picture.At(x + 99, y + 99), Blue);
            EXPECT_EQ(picture.At(x + 100, y + 99), White);
        }
    }
}

}  // namespace
