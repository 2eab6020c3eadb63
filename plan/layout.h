// A layout to plan with: an input's anchors and error scale over a room's
// region, and what the verbs share in looking at it.
#pragma once

#include "core/input_model.h"
#include "plan/evaluator.h"
#include "plan/figures.h"
#include "plan/progress.h"
#include "plan/room.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The input's anchors in grid units, in file order: its first RefCount
// points.
std::vector<TPoint3> AnchorsOf(const TInput& input);

// An evaluator of the input's layout over the room's region. Refused, with
// why, where a run could not compute the input (a coordinate that is not
// finite, more than 50 anchors, an error scale a run may overflow with).
TOutcome<TEvaluator> EvaluatorFor(const TRoom& room, const TInput& input);

// The input's values over the room's region computed at once by the
// kernel, for what needs no later changes (score, compare). Refused as
// EvaluatorFor refuses.
class TRegionValues {
public:
    static TOutcome<TRegionValues> Compute(const TRoom& room, const TInput& input);
    // Map row `row` at the region's points, k fastest, then j, then i.
    void RowValues(int row, std::vector<double>& out) const;

private:
    TGridBox region_;
    std::shared_ptr<TWorkState> state_;
};

// When the input's grid does not reach every grid point of the room: what
// to tell the planner ("Input.txt's grid size 40 does not cover the room
// of 20 x 10 x 4 m at a step of 0.25 m: that takes 81").
std::optional<std::string> GridCoverageNote(const TRoom& room, const TInput& input);

// A room only one or two grid points across along an axis, as a room much
// longer than it is wide gets at the step its length takes: the figures
// cannot tell places apart across it ("the room is 2 grid points across
// along y at 2 m per grid unit ..."), with the finest step that still fits,
// or nothing.
std::optional<std::string> ThinRegionNote(const TRoom& room);

// A Room.toml without room.step, whose step then follows the room's size
// while Input.txt's anchors stay in grid units of it: what to tell the
// planner ("gives no room.step, so 0.2 m is taken ..."), or nothing. The
// text follows the file's name.
std::optional<std::string> UnsetStepNote(const TRoom& room, const TInput& input);

// A share goal whose threshold no value can reach (below 2.5 x the error
// scale) or every value does (the cap and above), so that every layout
// scores alike: what to tell the planner, or nothing.
std::optional<std::string> ThresholdReachNote(const TRoom& room, double errorScale);

// An error scale that turns the figures' sense about (lower is better
// holds only for a positive, finite one): what to tell the planner, or
// nothing. Such a scale is the run's to take, so it is only said.
std::optional<std::string> ErrorScaleNote(double errorScale);

// Anchors outside the room, which a slip in Input.txt's grid units makes
// easy: what to tell the planner ("anchor 3 'north' at 25 m, 3 m, 2 m lies
// outside the room of 20 x 10 x 4 m"), or nothing. The short note leaves out
// names and places for a status line ("anchors 2 and 3 lie outside the room
// of 20 x 10 x 4 m").
std::optional<std::string> AnchorsOutsideNote(const TRoom& room, const TInput& input);
std::optional<std::string> AnchorsOutsideShortNote(const TRoom& room, const TInput& input);

// "anchor 3 (door)": an anchor (0-based, file order) as the tables name
// it, its name left out where it has none or says no more ("anchor 3"),
// control bytes such as tabs in it shown as blanks.
std::string AnchorLabel(int anchor, const std::string& name);

// The figures of row `row` of a layout.
TFigures FiguresOfRow(const TEvaluator& evaluator, int row, double threshold);
TFigures FiguresOfRow(const TRegionValues& values, int row, double threshold);
// The goal's figures.
TFigures GoalFigures(const TEvaluator& evaluator, const TGoal& goal);

// For each candidate position (grid units), the goal's score of the layout
// with an anchor added there; on `threads` threads (0: every core). Empty
// when `progress` or `stop` (checked between candidates) said to stop.
std::optional<std::vector<TScore>> ScoresWithAdded(const TEvaluator& evaluator,
                                                    const std::vector<TPoint3>& positions, const TGoal& goal,
                                                    int threads, const std::function<bool(int done)>& carryOn);

// The first of the best scores, or -1 for none.
int BestScore(const std::vector<TScore>& scores);

// The candidate BestScore(ScoresWithAdded(...)) would choose, and its
// score, found without ranking exactly the candidates that cannot beat
// the best found so far. With `toBeat`, only a candidate better than it
// counts: Index -1 when there is none. Nullopt when stopped.
struct TBestCandidate {
    int Index = -1;
    TScore Score;
};
std::optional<TBestCandidate> BestWithAdded(const TEvaluator& evaluator, const std::vector<TPoint3>& positions,
                                            const TGoal& goal, int threads,
                                            const std::function<bool(int done)>& carryOn,
                                            const std::optional<TScore>& toBeat = std::nullopt);
