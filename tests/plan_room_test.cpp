// Rooms in metres: Room.toml read and written back, the step and grid rules
// with metres compared as a user expects, every refusal with its line, key
// and what is allowed, and the mount candidates.
#include "plan/mounts.h"
#include "plan/new_plan.h"
#include "plan/room_file.h"
#include "support/files.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <limits>
#include <set>
#include <sstream>
#include <tuple>

namespace {

// A refused text is recorded as a failure of the running test with the reader's reason, but the
// test goes on: the caller gets a default room, so Value() is only asked of an outcome that holds
// one and the expectations that follow fail in their own right.
TRoom Read(const std::string& text)
{
    TOutcome<TRoom> room = ReadRoomText(text);
    if (!room)
        ADD_FAILURE() << room.Why();
    return room ? room.Value() : TRoom{};
}

// A region as its first grid index and its number of points per axis.
struct TRegionSpan {
    // The number of points is kept instead of the last index, so that a table row can be checked
    // against the lengths: 20 m at 0.25 m is 80 steps and so 81 points.
    std::array<int, 3> First, Count;

    // Turns the span into the inclusive bounds TGridBox holds, low and high for each axis in turn.
    // {{0, 0, 2}, {81, 41, 7}} becomes 0 to 80, 0 to 40 and 2 to 8; a count of 1 gives a low equal
    // to its high, a region one plane thick.
    TGridBox Box() const
    {
        return {First[0], First[0] + Count[0] - 1, First[1], First[1] + Count[1] - 1, First[2],
                First[2] + Count[2] - 1};
    }
};

struct TGridCase {
    const char* Text;
    // Compared for equality, not nearness: the default step must be the very double that the
    // decimal literal gives.
    double Step;
    // One number for all three axes, set by the longest side. It never falls below 2 here, even
    // for a room of a millimetre, whose region still holds the single point 0.
    int GridSize;
    TRegionSpan Region;
};

TEST(PlanRoomTest, StepGridSizeAndRegion)
{
    const TGridCase cases[] = {
        // The default step: the smallest of 0.01, 0.02, 0.025, 0.05 ... that fits in 100 points.
        {"[room]\nsize = [20.0, 10.0, 4.0]\n", 0.25, 81, {{0, 0, 0}, {81, 41, 17}}},
        {"[room]\nsize = [20, 10, 4]\n[region]\nmin = [0, 0, 0.5]\nmax = [20, 10, 2]\n", 0.25, 81,
         {{0, 0, 2}, {81, 41, 7}}},
        {"[room]\nsize = [1, 1, 1]\n", 0.02, 51, {{0, 0, 0}, {51, 51, 51}}},
        {"[room]\nsize = [0.99, 0.5, 0.5]\n", 0.01, 100, {{0, 0, 0}, {100, 51, 51}}},
        {"[room]\nsize = [100, 3, 3]\n", 2, 51, {{0, 0, 0}, {51, 2, 2}}},
        {"[room]\nsize = [0.001, 0.001, 0.001]\n", 0.01, 2, {{0, 0, 0}, {1, 1, 1}}},
        // Metres that are whole multiples of the step in decimals are so on the grid:
        // 0.3 / 0.1 is 2.9999999999999996 in doubles.
        {"[room]\nsize = [0.3, 0.7, 0.6]\nstep = 0.1\n[region]\nmin = [0.3, 0.1, 0.2]\nmax = [0.3, 0.7, 0.6]\n", 0.1,
         8, {{3, 1, 2}, {1, 7, 5}}},
        {"[room]\nsize = [2, 1, 1]\nstep = 0.25\n[region]\nmin = [0.5, 0.5, 0.5]\nmax = [0.5, 0.75, 1]\n", 0.25, 9,
         {{2, 2, 2}, {1, 2, 3}}},
        // A size between grid points: the grid reaches past it, the room's points stop before it.
        {"[room]\nsize = [20.1, 10, 4]\nstep = 0.25\n", 0.25, 82, {{0, 0, 0}, {81, 41, 17}}},
        {"[room]\nsize = [4, 4, 4]\nstep = 0.3\n[region]\nmin = [0.29, 0, 0]\nmax = [0.61, 4, 4]\n", 0.3, 15,
         {{1, 0, 0}, {2, 14, 14}}},
    };
    for (const TGridCase& c : cases) {
        // Names the room text in every failure below, also in one that Read records, since all
        // cases share the same lines.
        SCOPED_TRACE(c.Text);
        const TRoom room = Read(c.Text);
        EXPECT_EQ(room.Step, c.Step);
        EXPECT_EQ(room.GridSize, c.GridSize);
        EXPECT_EQ(room.Region, c.Region.Box());
    }
}

// The helpers that every conversion from metres rests on. A quotient within the tolerance of a
// whole number is taken as that number, so that region bounds, grid sizes and candidates agree on
// which multiple a length is; a plain floor of 0.3 / 0.1 would give 2 instead of 3.
TEST(PlanRoomTest, MetresAgainstTheGridWithinABillionthOfAStep)
{
    EXPECT_EQ(GridUnits(0.3, 0.1), 3);
    EXPECT_EQ(GridUnits(0.5, 0.25), 2);
    EXPECT_EQ(GridUnits(0.7, 0.1), 7);
    EXPECT_EQ(GridUnits(0.35, 0.1), 0.35 / 0.1);  // not a whole number: kept as it is
    // Counts the multiples from 0 on, with 0 itself: up to 0.3 there are 0, 0.1, 0.2 and 0.3, so
    // 4, while 0.29 stops short of the last and gives 3.
    EXPECT_EQ(MultiplesUpTo(0.3, 0.1), 4);
    EXPECT_EQ(MultiplesUpTo(0.29, 0.1), 3);
    // Gives the index of a multiple, not a count and not metres: 0.31 lies past index 3, so the
    // first multiple from there is index 4.
    EXPECT_EQ(FirstMultipleFrom(0.3, 0.1), 3);
    EXPECT_EQ(FirstMultipleFrom(0.31, 0.1), 4);
    EXPECT_EQ(GridPointsCovering(0.3, 0.1), 4);
    EXPECT_EQ(GridPointsCovering(20, 0.25), 81);
    // 3 * 0.1 is 0.30000000000000004 in doubles, which a message must not show to someone who
    // typed 0.3.
    EXPECT_EQ(MetresText(3 * 0.1), "0.3");
    EXPECT_EQ(MetresText(20), "20");
    EXPECT_EQ(MetresText(3.425), "3.425");
    EXPECT_EQ(SizeText({20, 10, 4}), "20 x 10 x 4 m");
}

struct TRefusal {
    // A std::string with its length and not a C string, because the UTF-16 cases hold zero bytes:
    // "[\0r\0" has to reach the reader as 4 bytes and would end after the first as a C string.
    std::string Text;
    std::string Message;
};

// Messages are compared whole, so a change of wording has to be made here too. A missing size is
// placed at its table's line, or at no line where the text is empty. The numbers in them can be
// worked out: 30 m at 0.25 m is 121 points, and a spacing of 0.01 m inside 20 x 10 x 4 m gives
// 2001 x 1001 x 401 = 803203401 candidates.
TEST(PlanRoomTest, RefusalsNameTheLineTheKeyAndWhatIsAllowed)
{
    const TRefusal cases[] = {
        {"[room]\nsize = [20.0, 10.0, 4.0]\nstep = 0\n",
         "Room.toml line 3: room.step: must be a positive number of metres, e.g. 0.25"},
        {"[room]\nsize = [20.0, 10.0, 4.0]\nstep = \"0.25\"\n",
         "Room.toml line 3: room.step: must be a positive number of metres, e.g. 0.25"},
        {"[room]\nsize = [20.0, 10.0, 4.0]\nstep = inf\n",
         "Room.toml line 3: room.step: must be a positive number of metres, e.g. 0.25"},
        {"[room]\nsize = [20.0, 10.0]\n",
         "Room.toml line 2: room.size: must be three positive lengths in metres, e.g. [20.0, 10.0, 4.0]"},
        {"[room]\nsize = [20.0, -10.0, 4.0]\n",
         "Room.toml line 2: room.size: must be three positive lengths in metres, e.g. [20.0, 10.0, 4.0]"},
        {"[room]\nstep = 0.25\n",
         "Room.toml line 1: room.size: is required; it must be three positive lengths in metres, e.g. [20.0, 10.0, "
         "4.0]"},
        {"", "Room.toml: room.size: is required; it must be three positive lengths in metres, e.g. [20.0, 10.0, 4.0]"},
        {"[room]\nsize = [20, 10, 4]\n\n[mounts]\nspaceing = 0.5\n",
         "Room.toml line 5: mounts.spaceing: unknown key; allowed in [mounts]: surfaces, height, spacing"},
        {"[room]\nsize = [20, 10, 4]\n# [goal]\nmeasure = \"median\"\n",
         "Room.toml line 4: room.measure: unknown key; allowed in [room]: size, step ('measure' belongs in [goal]: "
         "give it that line above)"},
        {"[room]\nsize = [20, 10, 4]\n[goal]\nstep = 0.25\n",
         "Room.toml line 4: goal.step: unknown key; allowed in [goal]: axis, measure, threshold ('step' belongs in "
         "[room]: move it under that line)"},
        {"[rooms]\nsize = [20, 10, 4]\n",
         "Room.toml line 1: rooms: unknown; allowed here: the tables [room], [region], [mounts], [goal]"},
        {"size = [20, 10, 4]\n",
         "Room.toml line 1: size: unknown; allowed here: the tables [room], [region], [mounts], [goal] ('size' "
         "belongs in [room]: give it that line above)"},
        {"room = 5\n", "Room.toml line 1: room: must be a table, [room]"},
        {std::string("\xFF\xFE[\0r\0", 6),
         "Room.toml: the file is UTF-16 text, as some editors save \"Unicode\", but a room file is UTF-8: save it as "
         "UTF-8"},
        {std::string("[\0r\0", 4),
         "Room.toml: the file is UTF-16 text, as some editors save \"Unicode\", but a room file is UTF-8: save it as "
         "UTF-8"},
        {"[room]\nsize = [30, 10, 4]\nstep = 0.25\n",
         "Room.toml line 3: room.step: a room of 30 x 10 x 4 m needs 121 grid points per axis at a step of 0.25 m, "
         "more than 100; a step of 0.5 m fits"},
        {"[room]\nsize = [20, 10, 4]\n[region]\nmin = [0, 0, 0]\nmax = [21, 10, 2]\n",
         "Room.toml line 5: region.max: must be three lengths in metres within the room, e.g. [20.0, 10.0, 2.0] "
         "(0 to 20 m along x)"},
        {"[room]\nsize = [20, 10, 4]\n[region]\nmin = [0, 0, 3]\nmax = [20, 10, 2]\n",
         "Room.toml line 5: region.max: must not lie below region.min; along z it does ([20, 10, 2] below [0, 0, "
         "3])"},
        {"[room]\nsize = [20, 10, 4]\n[region]\nmin = [0.1, 0.1, 0.1]\nmax = [0.2, 0.2, 0.2]\n",
         "Room.toml line 5: region.max: the region [0.1, 0.1, 0.1] to [0.2, 0.2, 0.2] holds no grid point at a step "
         "of 0.25 m; widen it to take in a whole multiple of the step along each axis"},
        {"[room]\nsize = [20, 10, 4]\n[mounts]\nsurfaces = [\"walls\", \"roof\"]\n",
         "Room.toml line 4: mounts.surfaces: must list one or more of \"walls\", \"ceiling\", \"floor\" and "
         "\"inside\", e.g. [\"walls\", \"ceiling\"]"},
        {"[room]\nsize = [20, 10, 4]\n[mounts]\nsurfaces = []\n",
         "Room.toml line 4: mounts.surfaces: must list one or more of \"walls\", \"ceiling\", \"floor\" and "
         "\"inside\", e.g. [\"walls\", \"ceiling\"]"},
        {"[room]\nsize = [20, 10, 4]\n[mounts]\nheight = [4, 2]\n",
         "Room.toml line 4: mounts.height: must be two heights in metres from the floor, the lower first, e.g. "
         "[2.0, 4.0]"},
        {"[room]\nsize = [20, 10, 4]\n[mounts]\nsurfaces = [\"inside\"]\nspacing = 0.01\n",
         "Room.toml line 5: mounts.spacing: a spacing of 0.01 m gives 803203401 candidates or so, more than 1000000; "
         "choose a larger spacing"},
        {"[room]\nsize = [20, 10, 4]\n[goal]\naxis = \"W\"\n",
         "Room.toml line 4: goal.axis: must be one of \"X\", \"Y\", \"Z\", \"XY\" and \"XYZ\""},
        {"[room]\nsize = [20, 10, 4]\n[goal]\nmeasure = \"mean\"\n",
         "Room.toml line 4: goal.measure: must be one of \"worst\", \"p95\", \"median\" and \"share\""},
        {"[room]\nsize = [20, 10, 4]\nstep = 1e-300\n",
         "Room.toml line 3: room.step: a room of 20 x 10 x 4 m needs a billion or more grid points per axis at a "
         "step of 1e-300 m, more than 100; a step of 0.25 m fits"},
        {"[room]\nsize = [20, 10, 4]\n[goal]\nthreshold = nan\n",
         "Room.toml line 4: goal.threshold: must be a finite number above 0, e.g. 0.15"},
        // No value lies at or below these: the share would be 0 whatever
        // the layout, and the runner's summary refuses them too.
        {"[room]\nsize = [20, 10, 4]\n[goal]\nthreshold = -1\n",
         "Room.toml line 4: goal.threshold: must be a finite number above 0, e.g. 0.15"},
        {"[room]\nsize = [20, 10, 4]\n[goal]\nthreshold = 0\n",
         "Room.toml line 4: goal.threshold: must be a finite number above 0, e.g. 0.15"},
        {"[room]\nsize = [20, 10, 4]\n\"a\\u0001b\" = 1\n",
         "Room.toml line 3: room.a\\x01b: unknown key; allowed in [room]: size, step"},
    };
    for (const TRefusal& c : cases) {
        TOutcome<TRoom> room = ReadRoomText(c.Text);
        // Ends the test at the first text that is accepted, since the next line asks for a reason
        // that only a refusal has.
        ASSERT_FALSE(room.Ok()) << c.Text;
        EXPECT_EQ(room.Why(), c.Message) << c.Text;
    }
    // TOML syntax: toml++'s own words after the place.
    const TOutcome<TRoom> broken = ReadRoomText("[room]\nsize = [20, 10, 4\n", "plans/a/Room.toml");
    ASSERT_FALSE(broken.Ok());
    // Searching backwards from position 0 can match only at the start, so this checks the prefix
    // alone. It shows that the path given as second argument takes the place of the plain
    // Room.toml in the message, and leaves the parser's own wording free to change.
    EXPECT_EQ(broken.Why().rfind("plans/a/Room.toml line ", 0), 0u) << broken.Why();
}

// Equality has to hold for every double, so the writer may not round. One room sets every optional
// key, the other none, and the keys left out must come back unset and not filled in with the
// defaults the reader works out.
TEST(PlanRoomTest, SettingsReadBackExactlyAsWritten)
{
    TRoomSettings full;
    full.Size = {20, 10.1, 4};
    full.Step = 0.25;
    // A third has no short decimal form: written with a fixed small number of digits it would read
    // back as another double.
    full.RegionMin = {0.3, 1.0 / 3, 0.5};
    full.RegionMax = {19.7, 10, 2};
    full.Surfaces = std::vector<TSurface>{TSurface::Inside, TSurface::Walls, TSurface::Floor, TSurface::Ceiling};
    // The sum is 0.30000000000000004 and not 0.3. The tidy form that MetresText gives in messages
    // would lose the difference, so the file needs a text of its own.
    full.Height = std::array<double, 2>{0.1 + 0.2, 4};
    full.Spacing = 0.5;
    full.GoalRow = 3;
    full.GoalMeasure = TMeasure::Share;
    full.Threshold = 1e-5;
    TRoomSettings minimal;
    minimal.Size = {1e-3, 12345.678, 7};
    for (const TRoomSettings& settings : {full, minimal}) {
        const std::string text = RoomFileText(settings);
        const TOutcome<TRoom> room = ReadRoomText(text);
        ASSERT_TRUE(room.Ok()) << room.Why() << "\n" << text;
        EXPECT_EQ(room.Value().Settings, settings) << text;
    }
    // Unset keys leave no line behind, and no empty tables either. A whole length is written as
    // 7.0, where SizeText would show 7.
    EXPECT_EQ(RoomFileText(minimal), "[room]\nsize = [0.001, 12345.678, 7.0]\n");

    TScratchFolder folder;
    ASSERT_TRUE(WriteRoomFile("Room.toml", full).Ok());
    const TOutcome<TRoom> room = ReadRoomFile("Room.toml");
    ASSERT_TRUE(room.Ok()) << room.Why();
    EXPECT_EQ(room.Value().Settings, full);
    // Nothing here creates the folder, so reading and writing both have to come back as refused
    // outcomes.
    EXPECT_FALSE(ReadRoomFile("missing/Room.toml").Ok());
    EXPECT_FALSE(WriteRoomFile("missing/Room.toml", full).Ok());
}

// A room changed in the window keeps the file's comments and layout: only
// the keys that changed are set anew, added or taken away.
TEST(PlanRoomTest, AnEditedFileKeepsWhatDidNotChange)
{
    // Each part of this text is something an edit could destroy: comments after values, a list
    // over two lines, a blank line between tables, and a commented [goal] that must not be
    // mistaken for the table itself.
    const std::string hall = "# The hall, surveyed in May.\n"
                             "[room]\n"
                             "size = [20.0, 10.0, 4.0]   # inside the walls\n"
                             "step = 0.25\n"
                             "\n"
                             "[mounts]\n"
                             "surfaces = [\"walls\",\n"
                             "            \"ceiling\"]  # no floor: forklifts\n"
                             "spacing = 0.5\n"
                             "# [goal] left to its defaults\n";
    const TRoomSettings read = Read(hall).Settings;
    struct TCase {
        const char* Name;
        // Changes a copy of the settings as the window would; the edit is then found by comparing
        // them with what the old text says.
        std::function<void(TRoomSettings&)> Change;
        std::string Text;  // the file written
    };
    // The expected texts are cut out of the hall's by length: 32 characters run from the opening
    // to the closing bracket of the two-line list and leave the comment after it, and 14 take the
    // whole spacing line with its line end. A change to the hall's text must keep these counts
    // right.
    const TCase cases[] = {
        {"a value", [](TRoomSettings& s) { s.Step = 0.5; }, std::string(hall).replace(hall.find("0.25"), 4, "0.5")},
        {"a value over two lines", [](TRoomSettings& s) { s.Surfaces = std::vector{TSurface::Walls}; },
         std::string(hall).replace(hall.find("[\"walls\",\n"), 32, "[\"walls\"]")},
        {"a key taken away", [](TRoomSettings& s) { s.Spacing.reset(); },
         std::string(hall).replace(hall.find("spacing"), 14, "")},
        {"a key added to its table", [](TRoomSettings& s) { s.Height = std::array{2.0, 4.0}; },
         std::string(hall).replace(hall.find("# [goal]"), 0, "height = [2.0, 4.0]\n")},
        {"a table added at the end", [](TRoomSettings& s) { s.Threshold = 0.15; },
         hall + "\n[goal]\nthreshold = 0.15\n"},
        {"nothing", [](TRoomSettings&) {}, hall},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh copy for each case, so that the changes do not add up and each text differs from
        // the hall's in one place.
        TRoomSettings settings = read;
        c.Change(settings);
        const std::string edited = EditedRoomText(hall, settings);
        EXPECT_EQ(edited, c.Text);
        // The text alone could match a wrong expectation; reading it back shows that it means the
        // changed settings.
        EXPECT_EQ(Read(edited).Settings, settings);
    }
    // A last line without its line end gets one before what is added.
    TRoomSettings stepped = Read("[room]\nsize = [1.0, 1.0, 1.0]").Settings;
    stepped.Step = 0.1;
    EXPECT_EQ(EditedRoomText("[room]\nsize = [1.0, 1.0, 1.0]", stepped), "[room]\nsize = [1.0, 1.0, 1.0]\nstep = 0.1\n");
    // Where an edit in place would not read back so, the file is written anew.
    const std::string inlined = "room = { size = [1.0, 1.0, 1.0], step = 0.5 }\n";
    // The step sits inside an inline table, so taking it away is no matter of dropping a line. The
    // expected text is the one written for a new file.
    TRoomSettings unstepped = Read(inlined).Settings;
    unstepped.Step.reset();
    EXPECT_EQ(EditedRoomText(inlined, unstepped), RoomFileText(unstepped));
    // This text has an unclosed table name and does not parse, so there is no layout to keep and
    // the settings alone make the file.
    EXPECT_EQ(EditedRoomText("[room\n", unstepped), RoomFileText(unstepped));
}

// Checks a plan made from a size and an optional step: an empty layout, a grid that covers the
// room, and a Room.toml whose commented defaults are the ones the reader would use. That last part
// breaks when a default changes in the reader but not in the text offered to the user.
TEST(PlanRoomTest, NewPlanCoversTheRoom)
{
    const TOutcome<TNewPlan> plan = NewPlan({20, 10, 4}, std::nullopt);
    ASSERT_TRUE(plan.Ok()) << plan.Why();
    EXPECT_EQ(plan.Value().Input.GridSize, 81);
    EXPECT_EQ(plan.Value().Input.RefCount, 0);
    EXPECT_TRUE(plan.Value().Input.Points.empty());
    EXPECT_EQ(plan.Value().Room.Step, 0.25);  // written, since the grid units depend on it
    EXPECT_EQ(NewPlan({20, 10, 4}, 0.5).Value().Input.GridSize, 41);
    // A step that was asked for is refused when it does not fit, at 121 points here, and not
    // quietly replaced by one that does.
    EXPECT_FALSE(NewPlan({30, 10, 4}, 0.25).Ok());

    // Its Room.toml reads as the room, also with every default shown in
    // its comments taken in.
    for (const TOutcome<TNewPlan>& made : {NewPlan({20, 10, 4}, std::nullopt), NewPlan({0.3, 2.5, 1.1}, 0.1)}) {
        ASSERT_TRUE(made.Ok()) << made.Why();
        const std::string& text = made.Value().RoomText;
        std::istringstream lines(text);
        // Collects the text with its defaults switched on. A line loses its "# " when it starts a
        // table, as "# [region]", or holds " = ", as a key does. Prose in the new file's comments
        // must therefore not contain " = ", or it would be read as a key here.
        std::string uncommented;
        for (std::string line; std::getline(lines, line);)
            uncommented += (line.starts_with("# [") || (line.starts_with("# ") && line.find(" = ") != std::string::npos)
                                ? line.substr(2)
                                : line) +
                           "\n";
        const TRoom room = Read(text), full = Read(uncommented);
        SCOPED_TRACE(uncommented);
        // An unset optional equals no value, so this and the next line also show that the
        // commented keys were really taken in. Without them the comparisons below would hold
        // trivially, for two readings of the same settings.
        EXPECT_EQ(full.Settings.RegionMax, room.Size);
        EXPECT_EQ(full.Settings.Spacing, room.Mounts.Spacing);
        EXPECT_EQ(full.Step, room.Step);
        EXPECT_EQ(full.Region, room.Region);
        EXPECT_EQ(full.RegionMin, room.RegionMin);
        EXPECT_EQ(full.RegionMax, room.RegionMax);
        EXPECT_EQ(std::tie(full.Mounts.Walls, full.Mounts.Ceiling, full.Mounts.Floor, full.Mounts.Inside,
                           full.Mounts.HeightMin, full.Mounts.HeightMax, full.Mounts.Spacing),
                  std::tie(room.Mounts.Walls, room.Mounts.Ceiling, room.Mounts.Floor, room.Mounts.Inside,
                           room.Mounts.HeightMin, room.Mounts.HeightMax, room.Mounts.Spacing));
        EXPECT_EQ(std::tie(full.Goal.Row, full.Goal.Measure, full.Goal.Threshold),
                  std::tie(room.Goal.Row, room.Goal.Measure, room.Goal.Threshold));
    }

    // A size typed as one word. Size is looked at only where Ok is true; the refused cases leave
    // it at its default.
    struct TSizeCase {
        const char* Text;
        bool Ok;
        TPoint3 Size;
    };
    const TSizeCase sizes[] = {
        {"20x10x4", true, {20, 10, 4}}, {"2.5X3x0.75", true, {2.5, 3, 0.75}}, {"20x10", false, {}},
        {"20x10x4x1", false, {}},       {"20x0x4", false, {}},                {"20x-1x4", false, {}},
        {"x10x4", false, {}},           {"20 x10x4", false, {}},              {"infx1x1", false, {}},
    };
    for (const TSizeCase& c : sizes) {
        const TOutcome<TPoint3> size = RoomSizeOfText(c.Text);
        EXPECT_EQ(size.Ok(), c.Ok) << c.Text;
        // A wrong acceptance has been reported one line above; the value is compared only where
        // there is one and one was expected.
        if (size.Ok() && c.Ok) {
            EXPECT_EQ(size.Value(), c.Size) << c.Text;
        }
    }
    // A decimal comma is shown with points; what would not read so is not.
    EXPECT_EQ(RoomSizeOfText("20,5x10x4").Why(),
              "the room size must be three positive lengths in metres with decimal points, as 20.5x10x4");
    // With a point for the comma this is still only two lengths, so the message falls back to the
    // plain example instead of offering a corrected form that would be refused again.
    EXPECT_EQ(RoomSizeOfText("20,5x10").Why(), "the room size must be three positive lengths in metres, as 20x10x4");
}

// The example's room, as the planner reads it beside its Input.txt.
TEST(PlanRoomTest, WarehouseExample)
{
    const TOutcome<TRoom> room =
        ReadRoomFile((std::filesystem::path(AXISMAP_SOURCE_DIR) / "examples/warehouse/Room.toml").string());
    ASSERT_TRUE(room.Ok()) << room.Why();
    EXPECT_EQ(room.Value().GridSize, 81);
    // The extra parentheses are needed: the macro would otherwise take the commas between the
    // braces as separators of its arguments.
    EXPECT_EQ(room.Value().Region, (TGridBox{0, 80, 0, 40, 2, 8}));
    EXPECT_EQ(room.Value().Goal.Row, 4);
    EXPECT_EQ(room.Value().Goal.Measure, TMeasure::P95);
    EXPECT_EQ(room.Value().Goal.Threshold, 0.15);
    // The same count as the first case of the mount test below, where it is worked out.
    EXPECT_EQ(MountCandidates(room.Value()).size(), 1341u);
}

struct TMountCase {
    const char* Text;
    std::size_t Count;
};

// A position on two surfaces is one candidate. For 20 x 10 m at 0.5 m, a ring round the walls has
// 2 x (40 + 20) = 120 points; five rows from 2 to 4 m make 600, the ceiling has 41 x 21 = 861, and
// the top ring belongs to both, so 600 + 861 - 120 = 1341. In the 1 m cube the walls take 24 of
// the 27 points, and ceiling, floor and inside add one centre each.
TEST(PlanMountsTest, CandidatesOnTheChosenSurfacesCountedOnce)
{
    const TMountCase cases[] = {
        // Walls 2 to 4 m and ceiling at 0.5 m: 600 on the walls, 861 on the
        // ceiling, 120 on both.
        {"[room]\nsize = [20, 10, 4]\n[mounts]\nheight = [2, 4]\nspacing = 0.5\n", 1341},
        {"[room]\nsize = [1, 1, 1]\n[mounts]\nsurfaces = [\"walls\"]\nspacing = 0.5\n", 24},
        {"[room]\nsize = [1, 1, 1]\n[mounts]\nsurfaces = [\"walls\", \"ceiling\"]\nspacing = 0.5\n", 25},
        {"[room]\nsize = [1, 1, 1]\n[mounts]\nsurfaces = [\"floor\", \"inside\", \"walls\", \"ceiling\"]\n"
         "spacing = 0.5\n",
         27},
        // A wall between two multiples has candidates of its own.
        {"[room]\nsize = [1.2, 1, 1]\n[mounts]\nsurfaces = [\"ceiling\"]\nspacing = 0.5\n", 9},
        {"[room]\nsize = [1.2, 1, 1]\n[mounts]\nsurfaces = [\"walls\"]\nheight = [1, 1]\nspacing = 0.5\n", 10},
        // 0.3 m at 0.1 m spacing is the wall itself, not a point beside it.
        {"[room]\nsize = [0.3, 0.3, 0.3]\n[mounts]\nsurfaces = [\"inside\", \"walls\"]\nspacing = 0.1\n", 64},
        // A wall a ten-billionth of a metre short of a multiple: the last row
        // counted within the tolerance lies on the wall, not a hair beyond.
        {"[room]\nsize = [3, 2, 2.5999999999]\n", 3251},
        // A hall 100 million km long whose walls take no row (their height
        // above the ceiling) and a ceiling-only tower as high: none, and
        // without listing the billions of multiples along the length that
        // no surface takes.
        {"[room]\nsize = [20, 1e11, 2]\n[mounts]\nsurfaces = [\"walls\"]\nheight = [2, 4]\nspacing = 1.5\n", 0},
        {"[room]\nsize = [1, 1, 1e11]\n[mounts]\nsurfaces = [\"ceiling\"]\nspacing = 0.5\n", 9},
    };
    for (const TMountCase& c : cases) {
        SCOPED_TRACE(c.Text);
        const TRoom room = Read(c.Text);
        const std::vector<TCandidate> candidates = MountCandidates(room);
        EXPECT_EQ(candidates.size(), c.Count);
        std::set<TPoint3> seen;
        for (std::size_t n = 0; n < candidates.size(); ++n) {
            const TCandidate& cand = candidates[n];
            // The set refuses a position it already holds, so second is false for a candidate
            // given twice.
            EXPECT_TRUE(seen.insert(cand.Metres).second) << "twice";
            if (n > 0) {
                EXPECT_LT(candidates[n - 1].Metres, cand.Metres) << "order x, then y, then z";
            }
            for (int axis = 0; axis < 3; ++axis) {
                EXPECT_GE(cand.Metres[axis], 0);
                // Exact, with no tolerance: a multiple counted as reaching the wall must be set
                // back onto it, or 2.6 would lie beyond a room of 2.5999999999 m.
                EXPECT_LE(cand.Metres[axis], room.Size[axis]);
                EXPECT_EQ(cand.Grid[axis], GridUnits(cand.Metres[axis], room.Step));
            }
            // Exact comparisons serve here because a candidate on a far wall carries the room's
            // own size and not a multiple that comes close to it.
            const bool onWall = cand.Metres[0] == 0 || cand.Metres[1] == 0 || cand.Metres[0] == room.Size[0] ||
                                cand.Metres[1] == room.Size[1];
            // Surfaces holds one bit for each surface. Equality with the walls' bit picks the
            // candidates that the walls alone give; one shared with the ceiling, floor or inside
            // may lie outside the height range, since the other surface allows it.
            if (cand.Surfaces == (1u << unsigned(TSurface::Walls))) {
                EXPECT_TRUE(onWall);
                EXPECT_GE(cand.Metres[2], room.Mounts.HeightMin);
                EXPECT_LE(cand.Metres[2], room.Mounts.HeightMax);
            }
        }
    }
}

// Walls that give no candidate beside a surface that does are said to; with
// no candidate at all, or none wanted on the walls, nothing is said.
TEST(PlanMountsTest, WallsWithoutARowAreSaid)
{
    // The first note has heights of 5 to 6 m over walls of 3 m; the second a range of 2.1 to 2.3 m
    // between the rows at 2.0 and 2.5 m. A range of just 2.5 m does hold a row, so nothing is
    // said.
    const struct {
        const char* Text;
        const char* Note;  // nullptr: none
    } cases[] = {
        {"[room]\nsize = [6, 4, 3]\n[mounts]\nheight = [5, 6]\n",
         "mounts.height 5 to 6 m takes in no row of wall candidates (the walls are 3 m high, candidates every 0.2 m): "
         "only the ceiling gives candidates"},
        // Between two rows at 0.5 m spacing.
        {"[room]\nsize = [6, 4, 3]\n[mounts]\nsurfaces = [\"walls\", \"floor\", \"inside\"]\n"
         "height = [2.1, 2.3]\nspacing = 0.5\n",
         "mounts.height 2.1 to 2.3 m takes in no row of wall candidates (the walls are 3 m high, candidates every "
         "0.5 m): only the floor and the inside give candidates"},
        {"[room]\nsize = [6, 4, 3]\n[mounts]\nheight = [2.5, 2.5]\nspacing = 0.5\n", nullptr},
        {"[room]\nsize = [6, 4, 3]\n[mounts]\nsurfaces = [\"walls\"]\nheight = [5, 6]\n", nullptr},
        {"[room]\nsize = [6, 4, 3]\n[mounts]\nsurfaces = [\"ceiling\"]\nheight = [5, 6]\n", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        const std::optional<std::string> note = MountsNote(Read(c.Text));
        // Two branches, because a null pointer must not be turned into a std::string for the
        // comparison.
        if (c.Note == nullptr) {
            EXPECT_EQ(note, std::nullopt);
        } else {
            EXPECT_EQ(note.value_or("(none)"), c.Note);
        }
    }
}

}  // namespace
