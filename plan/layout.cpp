#include "plan/layout.h"

#include "app/input_check.h"
#include "core/cores.h"
#include "core/value_rules.h"
#include "output/map_rows.h"
#include "output/shortest_number.h"
#include "plan/layout_editor.h"
#include "plan/suggest.h"
#include "output/region_statistics.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <system_error>
#include <thread>

namespace {

std::string TooManyInInput(const TInput& input)
{
    return "Input.txt has " + std::to_string(input.RefCount) + " anchors; a run takes at most " +
           std::to_string(MaxRefPoints);
}

}  // namespace

std::vector<TPoint3> AnchorsOf(const TInput& input)
{
    // A negative count becomes 0, and a count beyond the stored points is cut to them.
    const std::size_t count =
        std::min(std::size_t(std::max(input.RefCount, 0)), input.Points.size());
    std::vector<TPoint3> anchors;
    for (std::size_t s = 0; s < count; ++s)
        anchors.push_back(input.Points[s].Pos);
    return anchors;
}

TOutcome<TEvaluator> EvaluatorFor(const TRoom& room, const TInput& input)
{
    // Tested on the input's own count, because AnchorsOf shortens the list to the stored points
    // and would hide the excess.
    if (input.RefCount > MaxRefPoints)
        return Problem(TooManyInInput(input));
    TOutcome<TEvaluator> evaluator = TEvaluator::Create(room.Region, input.ErrorScale);
    if (!evaluator)
        return evaluator;
    const std::vector<TPoint3> anchors = AnchorsOf(input);
    if (TOutcome<void> set = evaluator.Value().SetAnchors(anchors); !set)
        return Problem(set.Why());
    return evaluator;
}

TOutcome<TRegionValues> TRegionValues::Compute(const TRoom& room, const TInput& input)
{
    if (input.RefCount > MaxRefPoints)
        return Problem(TooManyInInput(input));
    const std::vector<TPoint3> anchors = AnchorsOf(input);
    // The same two checks that the evaluator makes, done before the grid is computed, so both ways
    // refuse the same scales and anchors.
    if (std::optional<std::string> problem = ErrorScaleProblem(input.ErrorScale))
        return Problem(*problem);
    if (std::optional<std::string> problem = AnchorsProblem(anchors))
        return Problem(*problem);
    TRegionValues values;
    values.region_ = room.Region;
    values.state_ = std::make_shared<TWorkState>();
    TWorkState& state = *values.state_;
    state.GridSize = 0;
    // The grid is a cube from index 0, so its size follows the highest index on any axis: highs of
    // 59, 79 and 24 give 80.
    for (int c = 0; c < 3; ++c)
        state.GridSize = std::max(state.GridSize, room.Region.High(c) + 1);
    state.ErrorScale = input.ErrorScale;
    state.RefCount = int(anchors.size());
    for (std::size_t s = 0; s < anchors.size(); ++s)
        state.RefPoints[s].Pos = anchors[s];
    ComputeErrorGrid(state);
    return values;
}

// Reads the region out of the larger grid with k fastest, then j, then i, the order of
// TEvaluator::RowValues, so entry p is the same point in both.
void TRegionValues::RowValues(int row, std::vector<double>& out) const
{
    const TGridBox& r = region_;
    out.resize(std::size_t(r.Points()));
    std::size_t p = 0;
    const auto& grid = state_->ErrorGrid;
    for (int i = r.Low(0); i <= r.High(0); ++i) {
        for (int j = r.Low(1); j <= r.High(1); ++j) {
            for (int k = r.Low(2); k <= r.High(2); ++k) {
                const double x = grid[AxisX][i][j][k], y = grid[AxisY][i][j][k], z = grid[AxisZ][i][j][k];
                out[p++] = MapRowValue(row, x, y, z);
            }
        }
    }
}

// No note when the input's grid size is at least the room's; a larger one covers it as well.
std::optional<std::string> GridCoverageNote(const TRoom& room, const TInput& input)
{
    if (input.GridSize >= room.GridSize)
        return std::nullopt;
    return "Input.txt's grid size " + std::to_string(input.GridSize) + " does not cover the room of " +
           SizeText(room.Size) + " at a step of " + MetresText(room.Step) + " m: that takes " +
           std::to_string(room.GridSize);
}

// "2 grid points across along y and 2 grid points across along z": the
// axes of the room fewer than three grid points across at `step`.
std::string ThinAxesText(const TPoint3& size, double step)
{
    constexpr long long FewestPointsAcross = 3;
    static constexpr const char* Names[] = {"x", "y", "z"};
    std::string thin;
    for (int c = 0; c < 3; ++c) {
        const long long points = MultiplesUpTo(size[std::size_t(c)], step);
        if (points >= FewestPointsAcross)
            continue;
        thin += (thin.empty() ? "" : " and ") + std::to_string(points) + (points == 1 ? " grid point" : " grid points") +
                " across along " + Names[c];
    }
    return thin;
}

std::optional<std::string> ThinRegionNote(const TRoom& room)
{
    // A region drawn thin on purpose (a plane at a height) is the planner's
    // choice; a room that thin at its step is not.
    const std::string thin = ThinAxesText(room.Size, room.Step);
    if (thin.empty())
        return std::nullopt;
    const double longest = std::max({room.Size[0], room.Size[1], room.Size[2]});
    const double finest = std::ceil(longest / (MaxGridSize - 1) * 1000) / 1000;
    const std::string fits = " the room's " + MetresText(longest) + " m in " + std::to_string(MaxGridSize) +
                             " grid points";
    // The finer step is offered only where it makes the room wide enough.
    const std::string stillThin = finest < room.Step ? ThinAxesText(room.Size, finest) : "";
    const std::string advice =
        finest >= room.Step ? "no smaller step fits" + fits + ", so plan such a room in parts"
        : stillThin.empty() ? "a step down to " + MetresText(finest) + " m still fits" + fits +
                                  ", else plan such a room in parts"
                            : "even the finest step that fits" + fits + ", " + MetresText(finest) + " m, leaves it " +
                                  stillThin + ", so plan such a room in parts";
    return "the room is " + thin + " at " + MetresText(room.Step) +
           " m per grid unit: the figures can hardly tell places apart there; " + advice;
}

std::optional<std::string> UnsetStepNote(const TRoom& room, const TInput& input)
{
    if (room.Settings.Step || input.Points.empty())
        return std::nullopt;
    return "gives no room.step, so " + MetresText(room.Step) + " m is taken, the finest that fits the room; " +
           "Input.txt's anchors are in grid units of it, so a change of the room's size may change the step and " +
           "move every anchor: write step = " + MetresText(room.Step) + " under [room]";
}

std::optional<std::string> ThresholdReachNote(const TRoom& room, double errorScale)
{
    if (room.Goal.Measure != TMeasure::Share || !(errorScale > 0) || !std::isfinite(errorScale))
        return std::nullopt;
    const double threshold = room.Goal.Threshold;
    // Values lie from the smallest (give or take its last bit) to the cap.
    const double least = SmallestValue(errorScale);
    if (threshold < least * (1 - 1e-9))
        return "the goal's threshold " + ShortestNumberText(threshold) + " lies below every value a layout can " +
               "have (from " + ValueText(least) + ", 2.5 x the error scale): every share is 0";
    if (threshold >= CappedError)
        return "the goal's threshold " + ShortestNumberText(threshold) + " is at or above the cap " +
               "99.9999: every share is 1";
    return std::nullopt;
}

std::optional<std::string> ErrorScaleNote(double errorScale)
{
    const std::string lead = "Input.txt's error scale is " + ShortestNumberText(errorScale) + ": ";
    const std::string expected = "; the planner's figures expect a finite scale above 0, such as 0.02";
    if (errorScale > 0 && std::isfinite(errorScale))
        return std::nullopt;
    if (errorScale > 0)
        return lead + "every value is 99.9999, whatever the layout" + expected;
    if (errorScale == 0)
        return lead + "every value is 0 where the directions spread, so layouts differ only where they do not" +
               expected;
    return lead + "values are negative and lowest where the directions spread least, so a lower figure no longer " +
           "means a better layout" + expected;
}

namespace {

// A micrometre: anchors on a wall stay inside whatever the step's rounding.
constexpr double OutsideTolerance = 1e-6;

bool InsideRoom(const TRoom& room, const TPoint3& metres)
{
    // Written as a negated "inside" test so that a NaN coordinate, for which each comparison is
    // false, counts as outside.
    for (int c = 0; c < 3; ++c)
        if (!(metres[c] >= -OutsideTolerance && metres[c] <= room.Size[c] + OutsideTolerance))
            return false;
    return true;
}

// "a, b and c lie outside the room of ...", the first three named and the
// rest counted.
std::optional<std::string> OutsideText(const TRoom& room, const std::vector<std::string>& named, std::size_t count)
{
    // The word before a name depends on the full count, not on how many are named. Three outside
    // give "a, b and c lie"; five give "a, b, c and 2 more lie", since the third name is not the
    // last.
    if (count == 0)
        return std::nullopt;
    std::string text;
    for (std::size_t n = 0; n < named.size(); ++n)
        text += (n == 0 ? "" : n + 1 == count ? " and " : ", ") + named[n];
    if (count > named.size())
        text += " and " + std::to_string(count - named.size()) + " more";
    return text + (count == 1 ? " lies" : " lie") + " outside the room of " + SizeText(room.Size);
}

constexpr std::size_t NamedOutside = 3;

// How many of `count` anchors are named: NamedOutside, or all where
// "and 1 more" would say no less.
std::size_t OutsideNamed(std::size_t count) { return count <= NamedOutside + 1 ? count : NamedOutside; }

// The anchors (from 0, in file order) outside the room.
std::vector<int> AnchorsOutsideRoom(const TRoom& room, const TInput& input)
{
    // AnchorsOf keeps the file order, so the indices returned here also fit input.Points.
    const std::vector<TPoint3> anchors = AnchorsOf(input);
    std::vector<int> outside;
    for (std::size_t a = 0; a < anchors.size(); ++a)
        if (!InsideRoom(room, MetresOf(room, anchors[a])))
            outside.push_back(int(a));
    return outside;
}

}  // namespace

std::optional<std::string> AnchorsOutsideNote(const TRoom& room, const TInput& input)
{
    const std::vector<int> outside = AnchorsOutsideRoom(room, input);
    std::vector<std::string> named;
    for (std::size_t n = 0; n < OutsideNamed(outside.size()); ++n) {
        const int a = outside[n];
        const std::string name = PointName(input.Points[std::size_t(a)]);
        named.push_back("anchor " + std::to_string(a + 1) + (name.empty() ? "" : " '" + name + "'") + " at " +
                        PositionMetresText(MetresOf(room, input.Points[std::size_t(a)].Pos)));
    }
    return OutsideText(room, named, outside.size());
}

std::optional<std::string> AnchorsOutsideShortNote(const TRoom& room, const TInput& input)
{
    const std::vector<int> outside = AnchorsOutsideRoom(room, input);
    std::vector<std::string> named;
    const std::string lead = outside.size() == 1 ? "anchor " : "anchors ";
    for (std::size_t n = 0; n < OutsideNamed(outside.size()); ++n)
        named.push_back((n == 0 ? lead : "") + std::to_string(outside[n] + 1));
    return OutsideText(room, named, outside.size());
}

std::string AnchorLabel(int anchor, const std::string& name)
{
    const std::string numbered = "anchor " + std::to_string(anchor + 1);
    if (name.empty() || name == numbered)
        return numbered;
    return numbered + " (" + ControlBytesAsBlanks(name) + ")";
}

TFigures FiguresOfRow(const TEvaluator& evaluator, int row, double threshold)
{
    std::vector<double> values;
    evaluator.RowValues(row, values);
    return FiguresOf(row, values, threshold);
}

TFigures FiguresOfRow(const TRegionValues& regionValues, int row, double threshold)
{
    std::vector<double> values;
    regionValues.RowValues(row, values);
    return FiguresOf(row, values, threshold);
}

TFigures GoalFigures(const TEvaluator& evaluator, const TGoal& goal)
{
    return FiguresOfRow(evaluator, goal.Row, goal.Threshold);
}

namespace {

// Runs visit(worker, c, values) for every candidate c with an anchor added
// there that skip(worker, c, base) does not rule out (base: the goal's row
// without it), on `threads` threads (0: every core), worker t taking
// candidates in increasing order; false when carryOn said to stop. carryOn
// is asked by the calling thread after each candidate it takes, and once
// more at the end: the helpers may take every candidate before it takes
// one, and a stop asked for must not depend on that.
template <class TSkip, class TVisit>
bool VisitWithAdded(const TEvaluator& evaluator, const std::vector<TPoint3>& positions, const TGoal& goal,
                    int threads, const std::function<bool(int done)>& carryOn, TSkip&& skip, TVisit&& visit)
{
    std::vector<double> base;
    evaluator.RowValues(goal.Row, base);
    const int count = int(positions.size());
    std::atomic<int> next{0}, done{0};
    std::atomic<bool> stop{false};
    auto work = [&](int worker) {
        std::vector<double> values(base.size());
        for (int c; !stop && (c = next.fetch_add(1)) < count;) {
            if (!skip(worker, c, std::span<const double>(base))) {
                std::copy(base.begin(), base.end(), values.begin());
                evaluator.RowValuesWithAdded(positions[std::size_t(c)], goal.Row, values);
                visit(worker, c, std::span<const double>(values));
            }
            const int finished = done.fetch_add(1) + 1;
            if (worker == 0 && carryOn && !carryOn(finished))
                stop = true;
        }
    };
    std::vector<std::jthread> helpers;
    for (int t = 1; t < std::min(threads, std::max(count, 1)); ++t) {
        try {
            helpers.emplace_back(work, t);
        } catch (const std::system_error&) {
            break;
        }
    }
    work(0);
    helpers.clear();
    if (!stop && carryOn && !carryOn(done))
        stop = true;
    return !stop;
}

int ThreadsToUse(int threads) { return threads > 0 ? threads : UsableCores(); }

// How many of `values` lie below `bound`.
std::size_t CountBelow(std::span<const double> values, double bound)
{
    std::size_t below = 0;
    for (double v : values)
        below += v < bound;
    return below;
}

// Whether values can beat `score` is told by how many lie below a level:
// for p95 and median the rank's many must lie below the score's value, for
// the worst value all of them, for the share more than the score's at or
// below the threshold.
double BeatLevel(const TGoal& goal, const TScore& score)
{
    return goal.Measure == TMeasure::Share ? std::nextafter(goal.Threshold, std::numeric_limits<double>::infinity())
                                           : score.Value;
}

// With `below` of `points` values below the level (or at most so many).
bool MayBeat(TMeasure measure, std::size_t below, std::size_t points, const TScore& score)
{
    switch (measure) {
    case TMeasure::Share: return Better({TMeasure::Share, 0, (long long)below, (long long)points}, score);
    case TMeasure::Worst: return below >= points;
    case TMeasure::P95:
    case TMeasure::Median: break;
    }
    return below >= NearestRank(points, measure == TMeasure::P95 ? 95 : 50);
}

// Whether an anchor added at a candidate cannot beat a score, told before
// its values are computed, from the evaluator's count of the values that
// may lie below the level, which is never too low. A worker's score to
// beat changes rarely, so it keeps the count of the base values below its
// level.
class TBeatPrecheck {
public:
    TBeatPrecheck(const TEvaluator& evaluator, const TGoal& goal, int workers)
        : evaluator_(evaluator), goal_(goal), peaks_(evaluator.RowPeaks(goal.Row)), cached_(std::size_t(workers))
    {
    }

    bool CannotBeat(int worker, const TPoint3& position, std::span<const double> base, const TScore& score)
    {
        const double level = BeatLevel(goal_, score);
        TCached& cached = cached_[std::size_t(worker)];
        if (!cached.Known || !(cached.Level == level))
            cached = {true, level, CountBelow(base, level)};
        const std::optional<std::size_t> most = evaluator_.MostBelowWithAdded(position, peaks_, level, cached.Below);
        return most && !MayBeat(goal_.Measure, *most, base.size(), score);
    }

private:
    struct TCached {
        bool Known = false;
        double Level = 0;
        std::size_t Below = 0;
    };
    const TEvaluator& evaluator_;
    const TGoal& goal_;
    const TEvaluator::TRowPeaks peaks_;
    std::vector<TCached> cached_;
};

}  // namespace

std::optional<std::vector<TScore>> ScoresWithAdded(const TEvaluator& evaluator,
                                                    const std::vector<TPoint3>& positions, const TGoal& goal,
                                                    int threads, const std::function<bool(int done)>& carryOn)
{
    std::vector<TScore> scores(positions.size());
    auto none = [](int, int, std::span<const double>) { return false; };
    const bool finished = VisitWithAdded(evaluator, positions, goal, ThreadsToUse(threads), carryOn, none,
                                         [&](int, int c, std::span<const double> values) {
                                             scores[std::size_t(c)] = ScoreOfValues(values, goal.Measure, goal.Threshold);
                                         });
    if (!finished)
        return std::nullopt;
    return scores;
}

std::optional<TBestCandidate> BestWithAdded(const TEvaluator& evaluator, const std::vector<TPoint3>& positions,
                                            const TGoal& goal, int threads,
                                            const std::function<bool(int done)>& carryOn,
                                            const std::optional<TScore>& toBeat)
{
    // Each worker keeps the first best of its own candidates, which it takes
    // in increasing order: a later one that only ties cannot win, and one
    // that cannot beat it (or `toBeat`) needs no exact rank.
    threads = ThreadsToUse(threads);
    std::vector<TBestCandidate> bests(std::size_t(threads), TBestCandidate{});
    const bool ranked = goal.Measure == TMeasure::P95 || goal.Measure == TMeasure::Median;
    auto boundOf = [&](int worker) {
        const TBestCandidate& best = bests[std::size_t(worker)];
        return best.Index >= 0 ? &best.Score : toBeat ? &*toBeat : nullptr;
    };
    TBeatPrecheck precheck(evaluator, goal, threads);
    auto hopeless = [&](int worker, int c, std::span<const double> base) {
        const TScore* bound = boundOf(worker);
        return bound && precheck.CannotBeat(worker, positions[std::size_t(c)], base, *bound);
    };
    const bool finished = VisitWithAdded(
        evaluator, positions, goal, threads, carryOn, hopeless, [&](int worker, int c, std::span<const double> values) {
            TBestCandidate& best = bests[std::size_t(worker)];
            const TScore* bound = boundOf(worker);
            // For a rank, one pass of compares spares the selection.
            if (bound && ranked &&
                !MayBeat(goal.Measure, CountBelow(values, BeatLevel(goal, *bound)), values.size(), *bound))
                return;
            const TScore score = ScoreOfValues(values, goal.Measure, goal.Threshold);
            if (!bound || Better(score, *bound))
                best = TBestCandidate{c, score};
        });
    if (!finished)
        return std::nullopt;
    TBestCandidate best;
    for (const TBestCandidate& b : bests)
        if (b.Index >= 0 && (best.Index < 0 || Better(b.Score, best.Score) ||
                             (!Better(best.Score, b.Score) && b.Index < best.Index)))
            best = b;
    return best;
}

// Better is strict, so the earliest of equal scores wins; an empty list gives -1, which callers
// must check before using it as an index.
int BestScore(const std::vector<TScore>& scores)
{
    int best = -1;
    for (int c = 0; c < int(scores.size()); ++c)
        if (best < 0 || Better(scores[std::size_t(c)], scores[std::size_t(best)]))
            best = c;
    return best;
}
