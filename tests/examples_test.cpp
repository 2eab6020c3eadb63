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
        EXPECT_EQ(run.Stderr, "") << "an example runs without warnings";
        // The first example is the Quick start's, kept as it always was.
        if (input.parent_path() == ExamplesFolder)
            continue;
        const TRange range = WholeGridRange(FileText("summary.csv"));
        EXPECT_LE(range.Min, RedSide);
        EXPECT_GE(range.Max, BlueSide);
    }
}

}  // namespace
