/*
 * Checks how map rows are named and how a row's value is formed from the X, Y and Z values of one
 * grid cell. Row numbers lead to words and back, MapRowValue combines three given numbers, and
 * MapValue must agree with that rule when it reads them from a TWorkState.
 */
#include "output/map_rows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace {

TEST(MapRowsTest, EveryRowIsNamedByItsWordInAnyCase)
{
    const char* const words[] = {"X", "Y", "Z", "XY", "XYZ"};
    for (int row = 0; row < MapRowCount; ++row) {
        EXPECT_STREQ(MapRowInfo(row).Word, words[row]);
        EXPECT_EQ(MapRowOfWord(words[row]), row);
        std::string lower = words[row];
        for (char& c : lower)
            c = char(std::tolower(c));
        EXPECT_EQ(MapRowOfWord(lower), row);
    }
    // Only a whole word matches: a longer one, a trailing blank or the empty string gives no row.
    for (const char* bad : {"", "W", "XZ", "XYZZ", "X "})
        EXPECT_EQ(MapRowOfWord(bad), std::nullopt) << bad;
    EXPECT_EQ(MapRowWords("|"), "X|Y|Z|XY|XYZ");
    // The count limits the list to the first rows, here the four that the picture shows, leaving
    // out XYZ.
    EXPECT_EQ(MapRowWords(", ", PictureRowCount), "X, Y, Z, XY");
}

TEST(MapRowsTest, CombinedRowsTakeTheLaterAxisUnlessTheEarlierIsAtLeastAsLarge)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct TCase {
        double X, Y, Z, XY, XYZ;
    };
    const TCase cases[] = {
        {0.2, 0.3, 0.1, 0.3, 0.3},
        {0.3, 0.2, 0.4, 0.3, 0.4},
        {0.5, 0.5, 0.5, 0.5, 0.5},
        {-1, -2, -3, -1, -1},
        {nan, 0.2, 0.1, 0.2, 0.2},  // a NaN X loses to Y
        {0.1, 0.2, nan, 0.2, nan},  // and a NaN Z wins over any larger value
    };
    for (const TCase& c : cases) {
        // NaN never equals itself, so whether both are NaN is compared first and the values only
        // when a number is expected.
        EXPECT_EQ(std::isnan(MapRowValue(RowXY, c.X, c.Y, c.Z)), std::isnan(c.XY));
        if (!std::isnan(c.XY)) {
            EXPECT_EQ(MapRowValue(RowXY, c.X, c.Y, c.Z), c.XY);
        }
        EXPECT_EQ(std::isnan(MapRowValue(RowXYZ, c.X, c.Y, c.Z)), std::isnan(c.XYZ));
        if (!std::isnan(c.XYZ)) {
            EXPECT_EQ(MapRowValue(RowXYZ, c.X, c.Y, c.Z), c.XYZ);
        }
    }
    EXPECT_EQ(MapRowValue(RowX, 1, 2, 3), 1);
    EXPECT_EQ(MapRowValue(RowY, 1, 2, 3), 2);
    EXPECT_EQ(MapRowValue(RowZ, 1, 2, 3), 3);
    // Equal values of opposite sign: the earlier one stays, as its file reads.
    EXPECT_TRUE(std::signbit(MapRowValue(RowXYZ, -0.0, 0.0, 0.0)));
}

TEST(MapRowsTest, GridValuesAreFormedFromTheCellsThreeAxes)
{
    auto state = std::make_unique<TWorkState>();
    state->ErrorGrid[AxisX][1][2][3] = 0.25;
    state->ErrorGrid[AxisY][1][2][3] = 0.125;
    state->ErrorGrid[AxisZ][1][2][3] = 0.5;
    // The larger of 0.25 and 0.125 is 0.25 for XY; Z with 0.5 then wins for XYZ.
    const double expected[] = {0.25, 0.125, 0.5, 0.25, 0.5};
    for (int row = 0; row < MapRowCount; ++row)
        EXPECT_EQ(MapValue(*state, row, 1, 2, 3), expected[row]) << MapRowInfo(row).Word;
}

}  // namespace
