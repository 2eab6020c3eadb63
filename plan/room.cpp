/*
 * Turns room settings in metres into the checked figures of a TRoom. Resolve does the work for
 * both ResolveRoom and RoomProblem: it settles size, step, grid, region, mounts and goal in that
 * order, because later parts divide by the step or take their defaults from the size, and it
 * returns at the first problem. The conversions from metres to counts share one tolerance and
 * clamp oversized quotients before they become integers. The tables of keys, rules and words also
 * serve the code that reads and writes the room file.
 */
#include "plan/room.h"

#include "output/map_rows.h"
#include "output/summary_table.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string_view>

namespace {

// A billionth of a step (or of a spacing): see room.h.
constexpr double UnitTolerance = 1e-9;
// Counts beyond this are reported as such, never converted from a double
// that an integer cannot hold.
constexpr double CountLimit = 1e15;
// Grid points per axis are counted up to here, which is far more than any
// grid holds.
constexpr int GridPointsLimit = 1000000000;

// The negated comparison also catches NaN, so NaN and negatives give 0. The limit of 1e15 lies
// well within a long long, so the cast is defined.
long long ClampedCount(double count)
{
    if (!(count >= 0))
        return 0;
    return count > CountLimit ? static_cast<long long>(CountLimit) : static_cast<long long>(count);
}

std::string CountText(long long count)
{
    return count >= static_cast<long long>(CountLimit) ? "more than 10^15" : std::to_string(count);
}

bool Finite(const TPoint3& p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

std::string PointText(const TPoint3& p)
{
    return "[" + MetresText(p[0]) + ", " + MetresText(p[1]) + ", " + MetresText(p[2]) + "]";
}

const char* const AxisNames[3] = {"x", "y", "z"};

struct TKeyRule {
    const char* Key;
    const char* Rule;
};

const TKeyRule KeyRules[] = {
    {"room.size", "must be three positive lengths in metres, e.g. [20.0, 10.0, 4.0]"},
    {"room.step", "must be a positive number of metres, e.g. 0.25"},
    {"region.min", "must be three lengths in metres within the room, e.g. [0.0, 0.0, 0.5]"},
    {"region.max", "must be three lengths in metres within the room, e.g. [20.0, 10.0, 2.0]"},
    {"mounts.surfaces",
     "must list one or more of \"walls\", \"ceiling\", \"floor\" and \"inside\", e.g. [\"walls\", \"ceiling\"]"},
    {"mounts.height", "must be two heights in metres from the floor, the lower first, e.g. [2.0, 4.0]"},
    {"mounts.spacing", "must be a positive number of metres, e.g. 0.5"},
    {"goal.axis", "must be one of \"X\", \"Y\", \"Z\", \"XY\" and \"XYZ\""},
    {"goal.measure", "must be one of \"worst\", \"p95\", \"median\" and \"share\""},
    {"goal.threshold", "must be a finite number above 0, e.g. 0.15"},
};

TRoomProblem Broken(const char* key) { return {key, RoomKeyRule(key)}; }

// The decimal m x 10^e as the double nearest to it.
double DecimalStep(const char* mantissa, int exponent)
{
    // Parsing "2.5e-2" gives the double nearest to 0.025 in one step, where multiplying 2.5 by a
    // power of ten could round twice. A number out of range, such as 2e308, leaves the value at 0.
    const std::string text = std::string(mantissa) + "e" + std::to_string(exponent);
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

std::optional<TRoomProblem> StepProblem(const TPoint3& size, double step)
{
    if (!(std::isfinite(step) && step > 0))
        return Broken("room.step");
    // The step is the divisor here, so it must have passed the test above. A 20 m side needs 81
    // points at 0.25 m and 101 at 0.2 m; the longest side decides.
    const int needed = CoveringGridSize(size, step);
    if (needed > MaxGridSize)
        return TRoomProblem{"room.step", "a room of " + SizeText(size) + " needs " +
                                             (needed >= GridPointsLimit ? "a billion or more"
                                                                        : std::to_string(needed)) +
                                             " grid points per axis at a step of " +
                                             MetresText(step) + " m, more than " +
                                             std::to_string(MaxGridSize) + "; a step of " +
                                             MetresText(DefaultStep(size)) + " m fits"};
    return std::nullopt;
}

// Compares in units of the step, so that a corner a rounding error outside the wall still counts
// as inside. The corners are tested for being finite first, as the comparisons below would let NaN
// through.
std::optional<TRoomProblem> RegionProblem(const TRoom& room)
{
    if (!Finite(room.RegionMin))
        return Broken("region.min");
    if (!Finite(room.RegionMax))
        return Broken("region.max");
    for (int c = 0; c < 3; ++c) {
        const double low = room.RegionMin[c] / room.Step, high = room.RegionMax[c] / room.Step;
        const double wall = room.Size[c] / room.Step;
        const std::string within = " (0 to " + MetresText(room.Size[c]) + " m along " + AxisNames[c] + ")";
        if (low < -UnitTolerance || low > wall + UnitTolerance)
            return TRoomProblem{"region.min", RoomKeyRule("region.min") + within};
        if (high < -UnitTolerance || high > wall + UnitTolerance)
            return TRoomProblem{"region.max", RoomKeyRule("region.max") + within};
        if (room.RegionMin[c] > room.RegionMax[c])
            return TRoomProblem{"region.max", std::string("must not lie below region.min; along ") +
                                                  AxisNames[c] + " it does (" + PointText(room.RegionMax) +
                                                  " below " + PointText(room.RegionMin) + ")"};
    }
    // Corners in the right order can still miss the grid: 0.3 to 0.4 m at a step of 0.25 runs from
    // index 2 to index 1, which is empty.
    if (room.Region.Points() <= 0)
        return TRoomProblem{"region.max", "the region " + PointText(room.RegionMin) + " to " +
                                              PointText(room.RegionMax) + " holds no grid point at a step of " +
                                              MetresText(room.Step) +
                                              " m; widen it to take in a whole multiple of the step along "
                                              "each axis"};
    return std::nullopt;
}

// Resolve calls this before the corners are checked, so the counts are clamped until they fit an
// int. From 0.5 to 2 m at a step of 0.25 the first multiple is 2 and there are 9 multiples up to 2
// m; 9 - 2 = 7 points give last = 2 + 7 - 1 = 8. A count of 0 gives last = first - 1, an empty
// range.
TGridBox RegionGrid(const TPoint3& low, const TPoint3& high, double step)
{
    int first[3], last[3];
    for (int c = 0; c < 3; ++c) {
        const long long from = FirstMultipleFrom(low[c], step);
        const long long count = MultiplesUpTo(high[c], step) - from;
        first[c] = static_cast<int>(std::min<long long>(from, MaxGridSize));
        last[c] = first[c] + static_cast<int>(std::clamp<long long>(count, 0, MaxGridSize)) - 1;
    }
    return {first[0], last[0], first[1], last[1], first[2], last[2]};
}

// How many candidates the mount rules give at most (points on two surfaces
// counted twice).
double CandidateBound(const TPoint3& size, const TMountRules& mounts)
{
    // Works in doubles because the product of three counts can exceed an integer. A 20 x 10 x 4 m
    // room at 0.5 m spacing has 41, 21 and 9 multiples: full-height walls give 2 x (41 + 21) x 9 =
    // 1116 and the ceiling 41 x 21 = 861, together 1977.
    const double sp = mounts.Spacing;
    const double nx = double(MultiplesUpTo(size[0], sp)), ny = double(MultiplesUpTo(size[1], sp));
    const double nz = double(MultiplesUpTo(size[2], sp));
    const double wallRows = double(std::max<long long>(
        0, MultiplesUpTo(std::min(mounts.HeightMax, size[2]), sp) - FirstMultipleFrom(mounts.HeightMin, sp)));
    double bound = 0;
    if (mounts.Walls)
        bound += 2 * (nx + ny) * wallRows;
    if (mounts.Ceiling)
        bound += nx * ny;
    if (mounts.Floor)
        bound += nx * ny;
    if (mounts.Inside)
        bound += nx * ny * nz;
    return bound;
}

std::optional<TRoomProblem> MountProblem(const TRoom& room)
{
    const TRoomSettings& s = room.Settings;
    // An absent list takes the default surfaces, but one given empty leaves nowhere to mount and
    // is refused.
    if (s.Surfaces && s.Surfaces->empty())
        return Broken("mounts.surfaces");
    const TMountRules& m = room.Mounts;
    if (!(std::isfinite(m.HeightMin) && std::isfinite(m.HeightMax) && m.HeightMin >= 0 &&
          m.HeightMin <= m.HeightMax))
        return Broken("mounts.height");
    if (!(std::isfinite(m.Spacing) && m.Spacing > 0))
        return Broken("mounts.spacing");
    const double bound = CandidateBound(room.Size, m);
    if (bound > double(MaxMountCandidates))
        return TRoomProblem{"mounts.spacing", "a spacing of " + MetresText(m.Spacing) + " m gives " +
                                                  CountText(ClampedCount(bound)) +
                                                  " candidates or so, more than " +
                                                  std::to_string(MaxMountCandidates) +
                                                  "; choose a larger spacing"};
    return std::nullopt;
}

TMountRules MountsOf(const TRoomSettings& s, const TPoint3& size, double step)
{
    TMountRules m;
    const std::vector<TSurface> surfaces =
        s.Surfaces.value_or(std::vector<TSurface>{TSurface::Walls, TSurface::Ceiling});
    for (TSurface surface : surfaces) {
        // The flags are or-ed in, so the order of the surfaces and one named twice make no
        // difference.
        m.Walls |= surface == TSurface::Walls;
        m.Ceiling |= surface == TSurface::Ceiling;
        m.Floor |= surface == TSurface::Floor;
        m.Inside |= surface == TSurface::Inside;
    }
    const std::array<double, 2> height = s.Height.value_or(std::array<double, 2>{0, size[2]});
    m.HeightMin = height[0];
    m.HeightMax = height[1];
    m.Spacing = s.Spacing.value_or(2 * step);
    return m;
}

}  // namespace

namespace {

// The resolution, stopping at the first problem.
std::optional<TRoomProblem> Resolve(const TRoomSettings& s, TRoom& room)
{
    // The settings are kept as given, with absent keys still absent, so that writing them back
    // does not turn defaults into set keys.
    room.Settings = s;
    room.Size = s.Size;
    if (!Finite(s.Size) || !(s.Size[0] > 0 && s.Size[1] > 0 && s.Size[2] > 0))
        return Broken("room.size");
    room.Step = s.Step.value_or(DefaultStep(s.Size));
    if (std::optional<TRoomProblem> problem = StepProblem(s.Size, room.Step))
        return problem;
    room.GridSize = CoveringGridSize(s.Size, room.Step);
    room.RegionMin = s.RegionMin.value_or(TPoint3{0, 0, 0});
    room.RegionMax = s.RegionMax.value_or(s.Size);
    room.Region = RegionGrid(room.RegionMin, room.RegionMax, room.Step);
    if (std::optional<TRoomProblem> problem = RegionProblem(room))
        return problem;
    room.Mounts = MountsOf(s, s.Size, room.Step);
    if (std::optional<TRoomProblem> problem = MountProblem(room))
        return problem;
    room.Goal.Row = s.GoalRow.value_or(RowXYZ);
    if (room.Goal.Row < 0 || room.Goal.Row >= MapRowCount)
        return Broken("goal.axis");
    room.Goal.Measure = s.GoalMeasure.value_or(TMeasure::P95);
    room.Goal.Threshold = s.Threshold.value_or(DefaultShareThreshold);
    if (!std::isfinite(room.Goal.Threshold) || room.Goal.Threshold <= 0)
        return Broken("goal.threshold");
    return std::nullopt;
}

}  // namespace

std::optional<TRoomProblem> RoomProblem(const TRoomSettings& settings)
{
    TRoom room;
    return Resolve(settings, room);
}

TOutcome<TRoom> ResolveRoom(const TRoomSettings& settings)
{
    TRoom room;
    if (std::optional<TRoomProblem> problem = Resolve(settings, room))
        return Problem(problem->Key + ": " + problem->Why);
    return room;
}

long long MultiplesUpTo(double length, double unit)
{
    // The + 1 counts the multiple 0. 0.3 / 0.1 comes out as 2.9999999999999996; the tolerance
    // lifts it over 3 before floor, which gives 0, 0.1, 0.2 and 0.3, so 4. A length clearly below
    // 0 gives 0.
    return ClampedCount(std::floor(length / unit + UnitTolerance) + 1);
}

long long FirstMultipleFrom(double from, double unit)
{
    // The tolerance is taken off here, so that a quotient just above a whole number does not round
    // up to the next one. 0.3 at a unit of 0.25 is 1.2, which gives 2; a negative start gives 0.
    return ClampedCount(std::ceil(from / unit - UnitTolerance));
}

int GridPointsCovering(double length, double step)
{
    // 0.3 m at a step of 0.25 is 1.2, rounded up to 2, plus the point at 0: 3 points. The
    // comparison of points with itself fails only for NaN, which then counts as too many, like a
    // quotient beyond the limit.
    const double points = std::ceil(length / step - UnitTolerance) + 1;
    return points > GridPointsLimit || !(points == points) ? GridPointsLimit
                                                           : std::max(1, static_cast<int>(points));
}

int CoveringGridSize(const TPoint3& size, double step)
{
    return std::max({GridPointsCovering(size[0], step), GridPointsCovering(size[1], step),
                     GridPointsCovering(size[2], step)});
}

double DefaultStep(const TPoint3& size)
{
    double step = 0;
    // The candidates rise, so the first that fits is the smallest. The exponent runs to 308, the
    // last power of ten a double holds, so that even a huge finite room finds a step. A candidate
    // out of range parses as 0 and is passed over, as its quotient is infinite.
    for (int exponent = -2; exponent <= 308; ++exponent) {
        for (const char* mantissa : {"1", "2", "2.5", "5"}) {
            step = DecimalStep(mantissa, exponent);
            if (std::isfinite(step) && CoveringGridSize(size, step) <= MaxGridSize)
                return step;
        }
    }
    return step;
}

std::string MetresText(double metres)
{
    char text[40];
    // Nine digits hide rounding errors, but the text need not read back as the same double, so it
    // suits messages and not the file. Adding 0.0 turns -0 into 0.
    const std::to_chars_result end =
        std::to_chars(text, text + sizeof text, metres + 0.0, std::chars_format::general, 9);
    return std::string(text, end.ptr);
}

std::string SizeText(const TPoint3& size)
{
    return MetresText(size[0]) + " x " + MetresText(size[1]) + " x " + MetresText(size[2]) + " m";
}

bool SameInUnits(double a, double b, double unit) { return std::fabs(a / unit - b / unit) <= UnitTolerance; }

double GridUnits(double metres, double step)
{
    const double units = metres / step;
    // Above 1 the tolerance grows with the quotient, as the rounding error of a division does. 0.3
    // m at 0.1 m becomes exactly 3, while 3.425 m at 0.25 m stays 13.7.
    const double whole = std::nearbyint(units);
    // + 0.0 makes a -0 (from -0 or -1e-12 m) a 0, which the file then shows.
    return (std::fabs(units - whole) <= UnitTolerance * std::max(1.0, std::fabs(units)) ? whole : units) + 0.0;
}

namespace {

// These follow the order of TSurface and TMeasure, whose values are used as indexes and cast back
// from them; a new enumerator needs its word at the same place and a higher bound in the lookup
// loop.
constexpr const char* SurfaceWords[] = {"walls", "ceiling", "floor", "inside"};
constexpr const char* MeasureWords[] = {"worst", "p95", "median", "share"};

bool SameWordIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char p, char q) {
               return std::tolower(static_cast<unsigned char>(p)) == std::tolower(static_cast<unsigned char>(q));
           });
}

}  // namespace

const char* SurfaceWord(TSurface surface) { return SurfaceWords[static_cast<int>(surface)]; }
const char* MeasureWord(TMeasure measure) { return MeasureWords[static_cast<int>(measure)]; }

std::optional<TSurface> SurfaceOfWord(std::string_view word)
{
    for (int s = 0; s < 4; ++s)
        if (SameWordIgnoringCase(word, SurfaceWords[s]))
            return static_cast<TSurface>(s);
    return std::nullopt;
}

std::optional<TMeasure> MeasureOfWord(std::string_view word)
{
    for (int m = 0; m < 4; ++m)
        if (SameWordIgnoringCase(word, MeasureWords[m]))
            return static_cast<TMeasure>(m);
    return std::nullopt;
}

const char* RoomKeyRule(std::string_view key)
{
    // A key without a rule gives an empty text, so a key added to RoomTables needs an entry in
    // KeyRules.
    for (const TKeyRule& rule : KeyRules)
        if (key == rule.Key)
            return rule.Rule;
    return "";
}

const std::vector<TRoomTable>& RoomTables()
{
    // Built once and kept for the rest of the run, so pointers to its tables stay valid. The file
    // reader accepts just these names, and a key added here must also be handled in its ReadKey,
    // which passes over one it does not know.
    static const std::vector<TRoomTable> tables = {
        {"room", {"size", "step"}},
        {"region", {"min", "max"}},
        {"mounts", {"surfaces", "height", "spacing"}},
        {"goal", {"axis", "measure", "threshold"}},
    };
    return tables;
}
