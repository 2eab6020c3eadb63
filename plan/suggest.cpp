/*
 * Searches a fixed list of mount candidates for anchor places that better the room's goal, and
 * words the outcome for a reader. Both searches begin with StartSearch and then change their own
 * evaluator, so each step is judged on the layout as the steps before it left it. Suggest adds the
 * best candidate, one anchor at a time; Improve tries every movable anchor at the candidates and
 * makes the single best move per round. Both are greedy: an earlier choice is not taken back to
 * allow a better combination. The text functions read only the finished results and the room.
 */
#include "plan/suggest.h"

#include "output/map_rows.h"
#include "output/shortest_number.h"
#include "plan/layout.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <limits>
#include <optional>
#include <string_view>

namespace {

// What a search for anchors starts from: the layout's evaluator and the
// room's candidates.
struct TSearch {
    TEvaluator Evaluator;
    std::vector<TCandidate> Candidates;
    // Runs parallel to Candidates: BestWithAdded answers with an index into Positions, which is
    // then used to look up the candidate.
    std::vector<TPoint3> Positions;  // the candidates' grid units
};

TOutcome<TSearch> StartSearch(const TRoom& room, const TInput& input)
{
    std::vector<TCandidate> candidates = MountCandidates(room);
    // An empty list is refused here, so the searches may divide by the number of positions when
    // they report progress.
    if (candidates.empty())
        return Problem("the room's mounts give no candidate: widen mounts.height or choose more surfaces");
    TOutcome<TEvaluator> evaluator = EvaluatorFor(room, input);
    if (!evaluator)
        return Problem(evaluator.Why());
    std::vector<TPoint3> positions;
    for (const TCandidate& c : candidates)
        positions.push_back(c.Grid);
    return TSearch{std::move(evaluator).Value(), std::move(candidates), std::move(positions)};
}

// The number of the first new "suggested N": one past the largest such
// name in the input, so that a second suggest never repeats a name.
int FirstSuggestionNumber(const TInput& input)
{
    constexpr std::string_view Prefix = "suggested ";
    int last = 0;
    for (const TInputPoint& point : input.Points) {
        const std::string name = PointName(point);
        int number = 0;
        const char* end = name.data() + name.size();
        // The number must run to the end of the name: "suggested 12" counts, "suggested 12b" does
        // not. Where the digits overflow an int, from_chars leaves number at 0, which is not above
        // last, so such a name is passed over, as is a negative number.
        if (name.starts_with(Prefix) &&
            std::from_chars(name.data() + Prefix.size(), end, number).ptr == end && number > last)
            last = number;
    }
    return last < std::numeric_limits<int>::max() ? last + 1 : 1;
}

// The first candidate where no anchor of the evaluator is, if any.
std::optional<int> FirstFreeCandidate(const TEvaluator& evaluator, const std::vector<TPoint3>& positions)
{
    // Positions are compared with ==, so only an anchor exactly on a candidate takes it; one
    // slightly beside it leaves it free.
    const std::vector<TPoint3> anchors = evaluator.Anchors();
    for (std::size_t c = 0; c < positions.size(); ++c)
        if (std::find(anchors.begin(), anchors.end(), positions[c]) == anchors.end())
            return int(c);
    return std::nullopt;
}

std::string FiguresChange(const TFigures& before, const TFigures& after, TMeasure measure)
{
    return ScoreText(ScoreOf(before, measure)) + " -> " + ScoreText(ScoreOf(after, measure));
}

}  // namespace

TOutcome<TSuggestResult> Suggest(const TRoom& room, const TInput& input, const TSuggestOptions& options,
                                 const TProgress& progress)
{
    // Comes before the sums below, where the cast to size_t would turn a negative count into a
    // huge one.
    if (options.Add < 1)
        return Problem("the number of anchors to add must be at least 1");
    const std::size_t anchors = AnchorsOf(input).size();
    if (anchors + std::size_t(options.Add) > std::size_t(MaxRefPoints)) {
        // The min keeps the unsigned subtraction from wrapping when the input is already over the
        // limit: with a limit of 10 and 12 anchors it gives 10 - 10 = 0, worded as "none".
        const std::size_t addable = std::size_t(MaxRefPoints) - std::min(anchors, std::size_t(MaxRefPoints));
        const std::size_t total = anchors + std::size_t(options.Add);
        return Problem("the layout has " + std::to_string(anchors) + " anchors; adding " +
                       std::to_string(options.Add) + " would make " + std::to_string(total) + ", more than the " +
                       std::to_string(MaxRefPoints) + " a run takes (" +
                       (addable == 0 ? std::string("none") : "at most " + std::to_string(addable)) + " can be added)");
    }
    TOutcome<TSearch> started = StartSearch(room, input);
    if (!started)
        return Problem(started.Why());
    TSearch& search = started.Value();

    TSuggestResult result;
    result.Candidates = search.Candidates.size();
    result.Asked = options.Add;
    result.Goal = room.Goal;
    result.AnchorsBefore = anchors;
    TFigures current = GoalFigures(search.Evaluator, room.Goal);
    result.Before = current;
    // Taken once from the input, since the choices are not written back to it. If the input has
    // "suggested 3", the choices are "suggested 4", "suggested 5" and so on.
    const int firstNumber = FirstSuggestionNumber(input);
    for (int n = 0; n < options.Add; ++n) {
        // The fraction covers the whole request: with 4 anchors to add, the second one (n = 1)
        // half searched gives (1 + 0.5) / 4 = 0.375.
        auto carryOn = [&](int done) {
            return !progress || progress((n + double(done) / double(search.Positions.size())) / options.Add);
        };
        const std::optional<TBestCandidate> found =
            BestWithAdded(search.Evaluator, search.Positions, room.Goal, options.Threads, carryOn);
        // No result means carryOn said to stop. The anchors chosen so far are still returned, with
        // Stopped set.
        if (!found) {
            result.Stopped = true;
            break;
        }
        // Adding an anchor never raises a value, so a choice that improves
        // nothing means every candidate ties.
        const bool improves = Better(found->Score, ScoreOf(current, room.Goal.Measure));
        // An anchor where one already is adds nothing: with every candidate
        // taken, no more are chosen.
        const std::optional<int> index =
            improves ? std::optional(found->Index) : FirstFreeCandidate(search.Evaluator, search.Positions);
        if (!index) {
            result.NoFreeCandidate = true;
            break;
        }
        const TCandidate& best = search.Candidates[std::size_t(*index)];
        // Must come before the After figures are taken, and it also makes the next round search
        // with this anchor in place. If the evaluator refuses the anchor, the whole suggestion
        // fails and earlier choices are not returned.
        if (TOutcome<void> added = search.Evaluator.Add(best.Grid); !added)
            return Problem(added.Why());
        TChoice choice{best, "suggested " + std::to_string(firstNumber + n), current,
                       GoalFigures(search.Evaluator, room.Goal), improves};
        // This choice's After becomes the next one's Before, so the figures form an unbroken chain
        // from result.Before.
        current = choice.After;
        result.Choices.push_back(std::move(choice));
    }
    return result;
}

// Each round takes one anchor out at a time, looks for the best candidate to put it back at, and
// makes only the best move over all anchors. Every move changes what the others are worth, so the
// next round tries all movable anchors again, including those already moved.
TOutcome<TImproveResult> Improve(const TRoom& room, const TInput& input, const TImproveOptions& options,
                                 const TProgress& progress)
{
    TOutcome<TSearch> started = StartSearch(room, input);
    if (!started)
        return Problem(started.Why());
    TSearch& search = started.Value();
    // The clock starts once the evaluator is ready, so preparing it does not count towards the
    // limit. A steady clock keeps changes of the system time out of it.
    const auto start = std::chrono::steady_clock::now();
    auto timeUp = [&] {
        return options.Seconds > 0 &&
               std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >= options.Seconds;
    };

    TImproveResult result;
    result.Goal = room.Goal;
    const int anchors = search.Evaluator.AnchorCount();
    result.Kept = options.Kept;
    // Sorting serves the binary search and the front and back checks below; dropping duplicates
    // lets EveryAnchorIsKept compare sizes alone. Kept {3, 1, 3} becomes {1, 3}, and with 4
    // anchors 0 and 2 stay movable.
    std::sort(result.Kept.begin(), result.Kept.end());
    result.Kept.erase(std::unique(result.Kept.begin(), result.Kept.end()), result.Kept.end());
    std::vector<int> movable;
    for (int a = 0; a < anchors; ++a)
        if (!std::binary_search(result.Kept.begin(), result.Kept.end(), a))
            movable.push_back(a);
    // Since Kept is sorted, its two ends show whether any index is out of range. The message
    // counts from 1: with 4 anchors, keeping index 5 is answered with "no anchor 6". Where the
    // back is in range, the front must be the negative one.
    if (!result.Kept.empty() && (result.Kept.front() < 0 || result.Kept.back() >= anchors))
        return Problem("the layout has " + std::to_string(anchors) + (anchors == 1 ? " anchor" : " anchors") +
                       ", so there is no anchor " +
                       std::to_string(result.Kept.back() < anchors ? result.Kept.front() + 1 : result.Kept.back() + 1) +
                       " to keep where it is");
    TFigures current = GoalFigures(search.Evaluator, room.Goal);
    for (;;) {
        // The score to beat starts at the layout as it stands, so a move has to improve on staying
        // put.
        TScore best = ScoreOf(current, room.Goal.Measure);
        int bestAnchor = -1, bestCandidate = -1;
        // End doubles as the loop's flag: it keeps its initial NoBetterMove until carryOn records
        // why the search was cut short.
        for (std::size_t m = 0; m < movable.size() && result.End == TImproveEnd::NoBetterMove; ++m) {
            const int a = movable[m];
            // A copy, so the real layout stays whole during the round. With the anchor removed,
            // adding a candidate scores the same layout as moving the anchor there.
            TEvaluator without = search.Evaluator;
            without.Remove(a);
            auto carryOn = [&](int done) {
                if (timeUp()) {
                    result.End = TImproveEnd::TimeLimit;
                    return false;
                }
                // Counts one round and starts again with the next: with 3 movable anchors, the
                // second (m = 1) half tried gives (1 + 0.5) / 3 = 0.5.
                if (progress &&
                    !progress((double(m) + double(done) / double(search.Positions.size())) / double(movable.size()))) {
                    result.End = TImproveEnd::Stopped;
                    return false;
                }
                return true;
            };
            // The best score so far goes in as the bar, carried from anchor to anchor. A negative
            // index means that nothing beat it, and the earlier anchor's move stands.
            const std::optional<TBestCandidate> found =
                BestWithAdded(without, search.Positions, room.Goal, options.Threads, carryOn, best);
            if (!found)
                break;
            if (found->Index >= 0) {
                best = found->Score;
                bestAnchor = a;
                bestCandidate = found->Index;
            }
        }
        // A round cut short is dropped even if it had found a better move, because the anchors not
        // yet tried might have had a better one. With no movable anchor the loop above does not
        // run, bestAnchor stays -1 and the search ends here as NoBetterMove.
        if (result.End != TImproveEnd::NoBetterMove || bestAnchor < 0)
            break;
        const TCandidate& to = search.Candidates[std::size_t(bestCandidate)];
        // The old place is read before Move overwrites it; After can be filled in only once the
        // anchor has moved.
        TMove move{bestAnchor, search.Evaluator.Anchor(bestAnchor), to, current, {}};
        if (TOutcome<void> moved = search.Evaluator.Move(bestAnchor, to.Grid); !moved)
            return Problem(moved.Why());
        move.After = GoalFigures(search.Evaluator, room.Goal);
        current = move.After;
        result.Moves.push_back(std::move(move));
        // Checked after the move is recorded, so a finished round counts even when the time ran
        // out during it, and no further round is begun.
        if (timeUp()) {
            result.End = TImproveEnd::TimeLimit;
            break;
        }
    }
    // Reached on every kind of end, so a stopped search still returns the layout with the moves
    // made so far.
    result.Anchors = search.Evaluator.Anchors();
    return result;
}

std::string PositionMetresText(const TPoint3& metres)
{
    return MetresText(metres[0]) + " m, " + MetresText(metres[1]) + " m, " + MetresText(metres[2]) + " m";
}

std::string PositionGridText(const TPoint3& grid)
{
    return ShortestNumberText(grid[0]) + " " + ShortestNumberText(grid[1]) + " " + ShortestNumberText(grid[2]);
}

std::string GoalOverRegionText(const TRoom& room)
{
    const TGoal& goal = room.Goal;
    const long long points = room.Region.Points();
    return "Goal: " + GoalText(goal.Row, goal.Measure, goal.Threshold) + " over the region's " +
           (points == 1 ? std::string("1 grid point") : std::to_string(points) + " grid points");
}

std::string SuggestText(const TRoom& room, const TSuggestResult& result)
{
    const TGoal& goal = result.Goal;
    std::string text = GoalOverRegionText(room) + "; " + std::to_string(result.Candidates) +
                       " mount candidates. Figures of " + MapRowInfo(goal.Row).Word + ":\n";
    // The first pass builds the position texts and finds the widest; the second prints them. The
    // widths must be final before the heading, as its figures start after both columns.
    std::vector<std::string> positions;
    std::size_t nameWidth = 8, positionWidth = 0;
    for (const TChoice& c : result.Choices) {
        positions.push_back(PositionMetresText(c.Candidate.Metres) + " (grid " + PositionGridText(c.Candidate.Grid) +
                            ")");
        nameWidth = std::max(nameWidth, ShownWidth(c.Name) + 2);
        positionWidth = std::max(positionWidth, positions.back().size() + 2);
    }
    text += Padded("", nameWidth + positionWidth) + FiguresColumnsHeading(goal.Threshold) + "\n";
    text += Padded("before", nameWidth + positionWidth) + FiguresColumns(result.Before) + "\n";
    for (std::size_t n = 0; n < result.Choices.size(); ++n)
        text += Padded(result.Choices[n].Name, nameWidth) + Padded(positions[n], positionWidth) +
                FiguresColumns(result.Choices[n].After) + "\n";
    // Looks like a poor choice; it is the rule for a tie that every
    // candidate is in.
    if (result.AnchorsBefore == 0 && !result.Choices.empty())
        text += result.Choices.front().Name +
                ": every candidate ties (one anchor alone gives 99.9999 everywhere), so it is the first in order "
                "of x, y, z.\n";
    if (std::string ties = TiedChoicesText(result); !ties.empty())
        text += ties + "\n";
    if (result.Stopped)
        text += "Stopped before all anchors were chosen.\n";
    if (result.NoFreeCandidate)
        text += NoFreeCandidateText(result) + "\n";
    return text;
}

std::string NoFreeCandidateText(const TSuggestResult& result)
{
    const std::size_t chosen = result.Choices.size();
    return "Every one of the " + std::to_string(result.Candidates) + " mount candidates holds an anchor, so " +
           (chosen == 0 ? std::string("none was") : std::to_string(chosen) + (chosen == 1 ? " was" : " were")) +
           " chosen of the " + std::to_string(result.Asked) +
           " asked for: a finer [mounts] spacing or more surfaces give more places.";
}

std::string TiedChoicesText(const TSuggestResult& result)
{
    std::vector<std::string> tied;
    // The first anchor of an empty layout is skipped, since SuggestText explains it in a line of
    // its own.
    for (std::size_t n = result.AnchorsBefore == 0 ? 1 : 0; n < result.Choices.size(); ++n)
        if (!result.Choices[n].Improves)
            tied.push_back(result.Choices[n].Name);
    if (tied.empty())
        return "";
    const TGoal& goal = result.Goal;
    return JoinedWords(tied) + ": no candidate improves " + GoalText(goal.Row, goal.Measure, goal.Threshold) +
           ", so " + (tied.size() == 1 ? "it is" : "each is") +
           " the first free candidate in order of x, y, z; the measure cannot tell the places apart here (a finer "
           "step, another measure or a smaller region may).";
}

bool EveryAnchorIsKept(const TImproveResult& result)
{
    // Comparing sizes is enough because Improve leaves Kept without duplicates and refuses indices
    // the layout does not have. An empty layout answers false, so that WhyNoMoveCanHelp gives its
    // own reason for it.
    return !result.Anchors.empty() && result.Kept.size() == result.Anchors.size();
}

std::string WhyNoMoveCanHelp(const TImproveResult& result)
{
    // Asked first, so a layout whose only anchor is kept is explained by the keeping and not by
    // its being alone.
    if (EveryAnchorIsKept(result))
        return EveryAnchorKept;
    const std::size_t anchors = result.Anchors.size();
    if (anchors == 0)
        return "the layout has no anchor to move (suggest adds some)";
    if (anchors == 1)
        return "one anchor alone gives 99.9999 everywhere, wherever it is";
    return "";
}

std::string ImproveText(const TRoom& room, const std::vector<std::string>& anchorNames,
                        const TImproveResult& result)
{
    const TGoal& goal = result.Goal;
    std::string text;
    // An anchor beyond the end of anchorNames gets an empty name instead of a read past the list.
    auto label = [&](int anchor) {
        const std::size_t a = std::size_t(anchor);
        return AnchorLabel(anchor, a < anchorNames.size() ? anchorNames[a] : "");
    };
    if (!result.Kept.empty()) {
        text += "Kept where they are:";
        for (std::size_t k = 0; k < result.Kept.size(); ++k)
            text += (k == 0 ? " " : ", ") + label(result.Kept[k]);
        text += "\n";
    }
    for (const TMove& m : result.Moves) {
        // From is in grid units while the candidate carries its metres, so only From is scaled:
        // with a step of 0.25, grid 50 0 12 becomes 12.5 m, 0 m, 3 m.
        const TPoint3 from = {m.From[0] * room.Step, m.From[1] * room.Step, m.From[2] * room.Step};
        text += label(m.Anchor) + ": " + PositionMetresText(from) + " -> " + PositionMetresText(m.To.Metres) + " (grid " +
                PositionGridText(m.To.Grid) + "); " + GoalText(goal.Row, goal.Measure, goal.Threshold) + " " +
                FiguresChange(m.Before, m.After, goal.Measure) + "\n";
    }
    const std::string goalText = GoalText(goal.Row, goal.Measure, goal.Threshold);
    // Stopped before a whole round, improve has not shown that no move helps.
    const std::string notFound = " before a move that improves " + goalText + " was found.\n";
    const bool moved = !result.Moves.empty();
    switch (result.End) {
    case TImproveEnd::NoBetterMove: {
        // The reason is added only when nothing moved; after a move the layout has shown that
        // moves can help.
        const std::string why = WhyNoMoveCanHelp(result);
        text += moved ? "No single move improves it further.\n"
                      : "No single move improves " + goalText + (why.empty() ? "" : ": " + why) + ".\n";
        break;
    }
    case TImproveEnd::TimeLimit: text += "Stopped at the time limit" + (moved ? ".\n" : notFound); break;
    case TImproveEnd::Stopped: text += "Stopped" + (moved ? ".\n" : notFound); break;
    }
    return text;
}
