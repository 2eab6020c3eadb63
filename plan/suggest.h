// suggest and improve: where to put anchors, chosen from the room's mount
// candidates by the goal measure over the region.
#pragma once

#include "core/input_model.h"
#include "plan/figures.h"
#include "plan/mounts.h"
#include "plan/progress.h"
#include "plan/room.h"

#include <string>
#include <vector>

struct TSuggestOptions {
    int Add = 1;      // anchors to choose
    int Threads = 0;  // 0: every core
};

// One chosen anchor: where, its name for Input.txt, and the goal's figures
// before and after it was added.
struct TChoice {
    TCandidate Candidate;
    // "suggested 1", "suggested 2" ..., after the largest such name the
    // input already has.
    std::string Name;
    TFigures Before, After;
    // False where no candidate improves the goal measure: every one ties,
    // and the choice is the first candidate where no anchor is yet.
    bool Improves = true;
};

struct TSuggestResult {
    std::vector<TChoice> Choices;
    bool Stopped = false;  // progress said to stop before all were chosen
    // Fewer were chosen than asked for: every candidate holds an anchor.
    bool NoFreeCandidate = false;
    int Asked = 0;
    std::size_t Candidates = 0;
    TGoal Goal;
    std::size_t AnchorsBefore = 0;  // the input's, before the first choice
    TFigures Before;                // the goal's figures of the input
};

// Chooses options.Add anchors one at a time: each the candidate with the
// best goal measure once added (ties: the first in x, y, z order). Where
// no candidate improves the measure, a candidate where an anchor already
// is would tie too; the first free one is taken instead, and where none is
// free no more are chosen.
TOutcome<TSuggestResult> Suggest(const TRoom& room, const TInput& input, const TSuggestOptions& options,
                                 const TProgress& progress = {});

struct TImproveOptions {
    double Seconds = 0;  // stop after this long; 0: no limit
    int Threads = 0;
    std::vector<int> Kept = {};  // anchors (0-based, file order) that stay where they are
};

// One move: anchor `Anchor` (0-based, file order) from its place to a
// candidate, and the goal's figures before and after.
struct TMove {
    int Anchor = 0;
    TPoint3 From = {};  // grid units
    TCandidate To;
    TFigures Before, After;
};

enum class TImproveEnd { NoBetterMove, TimeLimit, Stopped };

struct TImproveResult {
    std::vector<TMove> Moves;
    std::vector<TPoint3> Anchors;  // grid units, file order, after the moves
    TImproveEnd End = TImproveEnd::NoBetterMove;
    TGoal Goal;
    std::vector<int> Kept;  // as asked, each once, rising
};

// Moves one anchor at a time (of those not kept) to the candidate that
// improves the goal most (ties: the first anchor, then the first
// candidate), until no single move improves it, the time is up or progress
// says to stop; progress is the part of the current round of moves tried.
// An anchor to keep that the layout does not have is refused.
TOutcome<TImproveResult> Improve(const TRoom& room, const TInput& input, const TImproveOptions& options,
                                 const TProgress& progress = {});

// Why no move can help a layout, for a reader who would wonder: none to
// move, one alone (which gives 99.9999 wherever it is), or every anchor
// kept where it is; empty where moves may help.
inline constexpr const char* EveryAnchorKept = "every anchor is kept where it is";
bool EveryAnchorIsKept(const TImproveResult& result);
std::string WhyNoMoveCanHelp(const TImproveResult& result);

// "Goal: XYZ p95 over the region's 23247 grid points", as the tables start.
std::string GoalOverRegionText(const TRoom& room);

// Which choices improved nothing, and why they stand where they do; empty
// when every choice improved the goal (or only the first anchor of an empty
// layout did not, which SuggestText says apart).
// "Every one of the 4 mount candidates holds an anchor, so 2 were chosen
// of the 6 asked for: ..."
std::string NoFreeCandidateText(const TSuggestResult& result);
std::string TiedChoicesText(const TSuggestResult& result);

// The tables a person reads, in metres and grid units.
std::string SuggestText(const TRoom& room, const TSuggestResult& result);
std::string ImproveText(const TRoom& room, const std::vector<std::string>& anchorNames,
                        const TImproveResult& result);

// "12.5 m, 0 m, 3 m" and "50 0 12".
std::string PositionMetresText(const TPoint3& metres);
std::string PositionGridText(const TPoint3& grid);
