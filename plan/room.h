// A room in metres around the grid: its size, the step that turns metres
// into grid units, the region where positions are wanted, where anchors may
// be mounted and what a layout is judged by. Room.toml holds the settings
// (room_file.h); ResolveRoom turns them into the figures everything else
// uses.
//
// Metres against the grid. Grid point (i, j, k) lies at (i, j, k) x step
// metres. Lengths are compared in units of the step (or of the mount
// spacing) with a tolerance of a billionth of a unit, so that 0.5 m at a
// step of 0.25 is exactly grid index 2 and 0.3 m at a step of 0.1 is index 3
// although 0.3 / 0.1 is 2.9999999999999996 in doubles. No room that fits in
// 100 grid points comes near a billionth of a step by accident.
#pragma once

#include "core/outcome.h"
#include "core/work_state.h"
#include "output/grid_box.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class TSurface { Walls, Ceiling, Floor, Inside };
// What a layout is judged by over the region: lower is better, except for
// the share at or below the threshold.
enum class TMeasure { Worst, P95, Median, Share };

// What Room.toml says; an absent key (nullopt) takes its default.
struct TRoomSettings {
    TPoint3 Size = {};                      // metres, required
    std::optional<double> Step;             // default: DefaultStep(Size)
    std::optional<TPoint3> RegionMin;       // default: the room's origin corner
    std::optional<TPoint3> RegionMax;       // default: Size
    std::optional<std::vector<TSurface>> Surfaces;  // default: walls and ceiling
    std::optional<std::array<double, 2>> Height;    // default: the whole wall
    std::optional<double> Spacing;          // default: 2 steps
    std::optional<int> GoalRow;             // a TMapRow; default XYZ
    std::optional<TMeasure> GoalMeasure;    // default p95
    std::optional<double> Threshold;        // default DefaultShareThreshold

    bool operator==(const TRoomSettings&) const = default;
};

struct TMountRules {
    bool Walls = false, Ceiling = false, Floor = false, Inside = false;
    double HeightMin = 0, HeightMax = 0;  // metres, on walls
    double Spacing = 0;                   // metres
};

struct TGoal {
    int Row = 4;  // TMapRow
    TMeasure Measure = TMeasure::P95;
    double Threshold = 0.1;
};

// The settings resolved: every default applied, every rule checked.
struct TRoom {
    TRoomSettings Settings;
    TPoint3 Size = {};
    double Step = 0;
    TPoint3 RegionMin = {}, RegionMax = {};  // metres
    TGridBox Region;                          // the grid points within them
    int GridSize = 0;                         // grid points per axis that cover the room
    TMountRules Mounts;
    TGoal Goal;
};

// The most mount candidates a room may give.
inline constexpr long long MaxMountCandidates = 1000000;

// A problem with one setting, named as in Room.toml ("room.step"), and what
// is allowed there.
struct TRoomProblem {
    std::string Key;
    std::string Why;
};

// What Room.toml allows for a key ("room.step"): "must be a positive number
// of metres, e.g. 0.25". The tables and their keys, in file order.
const char* RoomKeyRule(std::string_view key);
struct TRoomTable {
    const char* Name;
    std::vector<const char*> Keys;
};
const std::vector<TRoomTable>& RoomTables();

// Checks the settings and applies the defaults. The problem's text is
// "room.step: must be a positive number of metres, e.g. 0.25".
TOutcome<TRoom> ResolveRoom(const TRoomSettings& settings);
// The same with the problem's key apart, for messages that add its line.
std::optional<TRoomProblem> RoomProblem(const TRoomSettings& settings);

// Grid points per axis from 0 to `length` metres and past it if it falls
// between two: ceil(length / step) + 1, within the tolerance above.
int GridPointsCovering(double length, double step);
// The grid size a room needs: the most grid points over its three axes.
int CoveringGridSize(const TPoint3& size, double step);
// The smallest of 0.01, 0.02, 0.025, 0.05, 0.1, 0.2, 0.25, 0.5, 1, 2, 2.5,
// 5, 10 ... metres at which the room fits in MaxGridSize points per axis.
double DefaultStep(const TPoint3& size);

// Whole multiples n x unit from 0 to `length` (both within the tolerance):
// the number of them, and the first n with n x unit at or above `from`.
long long MultiplesUpTo(double length, double unit);
long long FirstMultipleFrom(double from, double unit);

// Metres as a person reads them: nine significant digits at most, so that
// 3 x 0.1 shows as 0.3 ("20", "0.3", "3.425").
std::string MetresText(double metres);
// "20 x 10 x 4 m".
std::string SizeText(const TPoint3& size);

// Whether two lengths agree within the tolerance in units of `unit`.
bool SameInUnits(double a, double b, double unit);

// Grid units for metres: metres / step, made a whole number when within the
// tolerance of one.
double GridUnits(double metres, double step);

// The words of Room.toml for surfaces and measures.
const char* SurfaceWord(TSurface surface);
const char* MeasureWord(TMeasure measure);
std::optional<TSurface> SurfaceOfWord(std::string_view word);
std::optional<TMeasure> MeasureOfWord(std::string_view word);
