// The runner's exports besides the slice files, read back: the summary table
// recomputed from the grid, the .vti file's point order, and no export at all
// when a run or a write fails. (The .vti file is also read back by VTK's own
// reader in tests/vtk/, where VTK is installed.)
#include "app/input_check.h"
#include "core/axis_error/axis_error.h"
#include "core/input_file.h"
#include "output/map_picture.h"
#include "output/region_statistics.h"
#include "output/summary_table.h"
#include "output/vti_file.h"
#include "support/files.h"
#include "support/runner_process.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace {

std::string Shortest(double value)
{
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

// A plain reading of the table's rules: sort everything, take ranks by
// their definition, count the share in long division.
std::string ReferenceRow(const std::string& axis, const std::string& k, std::vector<double> values, double threshold)
{
    if (values.empty())
        return axis + "," + k + ",0,,,,,," + Shortest(threshold);
    std::sort(values.begin(), values.end());
    auto rank = [&](double percent) {
        return values[std::size_t(std::ceil(percent / 100 * double(values.size()))) - 1];
    };
    const auto atOrBelow = std::count_if(values.begin(), values.end(), [&](double v) { return v <= threshold; });
    return axis + "," + k + "," + std::to_string(values.size()) + "," + Shortest(values.front()) + "," +
           Shortest(rank(50)) + "," + Shortest(rank(95)) + "," + Shortest(values.back()) + "," +
           ShareText(atOrBelow, static_cast<long long>(values.size())) + "," + Shortest(threshold);
}

// Inclusive ranges i0, i1, j0, j1, k0, k1, as given on the command line.
using TRegion = std::array<int, 6>;

std::string ReferenceTable(const TWorkState& state, double threshold, std::optional<TRegion> region = {})
{
    static const char* const Names[] = {"X", "Y", "Z", "XY", "XYZ"};
    const int n = std::max(state.GridSize, 0);
    const TRegion box = region.value_or(TRegion{0, n - 1, 0, n - 1, 0, n - 1});
    auto inside = [&](int index, int axis) { return index >= box[2 * axis] && index <= box[2 * axis + 1]; };
    std::string table = "axis,k,points,min,median,p95,max,share_at_or_below,threshold\n";
    // The rows formed from several axes, by their own definition (no NaN here).
    auto value = [&](int row, int i, int j, int k) {
        const double x = state.ErrorGrid[0][i][j][k], y = state.ErrorGrid[1][i][j][k], z = state.ErrorGrid[2][i][j][k];
        const double axes[] = {x, y, z, std::max(x, y), std::max({x, y, z})};
        return axes[row];
    };
    for (int row = 0; row < 5; ++row) {
        std::vector<double> all;
        for (int k = 0; k < n; ++k) {
            std::vector<double> slice;
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j)
                    if (inside(i, 0) && inside(j, 1))
                        slice.push_back(value(row, i, j, k));
            // A slice outside the region, or one the region's i or j
            // ranges miss, has no row.
            if (!inside(k, 2) || slice.empty())
                continue;
            all.insert(all.end(), slice.begin(), slice.end());
            table += ReferenceRow(Names[row], std::to_string(k), slice, threshold) + "\n";
        }
        table += ReferenceRow(Names[row], "all", all, threshold) + "\n";
    }
    return table;
}

struct TSummaryCase {
    const char* Name;
    std::string Input;
    std::vector<std::string> Threshold;  // the option, if given
    double ThresholdValue;
};

TEST(ExportsTest, SummaryIsTheGridsOwnStatistics)
{
    const TSummaryCase cases[] = {
        {"default threshold", "t\n9\n0.02\n4\n0 0 0\n8 0 1\n0 8 2\n4 4 8\n", {}, 0.1},
        {"a threshold that splits the values", "t\n6\n0.05\n3\n0 0 0\n5 5 0\n0 5 5\n", {"--threshold", "0.2"}, 0.2},
        {"a threshold of many digits", "t\n6\n0.05\n3\n0 0 0\n5 5 0\n0 5 5\n", {"--threshold=0.30000000000000004"},
         0.30000000000000004},
        {"negative values", "t\n5\n-0.3\n3\n1 2 3\n4 5 6\n1e3 -2 0.5\n", {"--threshold=1e-3"}, 1e-3},
        {"every value the cap", "t\n4\n0.02\n1\n1 1 1\n", {}, 0.1},
        {"no grid", "t\n0\n0.02\n2\n0 0 0\n1 1 1\n", {}, 0.1},
    };
    auto state = std::make_unique<TWorkState>();
    for (const TSummaryCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TScratchFolder folder;
        TScratchFolder::WriteFile("Input.txt", c.Input);
        std::vector<std::string> arguments = {"--quiet", "--summary", "summary.csv"};
        arguments.insert(arguments.end(), c.Threshold.begin(), c.Threshold.end());
        TRunnerResult run = RunRunner(arguments);
        ASSERT_EQ(run.ExitCode, 0) << run.Stderr;

        ReadInput(*state);
        ComputeErrorGrid(*state);
        EXPECT_EQ(FileText("summary.csv"), ReferenceTable(*state, c.ThresholdValue));
    }
}

struct TRegionCase {
    const char* Name;
    std::string Option;
    std::optional<TRegion> Expected;  // the box counted, within the grid; none: no point
};

// --region counts only its box, clipped to the grid: the rows of its slices
// and the row k = all over it.
TEST(ExportsTest, SummaryOfARegion)
{
    const std::string input = "t\n7\n0.03\n4\n0 0 0\n6 1 2\n1 6 4\n3 3 6\n";
    const TRegionCase cases[] = {
        {"inside the grid", "1:3,2:5,0:4", TRegion{1, 3, 2, 5, 0, 4}},
        {"one point", "2:2,3:3,6:6", TRegion{2, 2, 3, 3, 6, 6}},
        {"single indices", "2,3,6", TRegion{2, 2, 3, 3, 6, 6}},
        {"clipped on every side", "-5:2,4:90,-1:100", TRegion{0, 2, 4, 6, 0, 6}},
        {"the whole grid", "0:6,0:6,0:6", TRegion{0, 6, 0, 6, 0, 6}},
        {"beyond the grid", "7:9,0:6,0:6", std::nullopt},
    };
    auto state = std::make_unique<TWorkState>();
    for (const TRegionCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TScratchFolder folder;
        TScratchFolder::WriteFile("Input.txt", input);
        TRunnerResult run = RunRunner({"--summary", "summary.csv", "--threshold", "0.12", "--region", c.Option});
        ASSERT_EQ(run.ExitCode, 0) << run.Stderr;
        ReadInput(*state);
        ComputeErrorGrid(*state);
        // No box at all: an empty range along i.
        EXPECT_EQ(FileText("summary.csv"),
                  ReferenceTable(*state, 0.12, c.Expected.value_or(TRegion{1, 0, 0, 6, 0, 6})));
        if (c.Expected) {
            EXPECT_EQ(run.Stderr, "");
        } else {
            EXPECT_EQ(run.Stderr, "axismap-run: warning: the region 7:9,0:6,0:6 lies outside grid 7 (indices 0 to 6): "
                                  "the summary counts no points\n");
        }
    }
    // The rows of a region: its slices only, each with its own count.
    TScratchFolder folder;
    TScratchFolder::WriteFile("Input.txt", input);
    ASSERT_EQ(RunRunner({"--summary", "s.csv", "--region=1:3,2:5,4:5"}).ExitCode, 0);
    const std::string table = FileText("s.csv");
    EXPECT_NE(table.find("\nX,4,12,"), std::string::npos) << table;
    EXPECT_NE(table.find("\nX,5,12,"), std::string::npos) << table;
    EXPECT_EQ(table.find("\nX,3,"), std::string::npos) << table;
    EXPECT_NE(table.find("\nXYZ,all,24,"), std::string::npos) << table;
}

TEST(ExportsTest, ShareHasFourDecimalsRoundedToNearestTiesToEven)
{
    struct TShareCase {
        long long Count, Total;
        const char* Text;
    };
    const TShareCase cases[] = {
        {0, 7, "0.0000"},     {7, 7, "1.0000"},     {1, 8, "0.1250"},     {1, 3, "0.3333"},
        {2, 3, "0.6667"},     {1, 20000, "0.0000"},  // half of the last digit, to even
        {3, 20000, "0.0002"}, {5, 20000, "0.0002"}, {7, 20000, "0.0004"}, {19999, 20000, "1.0000"},
        {123457, 1000000, "0.1235"}, {999949, 1000000, "0.9999"}, {999950, 1000000, "1.0000"},
    };
    for (const TShareCase& c : cases)
        EXPECT_EQ(ShareText(c.Count, c.Total), c.Text) << c.Count << " / " << c.Total;
}

// A Float64 point array of a .vti file with raw appended data, as VTK reads
// it: the offset in the array's tag counts from the byte after the "_" that
// opens the data, where a 64-bit byte count precedes the values (the machine's
// byte order, which the file names).
std::vector<double> VtiPointArray(const std::string& file, const std::string& name)
{
    const std::size_t tag = file.find("<DataArray type=\"Float64\" Name=\"" + name + "\"");
    const std::size_t offsetAt = file.find("offset=\"", tag);
    const std::size_t data = file.find('_', file.find("<AppendedData encoding=\"raw\">")) + 1;
    if (tag == std::string::npos || offsetAt == std::string::npos || data == 0)
        return {};
    const std::size_t at = data + std::stoul(file.substr(offsetAt + 8));
    std::uint64_t bytes = 0;
    if (at + sizeof bytes > file.size())
        return {};
    std::memcpy(&bytes, file.data() + at, sizeof bytes);
    if (bytes > file.size() - at - sizeof bytes)
        return {};
    std::vector<double> values(bytes / sizeof(double));
    std::memcpy(values.data(), file.data() + at + sizeof bytes, values.size() * sizeof(double));
    return values;
}

// Tools that read volumes take point (i, j, k) from index i + N (j + N k).
// One cell whose indices all differ, with a value of its own per axis, shows
// any other order, and any array taken for another.
TEST(ExportsTest, VtiPointOrderIsIFastestThenJThenK)
{
    constexpr int N = 4, I = 1, J = 2, K = 3;
    auto state = std::make_unique<TWorkState>();
    state->GridSize = N;
    state->RefCount = 0;
    state->ErrorGrid[AxisX][I][J][K] = 0.25;
    state->ErrorGrid[AxisY][I][J][K] = 0.75;
    state->ErrorGrid[AxisZ][I][J][K] = 1.5;
    TScratchFolder folder;
    WriteVtiFile("grid.vti", *state, "order");
    const std::string file = FileText("grid.vti");
    ASSERT_NE(file.find("byte_order=\"LittleEndian\""), std::string::npos);
    // Points 0 to N - 1 along each axis, one grid step apart, from the origin.
    EXPECT_NE(file.find("<ImageData WholeExtent=\"0 3 0 3 0 3\" Origin=\"0 0 0\" Spacing=\"1 1 1\""),
              std::string::npos);
    EXPECT_NE(file.find("<Piece Extent=\"0 3 0 3 0 3\">"), std::string::npos);
    const struct {
        const char* Name;
        double Value;
    } arrays[] = {{"X", 0.25}, {"Y", 0.75}, {"Z", 1.5}, {"XY", 0.75}, {"XYZ", 1.5}};
    for (const auto& array : arrays) {
        SCOPED_TRACE(array.Name);
        std::vector<double> expected(N * N * N, 0.0);
        expected[I + N * (J + N * K)] = array.Value;
        EXPECT_EQ(VtiPointArray(file, array.Name), expected);
    }
}

TEST(ExportsTest, NoExportWhenTheRunFails)
{
    TScratchFolder folder;
    TScratchFolder::WriteFile("Input.txt", "t\n3\n0.02\n2\n0 0 0\n1 1 1e400\n");
    TRunnerResult run = RunRunner({"--vti", "grid.vti", "--summary", "summary.csv"});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(LastLine(run.Stderr), "Floating point overflow.\n");
    EXPECT_EQ(FolderEntries(), std::set<std::string>{"Input.txt"});
}

// A write that fails half way leaves neither half a file nor its temporary.
TEST(ExportsTest, AnExportThatCannotBeWrittenLeavesNothing)
{
    TScratchFolder folder;
    TScratchFolder::WriteFile("Input.txt", "t\n30\n0.02\n2\n0 0 0\n9 9 9\n");
    TScratchFolder::WriteFile("grid.vti", "an older export\n");
    // Files may not grow beyond 100 kB: the slice files fit, the grid not.
    TRunnerResult run = RunRunner({"--quiet", "--vti", "grid.vti"}, [] {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = {100 << 10, 100 << 10};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Stderr.rfind("axismap-run: cannot write the grid to " + (folder.Path() / "grid.vti").string() +
                                   ": File too large\n",
                               0),
              0u)
        << run.Stderr;
    EXPECT_EQ(FileText("grid.vti"), "an older export\n");
    EXPECT_EQ(FolderEntries().size(), 1u + 1 + 3 * 30);
}

// The summary on standard output, for a script to read: the file's bytes,
// and nothing else there.
TEST(ExportsTest, SummaryToStandardOutput)
{
    TScratchFolder folder;
    TScratchFolder::WriteFile("Input.txt", "t\n5\n0.02\n3\n0 0 0\n4 1 2\n1 4 3\n");
    ASSERT_EQ(RunRunner({"--quiet", "--summary", "s.csv", "--region", "0:2,0:4,1:3"}).ExitCode, 0);
    const TRunnerResult run = RunRunner({"--quiet", "--summary", "-", "--region", "0:2,0:4,1:3"});
    EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
    EXPECT_EQ(run.Stdout, FileText("s.csv"));
    EXPECT_FALSE(std::filesystem::exists("-"));
}

// An export named by a link writes the file the link leads to and keeps the
// link, as a picture does and Input.txt written back does; and an existing
// file keeps who may read it.
TEST(ExportsTest, AnExportThroughALinkWritesItsFile)
{
    namespace fs = std::filesystem;
    TScratchFolder folder;
    TScratchFolder::WriteFile("Input.txt", "t\n4\n0.02\n2\n0 0 0\n3 3 3\n");
    fs::create_directory("kept");
    for (const char* name : {"grid.vti", "summary.csv"}) {
        TScratchFolder::WriteFile(std::string("kept/") + name, "older\n");
        fs::permissions(std::string("kept/") + name, fs::perms(0640));
        fs::create_symlink(std::string("kept/") + name, name);
    }
    const TRunnerResult run = RunRunner({"--quiet", "--vti", "grid.vti", "--summary", "summary.csv"});
    ASSERT_EQ(run.ExitCode, 0) << run.Stderr;
    for (const char* name : {"grid.vti", "summary.csv"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(fs::is_symlink(name));
        EXPECT_NE(FileText(std::string("kept/") + name), "older\n");
        EXPECT_EQ(fs::status(std::string("kept/") + name).permissions(), fs::perms(0640));
    }
    EXPECT_EQ(FileText("summary.csv").rfind("axis,k,points", 0), 0u) << FileText("summary.csv");
}

struct TRangeCase {
    double Scale;
    const char* Text;
};

TEST(ExportsTest, ValueRangeOfAnErrorScale)
{
    const TRangeCase cases[] = {
        {0.02,
         "values: from 0.0500 (2.5 x the error scale) up to 99.999, and the cap 99.9999 where the points show no "
         "spread along an axis; the picture's colours run from red at 0 to blue at 0.5, so this scale uses 0.0500 "
         "to 0.5 of them"},
        {0.2,
         "values: from 0.5000 (2.5 x the error scale) up to 99.999, and the cap 99.9999 where the points show no "
         "spread along an axis; the picture is all blue (blue from 0.5 on): an error scale below 0.2 gives it "
         "contrast"},
        {1e-4,
         "values: from 0.0003 (2.5 x the error scale) up to about 10.0000, and the cap 99.9999 where the points "
         "show no spread along an axis; the picture's colours run from red at 0 to blue at 0.5, so this scale "
         "uses 0.0003 to 0.5 of them"},
        {1e-320,
         "values: from 0.0000 (2.5 x the error scale) up to about 0.0000, and the cap 99.9999 where the points "
         "show no spread along an axis; the picture's colours run from red at 0 to blue at 0.5, so this scale "
         "uses 0.0000 to about 0.0000 of them"},
        {40,
         "values: every one is the cap 99.9999, since even the smallest possible, 2.5 x the error scale, is above "
         "99.999; the picture is all blue"},
        {0,
         "values: 0 everywhere the points show a spread, which the picture shows as pure red, and the cap 99.9999 "
         "where they show none"},
        {-0.3,
         "values: from -0.7500 (2.5 x the error scale) downwards, and the cap 99.9999 where the points show no "
         "spread; every negative value shows as pure red"},
    };
    for (const TRangeCase& c : cases)
        EXPECT_EQ(ValueRangeText(c.Scale), c.Text) << c.Scale;
}

}  // namespace
