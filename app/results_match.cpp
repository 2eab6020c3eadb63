/*
 * Judges whether an input still yields the slice values held in a folder by recomputing a sample
 * of cells and comparing texts. InputResultsNote first compares grid sizes, because cells of
 * different grids have no common meaning. CompareCells then walks the cells SampleCells picks and
 * records either a failure of the computation or the differences found. File times are read only
 * once a difference or failure is known, and they affect nothing but the wording of the note.
 */
#include "app/results_match.h"

#include "core/axis_error/axis_error.h"
#include "core/input_file.h"
#include "core/run_error.h"
#include "output/map_rows.h"
#include "output/slice_files.h"
#include "output/slice_value_format.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct TCell {
    int I, J, K;
};

// Every cell of a small grid; of a larger one cells spread evenly over the
// whole cube, so that a point moved anywhere is likely seen.
std::vector<TCell> SampleCells(int n)
{
    std::vector<TCell> cells;
    // The product is taken in 64 bits, since a 32-bit int would overflow from n = 1291. Grids up
    // to n = 8 (512 cells) are listed in full; n = 9 (729) is sampled.
    if (std::int64_t(n) * n * n <= MatchSampleCells) {
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                for (int k = 0; k < n; ++k)
                    cells.push_back({i, j, k});
        return cells;
    }
    // The R3 sequence: steps of 1/phi, 1/phi^2 and 1/phi^3 along the three
    // axes, phi the positive root of x^4 = x + 1.
    constexpr double Phi3 = 1.2207440846057596;
    constexpr double Steps[] = {1 / Phi3, 1 / (Phi3 * Phi3), 1 / (Phi3 * Phi3 * Phi3)};
    for (int c = 0; c < MatchSampleCells; ++c) {
        std::array<int, 3> at;
        for (std::size_t d = 0; d < 3; ++d) {
            // Keeps the fractional part, so each coordinate stays in [0, 1). For n = 100, c = 0
            // gives cell (50, 50, 50) and c = 1 gives (31, 17, 4). The sequence is fixed, so the
            // same grid size is checked at the same cells every time.
            const double unit = std::fmod(0.5 + Steps[d] * c, 1.0);
            // The product can round up to n when unit is just below 1; the min keeps the index
            // inside the grid.
            at[d] = std::min(n - 1, int(unit * n));
        }
        cells.push_back({at[0], at[1], at[2]});
    }
    return cells;
}

// Drops leading blanks only. For text that is all blanks, find_first_not_of gives npos, which the
// min turns into the size, so the result is empty rather than an exception.
std::string_view Trimmed(std::string_view text) { return text.substr(std::min(text.find_first_not_of(' '), text.size())); }

struct TMismatch {
    int Differing = 0;
    int Checked = 0;
    std::string First;  // the first differing cell in words
    std::string Failure;  // the input gives no maps at all: why
};

TMismatch CompareCells(const TInput& input, const TSliceGrid& grid)
{
    std::vector<TPoint3> points;
    for (const TInputPoint& point : input.Points)
        points.push_back(point.Pos);
    TMismatch mismatch;
    for (const TCell& cell : SampleCells(grid.GridSize())) {
        std::array<double, 3> errors;
        try {
            errors = AxisErrorsAt(input.ErrorScale, points, cell.I, cell.J, cell.K);
        } catch (const TRunError& error) {
            // One failing cell ends the comparison. The caller looks at Failure before the counts,
            // which are then partial.
            mismatch.Failure = WithFullStop(error.what());
            return mismatch;
        }
        ++mismatch.Checked;
        for (int axis = AxisX; axis <= AxisZ; ++axis) {
            const std::string computed = SliceValueText(errors[std::size_t(axis)]);
            const std::string_view held = grid.Text(axis, cell.I, cell.J, cell.K);
            // Texts are compared, not numbers, so a difference too small to change the printed
            // digits does not count.
            if (Trimmed(computed) == held)
                continue;
            if (mismatch.Differing++ == 0)
                mismatch.First = "at " + std::string(MapRowInfo(axis).Word) + ", slice " + std::to_string(cell.K) +
                                 ", i " + std::to_string(cell.I) + ", j " + std::to_string(cell.J) +
                                 " it gives " + std::string(Trimmed(computed)) + " where " +
                                 SliceFileName(axis, cell.K) + " holds " + std::string(held);
            // A cell counts once even if several axes differ, which keeps Differing at or below
            // Checked.
            break;
        }
    }
    return mismatch;
}

// Input.txt was saved after the run began writing its files (X000.txt is
// the first it writes).
bool SavedAfterResults(const std::string& folder)
{
    // If either time cannot be read the answer is false, and the note falls back to the wording
    // that claims nothing about when the input was saved. Equal times also give false.
    std::error_code failed;
    const auto input = fs::last_write_time(fs::path(folder) / InputFileName, failed);
    if (failed)
        return false;
    const auto results = fs::last_write_time(fs::path(folder) / SliceFileName(AxisX, 0), failed);
    return !failed && input > results;
}

}  // namespace

std::string InputResultsNote(const TInput& input, const TSliceGrid& grid, const std::string& folder)
{
    if (input.GridSize != grid.GridSize())
        return "Input.txt asks for grid " + std::to_string(input.GridSize) + " but the slice files hold grid " +
               std::to_string(grid.GridSize()) + ": its points may not belong to these results.";
    const TMismatch mismatch = CompareCells(input, grid);
    // Both tests are needed: a failure at the first cell leaves Differing at 0.
    if (mismatch.Failure.empty() && mismatch.Differing == 0)
        return {};
    const std::string when = SavedAfterResults(folder) ? "Input.txt was changed after these results were computed"
                                                       : "Input.txt does not match these results";
    const std::string consequence = " The points marked are those of Input.txt now, not those of these maps.";
    if (!mismatch.Failure.empty())
        return when + ": a run on it fails (" + mismatch.Failure + ")." + consequence;
    return when + ": " + mismatch.First + " (" + std::to_string(mismatch.Differing) + " of " +
           std::to_string(mismatch.Checked) + " cells checked differ)." + consequence;
}
