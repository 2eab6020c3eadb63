// axismap-plan as a user starts it: its verbs through the real program, on
// the warehouse example and on small rooms, the files it writes read back,
// its refusals and exit statuses, and Ctrl+C.
#include "core/input_model.h"
#include "output/grid_box.h"
#include "output/map_rows.h"
#include "output/shortest_number.h"
#include "plan/plan_folder.h"
#include "plan/room_file.h"
#include "plan/suggest.h"
#include "support/files.h"
#include "support/plan_difference_cases.h"
#include "support/plan_input.h"
#include "support/runner_process.h"
#include "support/scratch_folder.h"
#include "support/vti_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const fs::path Warehouse = fs::path(AXISMAP_SOURCE_DIR) / "examples" / "warehouse";

TRunnerResult Plan(const std::vector<std::string>& arguments, const TStderrWatch& onStderr = {})
{
    // Without a verb the planner opens a window where a display is at hand.
    return RunProgram(AXISMAP_PLANNER, arguments, ForgetDisplay, onStderr);
}

std::string Shown(const TRunnerResult& run)
{
    return "exit " + std::to_string(run.ExitCode) + "\nstdout:\n" + run.Stdout + "stderr:\n" + run.Stderr;
}

void CopyWarehouse(const fs::path& to)
{
    fs::create_directory(to);
    for (const char* name : {"Input.txt", "Room.toml"})
        fs::copy_file(Warehouse / name, to / name);
}

// A folder with a room and a layout in it; the grid covers the room.
void WriteFolder(const fs::path& folder, const std::string& room, const TInput& input)
{
    fs::create_directories(folder);
    TScratchFolder::WriteFile((folder / "Room.toml").string(), room);
    ASSERT_TRUE(WriteInputFile((folder / "Input.txt").string(), input).Ok());
}

std::uint64_t Bits(double value) { return std::bit_cast<std::uint64_t>(value); }

// The lines of a CSV text.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Every verb from a clean copy of the example, as the README walks through
// them: each ends with status 0 and says what it should.
TEST(PlannerTest, EveryVerbOnTheWarehouse)
{
    TScratchFolder scratch;
    CopyWarehouse("wh");

    TRunnerResult run = Plan({"score", "wh"});
    ASSERT_EQ(run.ExitCode, 0) << Shown(run);
    EXPECT_NE(run.Stdout.find("XYZ p95"), std::string::npos) << Shown(run);

    run = Plan({"new", "--size", "20x10x4", "--step=0.25", "hall"});
    ASSERT_EQ(run.ExitCode, 0) << Shown(run);
    EXPECT_EQ(ReadInputFile("hall/Input.txt").Input.GridSize, 81);
    EXPECT_TRUE(ReadRoomFile("hall/Room.toml").Ok());

    // The room of the example: positions wanted from 0.5 to 2 m.
    fs::copy_file("wh/Room.toml", "hall/Room.toml", fs::copy_options::overwrite_existing);
    run = Plan({"suggest", "--add", "3", "--in-place", "hall"});
    ASSERT_EQ(run.ExitCode, 0) << Shown(run);
    EXPECT_NE(run.Stdout.find("suggested 3"), std::string::npos) << Shown(run);
    EXPECT_EQ(ReadInputFile("hall/Input.txt").Input.RefCount, 3);
    // The first of an empty hall is a tie of every candidate, and is said
    // to be; later ones are not ties.
    const std::string tie = "suggested 1: every candidate ties (one anchor alone gives 99.9999 everywhere), so it "
                            "is the first in order of x, y, z.\n";
    EXPECT_NE(run.Stdout.find(tie), std::string::npos) << Shown(run);
    run = Plan({"suggest", "hall"});
    ASSERT_EQ(run.ExitCode, 0) << Shown(run);
    EXPECT_EQ(run.Stdout.find("every candidate ties"), std::string::npos) << Shown(run);
    EXPECT_EQ(run.Stdout.find("no candidate improves"), std::string::npos) << Shown(run);
    // Shown only, and said so.
    EXPECT_TRUE(run.Stdout.ends_with("\nNot written: --write FILE or --in-place writes this layout.\n")) << Shown(run);
    EXPECT_EQ(ReadInputFile("hall/Input.txt").Input.RefCount, 3);

    run = Plan({"compare", "wh", "hall", "--vti", "gain.vti"});
    ASSERT_EQ(run.ExitCode, 0) << Shown(run);
    EXPECT_NE(run.Stdout.find("Better in B: "), std::string::npos) << Shown(run);
    std::string why;
    EXPECT_TRUE(ReadVtiFile("gain.vti", why)) << why;

    run = Plan({"robust", "--csv", "wh"});
    ASSERT_EQ(run.ExitCode, 0) << Shown(run);
    const std::vector<std::string> rows = Lines(run.Stdout);
    ASSERT_EQ(rows.size(), 7u) << Shown(run);
    EXPECT_EQ(rows[0], "anchor,name,value,points,min,median,p95,max,share_at_or_below,threshold");
    EXPECT_TRUE(rows[1].ends_with(",0.15")) << "the share's threshold, the room's own: " << rows[1];
    EXPECT_EQ(rows[1].substr(0, 19), "6,\"ceiling, centre\"") << "the anchor the layout cannot lose first";

    run = Plan({"improve", "--time", "1", "--write", "moved.txt", "wh"});
    ASSERT_EQ(run.ExitCode, 0) << Shown(run);
    const TInput moved = ReadInputFile("moved.txt").Input;
    EXPECT_EQ(AnchorNames(moved), AnchorNames(ReadInputFile("wh/Input.txt").Input)) << "anchors keep their names";

    // Anchors already mounted stay where they are; a list in any order,
    // with ranges and repeats, is each anchor once.
    run = Plan({"improve", "--keep", "3-5,1,2,4", "--time", "5", "--write", "kept.txt", "wh"});
    ASSERT_EQ(run.ExitCode, 0) << Shown(run);
    EXPECT_TRUE(run.Stdout.starts_with("Kept where they are: anchor 1 (south-west corner, 3.5 m up), anchor 2 "))
        << Shown(run);
    const TInput kept = ReadInputFile("kept.txt").Input, before = ReadInputFile("wh/Input.txt").Input;
    for (std::size_t a = 0; a < 5; ++a)
        EXPECT_EQ(kept.Points[a].Pos, before.Points[a].Pos) << "anchor " << a + 1;
    for (const std::string& line : Lines(run.Stdout))
        EXPECT_FALSE(line.starts_with("anchor ") && !line.starts_with("anchor 6 ")) << line;

    run = Plan({"score", "--csv", "wh", "hall"});
    ASSERT_EQ(run.ExitCode, 0) << Shown(run);
    EXPECT_EQ(Lines(run.Stdout).size(), 3u) << Shown(run);

    // The warehouse's anchors in metres, as a survey's spreadsheet lists
    // them, added to an empty plan of its room: the same layout, names and
    // figures.
    run = Plan({"new", "--size", "20x10x4", "--step=0.25", "surveyed"});
    ASSERT_EQ(run.ExitCode, 0) << Shown(run);
    fs::copy_file("wh/Room.toml", "surveyed/Room.toml", fs::copy_options::overwrite_existing);
    const TInput warehouse = ReadInputFile("wh/Input.txt").Input;
    std::string list = "name,x (m),y (m),z (m)\r\n";
    for (const TInputPoint& point : warehouse.Points) {
        list += "\"" + PointName(point) + "\"";
        for (double grid : point.Pos)
            list += "," + ShortestNumberText(grid * 0.25);
        list += "\r\n";
    }
    TScratchFolder::WriteFile("mounted.csv", list);
    run = Plan({"add", "--in-place", "mounted.csv", "surveyed"});
    ASSERT_EQ(run.ExitCode, 0) << Shown(run);
    EXPECT_NE(run.Stdout.find("Added from mounted.csv:\n  anchor 1 (south-west corner, 3.5 m up)   0 m, 0 m, 3.5 m "
                              "(grid 0 0 14)\n"),
              std::string::npos)
        << Shown(run);
    const TInput surveyed = ReadInputFile("surveyed/Input.txt").Input;
    EXPECT_EQ(AnchorNames(surveyed), AnchorNames(warehouse));
    ASSERT_EQ(surveyed.Points.size(), warehouse.Points.size());
    for (std::size_t a = 0; a < warehouse.Points.size(); ++a)
        EXPECT_EQ(surveyed.Points[a].Pos, warehouse.Points[a].Pos) << "anchor " << a + 1;
    EXPECT_EQ(Plan({"score", "--csv", "--all", "surveyed"}).Stdout, Plan({"score", "--csv", "--all", "wh"}).Stdout);
}

// score --csv --all gives the rows k = all of axismap-run's summary limited
// to the room's region.
TEST(PlannerTest, ScoreCsvEqualsTheRunnersSummaryOverTheRegion)
{
    const struct {
        const char* Room;
        std::vector<TPoint3> Anchors;
        double Scale;
    } cases[] = {
        {"[room]\nsize = [3, 2, 2]\nstep = 0.25\n[region]\nmin = [0.5, 0, 0.5]\nmax = [2.5, 2, 1.5]\n",
         {{0, 0, 8}, {12, 0, 6}, {6, 8, 8}},
         0.02},
        {"[room]\nsize = [1.5, 1, 0.8]\nstep = 0.1\n[goal]\nthreshold = 0.3\n",
         {{0, 0, 8}, {15, 10, 8}, {7, 5, 0}, {7, 5, 0}},
         0.05},
        {"[room]\nsize = [2, 2, 2]\nstep = 0.5\n[region]\nmin = [1, 1, 1]\nmax = [1, 1, 1]\n", {{0, 0, 4}, {4, 4, 4}},
         0.02},
    };
    TScratchFolder scratch;
    int n = 0;
    auto check = [](const fs::path& folder) {
        const TRoom room = ReadRoomFile((folder / "Room.toml").string()).Value();
        const TRunnerResult run = RunRunner({"-C", folder.string(), "--summary", "summary.csv", "--region",
                                             GridBoxText(room.Region), "--threshold",
                                             ShortestNumberText(room.Goal.Threshold)});
        ASSERT_EQ(run.ExitCode, 0) << Shown(run);
        std::string expected = "axis,points,min,median,p95,max,share_at_or_below,threshold\n";
        for (const std::string& line : Lines(FileText("summary.csv")))
            if (const std::size_t comma = line.find(','); line.compare(comma, 5, ",all,") == 0)
                expected += line.substr(0, comma) + line.substr(comma + 4) + "\n";
        const TRunnerResult planned = Plan({"score", "--csv", "--all", folder.string()});
        ASSERT_EQ(planned.ExitCode, 0) << Shown(planned);
        EXPECT_EQ(planned.Stdout, expected);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Room);
        const fs::path folder = "room" + std::to_string(n++);
        WriteFolder(folder, c.Room, PlanInputOf(c.Anchors, c.Scale, ReadRoomText(c.Room).Value().GridSize));
        check(folder);
    }
    SCOPED_TRACE("warehouse");
    CopyWarehouse("wh");
    check("wh");
}

// What suggest writes reads back as the folder's input, bit for bit, with
// the points it chose appended under their names: line ends, the rest of
// each line and what follows the points stay; grid units that are no whole
// numbers (0.5 m at a step of 0.3 m) come back exactly.
TEST(PlannerTest, WrittenInputReadsBackBitForBit)
{
    const struct {
        const char* Room;
        const char* Input;
    } cases[] = {
        {"[room]\nsize = [1.2, 0.9, 0.9]\nstep = 0.3\n[mounts]\nspacing = 0.5\n",
         "Odd units\r\n5   grid\r\n0.0200000000000000004   scale\r\n2\r\n0 0 3   low\r\n"
         "1.6666666666666667 3 2.9999999999999996\tnamed with a tab\r\nnotes after the points\r\n"},
        {"[room]\nsize = [2, 2, 1]\nstep = 0.25\n[goal]\nmeasure = \"share\"\n",
         "Plain\n9\n1e-2\n3\n0 0 4 a\n8 0 4\n4 8 3.999999999999999  c\n"},
    };
    TScratchFolder scratch;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Input);
        fs::remove_all("plan");
        fs::create_directory("plan");
        TScratchFolder::WriteFile("plan/Room.toml", c.Room);
        TScratchFolder::WriteFile("plan/Input.txt", c.Input);
        const TRunnerResult run = Plan({"suggest", "--add", "2", "--write", "out.txt", "plan"});
        ASSERT_EQ(run.ExitCode, 0) << Shown(run);

        const TPlanFolder folder = LoadPlanFolder("plan").Value();
        const TSuggestResult chosen = Suggest(folder.Room, folder.Input, {.Add = 2}).Value();
        const TInput& before = folder.Input;
        const TInput after = ReadInputFile("out.txt").Input;
        EXPECT_EQ(after.Title, before.Title);
        EXPECT_EQ(after.GridSize, before.GridSize);
        EXPECT_EQ(Bits(after.ErrorScale), Bits(before.ErrorScale));
        EXPECT_EQ(after.GridSizeRest.Text, before.GridSizeRest.Text);
        EXPECT_EQ(after.ErrorScaleRest.Text, before.ErrorScaleRest.Text);
        EXPECT_EQ(after.LineEnd, before.LineEnd);
        EXPECT_EQ(after.Tail, before.Tail);
        ASSERT_EQ(after.RefCount, before.RefCount + 2);
        ASSERT_EQ(after.Points.size(), before.Points.size() + 2);
        for (std::size_t p = 0; p < after.Points.size(); ++p) {
            const bool added = p >= before.Points.size();
            const TPoint3 want = added ? chosen.Choices[p - before.Points.size()].Candidate.Grid : before.Points[p].Pos;
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_EQ(Bits(after.Points[p].Pos[axis]), Bits(want[axis])) << "point " << p << " axis " << axis;
            EXPECT_EQ(PointName(after.Points[p]),
                      added ? "suggested " + std::to_string(p - before.Points.size() + 1) : PointName(before.Points[p]));
            if (!added) {
                EXPECT_EQ(after.Points[p].Rest.Text, before.Points[p].Rest.Text);
            }
        }
    }
}

// compare --vti checked without VTK: the file read by a reader of its own
// holds B - A of the kernel, bit for bit, over the region only.
TEST(PlannerTest, CompareVtiHoldsTheKernelsDifference)
{
    TScratchFolder scratch;
    for (std::size_t n = 0; n < DifferenceCases().size(); ++n) {
        const TDifferenceCase& c = DifferenceCases()[n];
        SCOPED_TRACE(c.Room);
        const fs::path folder = "case" + std::to_string(n);
        WriteDifferenceFolders(c, folder);
        const std::string vti = (folder / "d.vti").string();
        const TRunnerResult run = Plan({"compare", (folder / "A").string(), (folder / "B").string(), "--vti", vti});
        ASSERT_EQ(run.ExitCode, 0) << Shown(run);
        std::string why;
        const std::optional<TVtiRead> read = ReadVtiFile(vti, why);
        ASSERT_TRUE(read) << why;
        const TKernelDifference expected = KernelDifference(c);
        EXPECT_EQ(read->WholeExtent, (std::array<int, 6>{0, expected.Points[0] - 1, 0, expected.Points[1] - 1, 0,
                                                         expected.Points[2] - 1}));
        EXPECT_EQ(read->Origin, expected.Origin);
        EXPECT_EQ(read->Spacing, (std::array<double, 3>{expected.Step, expected.Step, expected.Step}));
        ASSERT_EQ(read->PointArrays.size(), std::size_t(MapRowCount));
        for (int row = 0; row < MapRowCount; ++row) {
            const std::vector<double>& values = read->PointArrays.at(MapRowInfo(row).Word);
            const std::vector<double>& want = expected.Rows[std::size_t(row)];
            ASSERT_EQ(values.size(), want.size()) << MapRowInfo(row).Word;
            for (std::size_t p = 0; p < values.size(); ++p)
                ASSERT_EQ(Bits(values[p]), Bits(want[p])) << MapRowInfo(row).Word << " point " << p;
        }
    }
}

struct TRefusalCase {
    std::vector<std::string> Arguments;
    int Exit;
    std::string Says;  // a part of standard error
};

// Bad command lines exit 2 quoting what was given, unusable folders 1;
// nothing is written by either.
TEST(PlannerTest, RefusalsAndTheirStatuses)
{
    TScratchFolder scratch;
    CopyWarehouse("wh");
    fs::create_directory("noroom");
    fs::copy_file("wh/Input.txt", "noroom/Input.txt");
    CopyWarehouse("badroom");
    TScratchFolder::WriteFile("badroom/Room.toml", "[room]\nsize = [20, 10, 4]\nstep = -1\n");
    fs::create_directories("roomdir/Room.toml");
    fs::copy_file("wh/Input.txt", "roomdir/Input.txt");
    CopyWarehouse("badinput");
    TScratchFolder::WriteFile("badinput/Input.txt", "t\n81\n0,02\n0\n");
    TScratchFolder::WriteFile("outside.tsv", "door\t1\t2\t3\npost\t21\t2\t3\n");
    fs::create_directory("coarse");
    TScratchFolder::WriteFile("coarse/Room.toml", "[room]\nsize = [20, 10, 4]\nstep = 0.5\n");
    fs::create_directory("smaller");
    TScratchFolder::WriteFile("smaller/Room.toml", "[room]\nsize = [10, 5, 4]\nstep = 0.25\n");
    CopyWarehouse("whole");
    TScratchFolder::WriteFile("whole/Room.toml", "[room]\nsize = [20, 10, 4]\nstep = 0.25\n");
    const std::string before = FileText("wh/Input.txt"), room = FileText("wh/Room.toml");
    const std::string list = FileText("outside.tsv");
    fs::create_symlink("wh/Input.txt", "to-input.png");
    fs::create_symlink("Input.txt", "own.png");
    fs::create_symlink("nowhere/out.txt", "into-nowhere.txt");
    fs::create_symlink("circle.txt", "circle.txt");
    fs::create_symlink("wh/Room.toml", "to-room.vti");

    const TRefusalCase cases[] = {
#if AXISMAP_RUNNER_PICTURES
        {{}, 1, "axismap-plan: no display for the window"},
#else
        {{}, 1, "axismap-plan: this build has no planner window; give a verb"},
#endif
        {{"--version"}, 0, ""},
        {{"plot"}, 2, "unknown verb 'plot'"},
        {{"sugest", "--add", "3", "wh"}, 2, "axismap-plan: unknown verb 'sugest' (score, "},
        {{"sugest", "wh"}, 2, "axismap-plan: unknown verb 'sugest' (score, "},
        {{"wh", "--add", "3"}, 2, "axismap-plan: unknown option '--add'"},
        {{"suggest", "--add", "0", "wh"}, 2, "'--add' takes a whole number of anchors from 1 to 50, not '0'"},
        {{"suggest", "--add=51", "wh"}, 2, "not '51'"},
        {{"score", "--csv", "--csv", "wh"}, 2, "'--csv' is given twice"},
        {{"score", "--version"}, 2, "unknown option '--version'"},
        {{"--csv", "score", "wh"}, 2,
         "axismap-plan: unknown option '--csv': a verb's options come after it, as axismap-plan score --csv"},
        {{"--add", "2", "score", "wh"}, 2, "axismap-plan: unknown option '--add'\n"},
        {{"robust", "wh", "wh"}, 2, "one folder at most"},
        {{"compare", "wh"}, 2, "needs two folders, A and B"},
        {{"compare", "wh", "wh", "--vti", "d.txt"}, 2, "needs a file name ending in .vti, not 'd.txt'"},
        {{"improve", "--time", "-1", "wh"}, 2, "'--time' needs a number of seconds above 0, not '-1'"},
        {{"improve", "--keep", "0", "wh"}, 2,
         "'--keep' takes anchor numbers from 1 to 50 in file order, as 1,3-5, not '0'"},
        {{"improve", "--keep=5-3", "wh"}, 2, "as 1,3-5, not '5-3'"},
        {{"improve", "--keep", "1,", "wh"}, 2, "as 1,3-5, not '1,'"},
        {{"improve", "--keep", "1-2-3", "wh"}, 2, "as 1,3-5, not '1-2-3'"},
        {{"improve", "--keep", "9", "wh"}, 1, "the layout has 6 anchors, so there is no anchor 9 to keep where it is"},
        {{"new", "fresh"}, 2, "needs the room's size"},
        {{"new", "--size", "20x10", "fresh"}, 2, "not '20x10'"},
        {{"new", "--size", "0x10x4", "fresh"}, 2, "three lengths in metres above 0, as 20x10x4, not '0x10x4'"},
        {{"new", "--size", "20,5x10x4", "fresh"}, 2,
         "three lengths in metres above 0, with a decimal point, as 20.5x10x4, not '20,5x10x4'"},
        {{"new", "--size", "20x10x4", "--step", "0,25", "fresh"}, 2,
         "'--step' needs a number of metres above 0, with a decimal point, as 0.25, not '0,25'"},
        {{"new", "--size", "200x10x4", "--step", "0.25", "fresh"}, 2,
         "axismap-plan new: '--step 0.25': a room of 200 x 10 x 4 m needs 801 grid points per axis at a step of "
         "0.25 m, more than 100; a step of 2.5 m fits"},
        // Made, and told what it cannot show.
        {{"new", "--size", "120x3x3", "thin"}, 0,
         "axismap-plan: warning: thin/Room.toml: the room is 2 grid points across along y and 2 grid points "
         "across along z at 2 m per grid unit: the figures can hardly tell places apart there; a step down to "
         "1.213 m still fits the room's 120 m in 100 grid points, else plan such a room in parts\n"},
        {{"new", "--size", "100x2x3", "corridor"}, 0,
         "axismap-plan: warning: corridor/Room.toml: the room is 2 grid points across along y and 2 grid points "
         "across along z at 2 m per grid unit: the figures can hardly tell places apart there; even the finest "
         "step that fits the room's 100 m in 100 grid points, 1.011 m, leaves it 2 grid points across along y, so "
         "plan such a room in parts\n"},
        {{"new", "--size", "20x10x4", "--step", "2.5", "coarser"}, 0,
         "axismap-plan: warning: coarser/Room.toml: the room is 2 grid points across along z at 2.5 m per grid "
         "unit: the figures can hardly tell places apart there; a step down to 0.203 m still fits the room's 20 m "
         "in 100 grid points, else plan such a room in parts\n"},
        {{"new", "--size", "20x10x4", "wh"}, 1, "wh/Room.toml exists already"},
        {{"new", "--size", "20x10x4", "badinput"}, 1, "badinput/Room.toml exists already"},
        {{"suggest", "--write", "wh/./Input.txt", "wh"}, 2, "add --in-place to write over it"},
        {{"suggest", "--in-place", "--write", "other.txt", "wh"}, 2, "give one of them"},
        // Files a plan cannot do without, and a room whose grid units mean
        // other metres.
        {{"suggest", "--write", "wh/Room.toml", "wh"}, 2, "'--write' names wh/Room.toml, the folder's room file"},
        {{"improve", "--write", "badroom/Room.toml", "wh"}, 2,
         "'--write' names badroom/Room.toml, a room file: the layout is an Input.txt"},
        {{"add", "--write", "outside.tsv", "outside.tsv", "wh"}, 2,
         "'--write' names outside.tsv, the list of anchors being added"},
        // Written, and told what it means in the room there.
        {{"suggest", "--write", "smaller/Input.txt", "wh"}, 0,
         "axismap-plan: warning: smaller/Input.txt beside smaller/Room.toml: anchor 2 'south-east corner, 3.5 m up' "
         "at 20 m, 0 m, 3.5 m,"},
        {{"suggest", "--write", "coarse/Input.txt", "wh"}, 2,
         "'--write' names coarse/Input.txt, whose room takes 0.5 m per grid unit; this layout's grid units are "
         "0.25 m, so its anchors would land elsewhere in that room"},
        // A file that cannot be written is refused before the work, not
        // after minutes of it.
        {{"suggest", "--write", "nowhere/out.txt", "wh"}, 2, "no folder 'nowhere' for '--write'"},
        // Through a link, before the work: where it leads, and a circle.
        {{"suggest", "--write", "into-nowhere.txt", "wh"}, 2, "no folder 'nowhere' for '--write'"},
        {{"suggest", "--write", "circle.txt", "wh"}, 2, "'circle.txt' is a link that leads in a circle"},
        {{"improve", "--write", "wh", "wh"}, 2, "'wh' is a folder; '--write' needs a file name"},
        {{"compare", "wh", "wh", "--vti", "nowhere/d.vti"}, 2, "no folder 'nowhere' for '--vti'"},
        // Before the work: the table would only go with it.
        {{"compare", "wh", "whole", "--vti", "d.vti"}, 1,
         "axismap-plan: --vti: the two rooms differ in step or region, so B - A has no common grid"},
        {{"wh", "--export", "nowhere/plan.png"}, 2, "axismap-plan: no folder 'nowhere' for '--export'"},
        // The plan's own files, by name or through a link.
        {{"wh", "--export", "wh/Room.toml"}, 2, "'--export wh/Room.toml' would overwrite the plan's own Room.toml"},
        {{"wh", "--export", "to-input.png"}, 2, "'--export to-input.png' would overwrite the plan's own Input.txt"},
        {{"--export", "own.png"}, 2, "'--export own.png' would overwrite the plan's own Input.txt"},
        {{"compare", "whole", "wh", "--vti", "to-room.vti"}, 2,
         "'--vti to-room.vti' would overwrite the plan's own Room.toml"},
        {{"wh", "--home"}, 2, "give FOLDER or --home, not both"},
        {{"score", "--home"}, 2, "unknown option '--home'"},
        {{"--home", "score"}, 2, "--home opens the window: give it without a verb"},
        {{"suggest", "--write", std::string(256, 'n'), "wh"}, 2, "is longer than the 255 bytes a name in its folder may have"},
        // An option that two verbs share, its value missing: the verb given
        // is named, not the other.
        {{"suggest", "--add=3", "--write"}, 2, "axismap-plan suggest: '--write' needs a file name"},
        {{"add"}, 2, "axismap-plan add: needs the LIST of anchors in metres (- for standard input)"},
        {{"add", "outside.tsv", "--write", "wh/Input.txt", "wh"}, 2, "add --in-place to write over it"},
        {{"add", "outside.tsv", "wh"}, 1, "axismap-plan: outside.tsv: line 2 (post): x must lie within the room, "
                                          "from 0 to 20 m"},
        {{"add", "wh", "wh"}, 1, "axismap-plan: wh: is a folder, not a list of anchors (the list comes first: add LIST "
                                 "[FOLDER])"},
        {{"add", "wh", "outside.tsv"}, 1, "axismap-plan: wh: is a folder, not a list of anchors (the list comes first"},
        {{"add", "--write=", "outside.tsv", "wh"}, 2, "axismap-plan add: '--write' needs a file name"},
        {{"add", "nolist.csv", "wh"}, 1, "axismap-plan: nolist.csv: cannot be read: No such file or directory"},
        {{"score", "missing"}, 1, "axismap-plan: missing does not exist"},
        {{"score", "noroom"}, 1, "noroom/Room.toml: missing"},
        {{"robust", "badroom"}, 1, "badroom/Room.toml line 3: room.step: must be"},
        {{"score", "roomdir"}, 1, "axismap-plan: roomdir/Room.toml is a folder, not a file"},
        {{"score", "badinput"}, 1, "badinput/Input.txt line 3: '0,02' is not a real number"},
    };
    for (const TRefusalCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.Arguments));
        const TRunnerResult run = Plan(c.Arguments);
        EXPECT_EQ(run.ExitCode, c.Exit) << Shown(run);
        EXPECT_NE(run.Stderr.find(c.Says), std::string::npos) << Shown(run);
        if (c.Exit != 0) {
            EXPECT_EQ(run.Stdout, "");
            EXPECT_EQ(std::count(run.Stderr.begin(), run.Stderr.end(), '\n'), c.Exit == 2 ? 2 : 1) << Shown(run);
        }
    }
    EXPECT_EQ(FileText("wh/Input.txt"), before);
    EXPECT_EQ(FileText("wh/Room.toml"), room);
    EXPECT_EQ(FileText("outside.tsv"), list);
    EXPECT_FALSE(fs::exists("coarse/Input.txt"));
    EXPECT_FALSE(fs::exists("fresh"));
    EXPECT_FALSE(fs::exists("other.txt"));
    EXPECT_FALSE(fs::exists("d.txt"));
    EXPECT_FALSE(fs::exists("d.vti"));

    // A folder that does not read leaves the others ranked, and the
    // status says that one failed.
    const TRunnerResult ranked = Plan({"score", "--csv", "wh", "missing", "whole"});
    EXPECT_EQ(ranked.ExitCode, 1) << Shown(ranked);
    EXPECT_TRUE(ranked.Stderr.starts_with("axismap-plan: missing does not exist\n")) << Shown(ranked);
    EXPECT_TRUE(ranked.Stdout.starts_with("folder,axis,")) << Shown(ranked);
    EXPECT_NE(ranked.Stdout.find("\nwh,XYZ,"), std::string::npos) << Shown(ranked);

    // Figures over different regions compare, and say so.
    const TRunnerResult compared = Plan({"compare", "wh", "whole"});
    EXPECT_EQ(compared.ExitCode, 0) << Shown(compared);
    EXPECT_EQ(compared.Stderr, "axismap-plan: warning: A and B are scored over different regions, A over 23247 grid "
                               "points at 0.25 m in a room of 20 x 10 x 4 m, B over 56457 grid points at 0.25 m in a "
                               "room of 20 x 10 x 4 m: their figures speak of different places\n");
    EXPECT_FALSE(fs::exists("nowhere"));
}

// A plan's files that are no files, or far too large, are refused at once:
// none holds the planner forever (a FIFO) or fills the memory (/dev/zero).
TEST(PlannerTest, FilesThatAreNoPlanFilesAreRefusedAtOnce)
{
    TScratchFolder scratch;
    const struct {
        const char* Name;
        std::function<void()> Make;
        std::string Why;
    } cases[] = {
        {"a FIFO for the room", [] { fs::remove("p/Room.toml"); ::mkfifo("p/Room.toml", 0600); },
         "p/Room.toml: a FIFO has this name, not a file"},
        {"a link to a device", [] { fs::remove("p/Room.toml"); fs::create_symlink("/dev/zero", "p/Room.toml"); },
         "p/Room.toml: a link to a device or socket has this name, not a file"},
        {"a link to nothing", [] { fs::remove("p/Room.toml"); fs::create_symlink("gone.toml", "p/Room.toml"); },
         "p/Room.toml: a link to a file that does not exist, or a circle of links"},
        {"a room file of 2 MB", [] { fs::resize_file("p/Room.toml", 2 << 20); },
         "p/Room.toml: more than 1 MB, too long for a room file"},
        {"an input of 65 MB", [] { fs::resize_file("p/Input.txt", 65 << 20); },
         "p/Input.txt: more than 64 MB, far more than a title, 50 points and notes need; not read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        fs::remove_all("p");
        CopyWarehouse("p");
        c.Make();
        const TRunnerResult run = Plan({"score", "p"});
        EXPECT_EQ(run.ExitCode, 1) << Shown(run);
        EXPECT_EQ(LastLine(run.Stderr), "axismap-plan: " + c.Why + "\n") << Shown(run);
    }
}

// A layout made without a room (for axismap) gets one: only Room.toml is
// written, once Input.txt reads, and what planning it needs is said.
TEST(PlannerTest, NewBesideAnInputKeepsItsAnchors)
{
    TScratchFolder scratch;
    CopyWarehouse("wh");
    fs::remove("wh/Room.toml");
    const std::string input = FileText("wh/Input.txt");
    const TRunnerResult made = Plan({"new", "--size", "20x10x4", "--step", "0.25", "wh"});
    EXPECT_EQ(made.ExitCode, 0) << Shown(made);
    EXPECT_EQ(made.Stdout, "Created wh/Room.toml for a room of 20 x 10 x 4 m at 0.25 m per grid unit, beside its "
                           "Input.txt, kept as it is (6 anchors).\n");
    EXPECT_EQ(made.Stderr.find("wh/Input.txt:"), std::string::npos) << "the anchors lie in the room: " << Shown(made);
    EXPECT_EQ(FileText("wh/Input.txt"), input);
    const TRunnerResult scored = Plan({"score", "wh"});
    EXPECT_EQ(scored.ExitCode, 0) << Shown(scored);

    // At a step the anchors' grid units do not fit, the slip is said.
    fs::remove("wh/Room.toml");
    const TRunnerResult coarse = Plan({"new", "--size", "20x10x4", "--step", "0.5", "wh"});
    EXPECT_EQ(coarse.ExitCode, 0) << Shown(coarse);
    EXPECT_NE(coarse.Stderr.find("outside the room"), std::string::npos) << Shown(coarse);

    fs::create_directory("bad");
    TScratchFolder::WriteFile("bad/Input.txt", "t\n81\n0,02\n0\n");
    const TRunnerResult refused = Plan({"new", "--size", "20x10x4", "bad"});
    EXPECT_EQ(refused.ExitCode, 1) << Shown(refused);
    EXPECT_NE(refused.Stderr.find("bad/Input.txt line 3: '0,02' is not a real number"), std::string::npos)
        << Shown(refused);
    EXPECT_FALSE(fs::exists("bad/Room.toml"));
}

// The menu entry opens the window on the home folder: --home stands for it.
TEST(PlannerTest, HomeIsTheWindowsFolder)
{
    TScratchFolder scratch;
    CopyWarehouse("wh");
    const char* previous = std::getenv("HOME");
    const std::string saved = previous ? previous : "";
    setenv("HOME", (scratch.Path() / "wh").c_str(), 1);
    const TRunnerResult drawn = Plan({"--home", "--export", "plan.png"});
    unsetenv("HOME");
    const TRunnerResult unset = Plan({"--home"});
    if (previous)
        setenv("HOME", saved.c_str(), 1);
#if AXISMAP_RUNNER_PICTURES
    EXPECT_EQ(drawn.ExitCode, 0) << Shown(drawn);
    EXPECT_GT(fs::file_size("plan.png"), 0u);
#else
    EXPECT_EQ(drawn.ExitCode, 1) << Shown(drawn);
#endif
    EXPECT_EQ(unset.ExitCode, 1) << Shown(unset);
    EXPECT_EQ(unset.Stderr, "axismap-plan: --home needs the variable HOME, which is not set.\n");
}

// Files the user keeps from being written are refused before the work, as
// the runner refuses them, and a long legal name takes its layout.
TEST(PlannerTest, ProtectedFilesAreRefusedBeforeTheWork)
{
    TScratchFolder scratch;
    CopyWarehouse("wh");
    CopyWarehouse("kept");
    TScratchFolder::WriteFile("kept.txt", "kept\n");
    fs::create_directory("closed");
    for (const char* name : {"kept.txt", "kept/Input.txt"})
        ASSERT_EQ(::chmod(name, 0444), 0);
    ASSERT_EQ(::chmod("closed", 0555), 0);
    for (const char* open : {".", "kept"})
        ASSERT_EQ(::chmod(open, 0777), 0);
    // A copy that nobody may start: the build may lie in root's home.
    const std::string planner = (fs::current_path() / "axismap-plan").string();
    fs::copy_file(AXISMAP_PLANNER, planner);
    ASSERT_EQ(::chmod(planner.c_str(), 0755), 0);
    const auto asNobody = [] {
        ForgetDisplay();
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(120);
    };
    const std::string keptInput = FileText("kept/Input.txt");
    const struct {
        std::vector<std::string> Arguments;
        std::string Problem;
    } cases[] = {
        {{"suggest", "--write", "kept.txt", "wh"},
         "axismap-plan suggest: 'kept.txt' is a read-only file; '--write' does not replace it"},
        {{"improve", "--write", "closed/out.txt", "wh"},
         "axismap-plan improve: the folder 'closed' of '--write' does not allow creating files"},
        {{"suggest", "--in-place", "kept"},
         "axismap-plan suggest: 'kept/Input.txt' is a read-only file; '--in-place' does not replace it"},
        {{"compare", "wh", "wh", "--vti", "closed/d.vti"},
         "axismap-plan compare: the folder 'closed' of '--vti' does not allow creating files"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Problem);
        const TRunnerResult run = RunProgram(planner, c.Arguments, asNobody);
        EXPECT_EQ(run.ExitCode, 2) << Shown(run);
        EXPECT_EQ(Lines(run.Stderr).front(), c.Problem) << Shown(run);
        EXPECT_EQ(run.Stdout, "");
    }
    EXPECT_EQ(FileText("kept.txt"), "kept\n");
    EXPECT_EQ(FileText("kept/Input.txt"), keptInput);
    EXPECT_TRUE(fs::is_empty("closed"));

    // The longest name a folder takes: the file written beside it first
    // must not outgrow it.
    const std::string longest(255, 'n');
    const TRunnerResult run = Plan({"suggest", "--write", longest, "wh"});
    ASSERT_EQ(run.ExitCode, 0) << Shown(run);
    EXPECT_NE(FileText(longest).find(" suggested 1"), std::string::npos);
    EXPECT_EQ(FolderEntries().count(longest), 1u);
}

// The synopsis of --help shows what must be given without brackets, as
// the manual page does.
TEST(PlannerTest, HelpShowsWhatMustBeGiven)
{
    const struct {
        const char* Verb;
        const char* Synopsis;
    } cases[] = {
        {"compare", "Usage: axismap-plan compare A B [--vti FILE.vti] [-h | --help]\n"},
        {"new", "Usage: axismap-plan new FOLDER --size XxYxZ [--step S] [-h | --help]\n"},
        {"robust", "Usage: axismap-plan robust [FOLDER] [--csv] [-h | --help]\n"},
    };
    for (const auto& c : cases) {
        const TRunnerResult run = Plan({c.Verb, "--help"});
        ASSERT_EQ(run.ExitCode, 0) << Shown(run);
        EXPECT_EQ(Lines(run.Stdout).front() + "\n", c.Synopsis) << Shown(run);
    }
}

// An answer that cannot be written to standard output fails: a script
// reading a full disk's nothing must not take it for a score.
TEST(PlannerTest, AnAnswerThatCannotBeWrittenFails)
{
    TScratchFolder scratch;
    CopyWarehouse("hall");
    const auto toFullDisk = [] {
        ForgetDisplay();
        const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
        if (full < 0 || ::dup2(full, STDOUT_FILENO) < 0)
            ::_exit(120);
    };
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{"--help"}, {"score", "hall"}, {"robust", "--csv", "hall"}}) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        const TRunnerResult run = RunProgram(AXISMAP_PLANNER, arguments, toFullDisk);
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_EQ(LastLine(run.Stderr), "axismap-plan: cannot write to standard output: No space left on device\n");
    }
    // A change whose table cannot be shown is not made: a script that sees
    // the failure and tries again would otherwise make it twice.
    const std::string before = FileText("hall/Input.txt");
    const TRunnerResult run = RunProgram(AXISMAP_PLANNER, {"suggest", "--in-place", "hall"}, toFullDisk);
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(LastLine(run.Stderr),
              "axismap-plan: cannot write to standard output: No space left on device; nothing was written\n");
    EXPECT_EQ(FileText("hall/Input.txt"), before);
}

// An Input.txt whose grid does not reach over the room: the planner says
// so, and what it writes carries the grid size that does.
TEST(PlannerTest, GridSizeThatDoesNotCoverTheRoom)
{
    TScratchFolder scratch;
    CopyWarehouse("wh");
    std::string text = FileText("wh/Input.txt");
    text.replace(text.find("\n81 ") + 1, 2, "40");
    TScratchFolder::WriteFile("wh/Input.txt", text);
    const TRunnerResult run = Plan({"suggest", "--write", "out.txt", "wh"});
    ASSERT_EQ(run.ExitCode, 0) << Shown(run);
    EXPECT_NE(run.Stderr.find("axismap-plan: warning: wh/Input.txt's grid size 40 does not cover the room of "
                              "20 x 10 x 4 m at a step of 0.25 m: that takes 81; the figures are of that grid, "
                              "beyond what a run of this file computes, and what is written carries that size\n"),
              std::string::npos)
        << Shown(run);
    std::string expected = text;
    expected.replace(expected.find("\n40 ") + 1, 2, "81");
    expected.replace(expected.find("\n6 ") + 1, 1, "7");
    const std::string written = FileText("out.txt");
    EXPECT_EQ(written.substr(0, expected.size()), expected);
}

// What the planner warns of in the warehouse's files, each a slip it works
// on with as the run would: an anchor beyond the room's walls (grid units
// taken for metres), an error scale that turns the figures about, walls
// whose mount height takes in no row (suggest goes on with the ceiling).
TEST(PlannerTest, SlipsInTheFilesAreSaid)
{
    const struct {
        const char* File;
        const char* From;  // replaced by To
        const char* To;
        const char* LineAfter;  // inserted after the line of To, or nullptr
        std::vector<std::string> Arguments;
        const char* Warning;
    } cases[] = {
        {"wh/Input.txt", "\n6 ", "\n7 ", "100 20 8 typo\n", {"score", "wh"},
         "wh/Input.txt: anchor 1 'typo' at 25 m, 5 m, 2 m lies outside the room of 20 x 10 x 4 m"},
        {"wh/Input.txt", "\n0.02 ", "\n-0.02 ", nullptr, {"score", "wh"},
         "wh/Input.txt's error scale is -0.02: values are negative and lowest where the directions spread least, so "
         "a lower figure no longer means a better layout; the planner's figures expect a finite scale above 0, "
         "such as 0.02"},
        // How Input.txt was read, as the runner warns of it.
        {"wh/Input.txt", "\n6 ", "\n8 ", nullptr, {"score", "wh"},
         "wh/Input.txt line 11: the file ends after 6 of the 8 reference points: the missing ones read as (0, 0, 0)"},
        {"wh/Input.txt", "\n40 20 16 ", "\n40 0 10 ", nullptr, {"robust", "wh"},
         "wh/Input.txt line 10: reference point 6 lies at (40, 0, 10), where reference point 5 on line 9 lies: it "
         "adds nothing to the spread"},
        {"wh/Room.toml", "height = [2.0, 4.0]", "height = [5.0, 6.0]", nullptr, {"suggest", "wh"},
         "wh/Room.toml: mounts.height 5 to 6 m takes in no row of wall candidates (the walls are 4 m high, "
         "candidates every 0.5 m): only the ceiling gives candidates"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.To);
        TScratchFolder scratch;
        CopyWarehouse("wh");
        std::string text = FileText(c.File);
        const std::size_t at = text.find(c.From);
        text.replace(at, std::strlen(c.From), c.To);
        if (c.LineAfter != nullptr)
            text.insert(text.find('\n', at + 1) + 1, c.LineAfter);
        TScratchFolder::WriteFile(c.File, text);
        const TRunnerResult run = Plan(c.Arguments);
        ASSERT_EQ(run.ExitCode, 0) << Shown(run);
        EXPECT_EQ(run.Stderr, "axismap-plan: warning: " + std::string(c.Warning) + "\n") << Shown(run);
        if (c.Arguments.front() == "suggest") {
            EXPECT_NE(run.Stdout.find(", 4 m (grid"), std::string::npos) << "on the ceiling\n" << Shown(run);
        }
    }
}

// Ctrl+C while suggest works: status 130, one line, and the Input.txt it
// was to write over as it was, with no file left beside it. The planner
// runs on one core with work for many seconds there (the whole hall as
// region and candidates inside it too: seconds for each anchor), so that
// it is still at work when its progress shows (after a second), however
// many cores the machine has and however fast each is.
TEST(PlannerTest, CtrlCStopsCleanly)
{
    TScratchFolder scratch;
    CopyWarehouse("wh");
    TScratchFolder::WriteFile("wh/Room.toml", "[room]\nsize = [20.0, 10.0, 4.0]\nstep = 0.25\n[mounts]\n"
                                              "surfaces = [\"walls\", \"ceiling\", \"inside\"]\nspacing = 0.5\n");
    const std::string before = FileText("wh/Input.txt");
    bool sent = false;
    const auto onOneCore = [] {
        ForgetDisplay();
        cpu_set_t cpus;
        if (::sched_getaffinity(0, sizeof cpus, &cpus) == 0) {
            int first = 0;
            while (!CPU_ISSET(first, &cpus))
                ++first;
            CPU_ZERO(&cpus);
            CPU_SET(first, &cpus);
            ::sched_setaffinity(0, sizeof cpus, &cpus);
        }
    };
    const TRunnerResult run = RunProgram(AXISMAP_PLANNER, {"suggest", "--add", "30", "--in-place", "wh"}, onOneCore,
                                         [&](int pid, const std::string& text) {
                                             if (!sent && text.find("% done") != std::string::npos) {
                                                 sent = true;
                                                 ::kill(pid, SIGINT);
                                             }
                                         });
    ASSERT_TRUE(sent) << Shown(run);
    EXPECT_EQ(run.ExitCode, 130) << Shown(run);
    EXPECT_EQ(LastLine(run.Stderr), "axismap-plan: stopped by Ctrl+C; nothing was written\n");
    EXPECT_EQ(FileText("wh/Input.txt"), before);
    EXPECT_EQ(FolderEntries("wh"), (std::set<std::string>{"Input.txt", "Room.toml"}));
}

}  // namespace
