/*
 * Keeps the table of row words and titles, and looks up a cell's value for a row. The table is
 * indexed by TMapRow, so its entries must stay in the order of that enum; the word lookup returns
 * the same index.
 */
#include "output/map_rows.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr TMapRowInfo Rows[MapRowCount] = {
    {"X", "X", "X"},
    {"Y", "Y", "Y"},
    {"Z", "Z", "Z"},
    {"XY", "Larger of X and Y", "larger of X and Y"},
    {"XYZ", "Largest of X, Y and Z", "largest of X, Y and Z"},
};

bool SameWord(std::string_view a, std::string_view b)
{
    // The sizes are compared first because std::equal takes its length from a alone. toupper needs
    // the unsigned char cast, since a negative char is undefined for it.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char p, char q) {
               return std::toupper(static_cast<unsigned char>(p)) == std::toupper(static_cast<unsigned char>(q));
           });
}

}  // namespace

const TMapRowInfo& MapRowInfo(int row) { return Rows[row >= 0 && row < MapRowCount ? row : 0]; }

std::optional<int> MapRowOfWord(std::string_view word)
{
    for (int row = 0; row < MapRowCount; ++row)
        if (SameWord(word, Rows[row].Word))
            return row;
    return std::nullopt;
}

std::string MapRowWords(const char* separator, int count)
{
    std::string words;
    // The clamp keeps a count above MapRowCount from reading past the table; a negative one gives
    // an empty text.
    for (int row = 0; row < std::clamp(count, 0, MapRowCount); ++row)
        words += (row > 0 ? separator : "") + std::string(Rows[row].Word);
    return words;
}

std::string MapRowWordList(const char* conjunction)
{
    std::string list;
    for (int row = 0; row < MapRowCount; ++row)
        list += (row == 0 ? "" : row + 1 == MapRowCount ? std::string(" ") + conjunction + " " : ", ") +
                std::string(Rows[row].Word);
    return list;
}

double MapValue(const TWorkState& state, int row, int i, int j, int k)
{
    // RowX to RowZ equal the axis indices, so the row picks the stored array directly. Other rows
    // are formed from all three axes, and an unknown one falls to X in MapRowValue.
    if (row >= RowX && row <= RowZ)
        return state.ErrorGrid[row][i][j][k];
    return MapRowValue(row, state.ErrorGrid[AxisX][i][j][k], state.ErrorGrid[AxisY][i][j][k],
                       state.ErrorGrid[AxisZ][i][j][k]);
}
