// Every example layout runs cleanly through the runner, and the layouts in
// folders of their own show contrast: their values reach both the red and
// the blue end of the picture's scale (0 .. 0.5).
#include "support/files.h"
#include "support/runner_process.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path ExamplesFolder = fs::path(AXISMAP_SOURCE_DIR) / "examples";
constexpr double RedSide = 0.15;
constexpr double BlueSide = 0.4;

struct TRange {
    double Min = 1e300, Max = -1e300;
};

// The smallest minimum and largest maximum of the summary's whole-grid rows.
TRange WholeGridRange(const std::string& table)
{
    TRange range;
    std::istringstream lines(table);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, ',');)
            fields.push_back(cell);
        if (fields.size() < 8 || fields[1] != "all")
            continue;
        range.Min = std::min(range.Min, std::stod(fields[3]));
        range.Max = std::max(range.Max, std::stod(fields[6]));
    }
    return range;
}

const std::string QuickStartWarnings =
    "axismap-run: warning: Input.txt line 6: reference point 2 at (100, 0, 10) lies outside the grid's box, 0 to 99 "
    "on each axis: its x 100 is 1 above 99\n"
    "axismap-run: warning: Input.txt line 7: reference point 3 at (0, 100, 20) lies outside the grid's box, 0 to 99 "
    "on each axis: its y 100 is 1 above 99\n"
    "axismap-run: warning: Input.txt line 8: reference point 4 at (100, 100, 30) lies outside the grid's box, 0 to "
    "99 on each axis: its x 100 is 1 above 99 and its y 100 is 1 above 99\n"
    "axismap-run: warning: Input.txt line 9: reference point 5 at (50, 50, 100) lies outside the grid's box, 0 to "
    "99 on each axis: its z 100 is 1 above 99\n";

TEST(ExamplesTest, EveryExampleRunsAndShowsContrast)
{
    std::vector<fs::path> inputs = {ExamplesFolder / "Input.txt"};
    for (const fs::directory_entry& entry : fs::directory_iterator(ExamplesFolder))
        if (entry.is_directory() && fs::exists(entry.path() / "Input.txt"))
            inputs.push_back(entry.path() / "Input.txt");
    ASSERT_GE(inputs.size(), 4u);
    for (const fs::path& input : inputs) {
        SCOPED_TRACE(input.string());
        TScratchFolder folder;
        fs::copy_file(input, "Input.txt");
        TRunnerResult run = RunRunner({"--summary", "summary.csv"});
        EXPECT_EQ(run.ExitCode, 0);
        // The first example is the Quick start's, kept as it always was: four
        // of its points lie one step beyond its grid, and the runner says so.
        if (input.parent_path() == ExamplesFolder) {
            EXPECT_EQ(run.Stderr, QuickStartWarnings);
            continue;
        }
        EXPECT_EQ(run.Stderr, "") << "an example runs without warnings";
        const TRange range = WholeGridRange(FileText("summary.csv"));
        EXPECT_LE(range.Min, RedSide);
        EXPECT_GE(range.Max, BlueSide);
    }
}

}  // namespace
