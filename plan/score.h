// score: how good one or several layouts are over their room's region.
#pragma once

#include "core/input_model.h"
#include "plan/figures.h"
#include "plan/progress.h"
#include "plan/room.h"

#include <optional>
#include <string>
#include <vector>

struct TScoreOptions {
    bool AllRows = false;  // X, Y, Z, XY and XYZ, not only the goal's row
};

// One layout: the figures of the board's goal's row (or of every row) at
// its threshold, and the score that ranks it.
struct TLayoutScore {
    std::vector<TFigures> Rows;
    TGoal Goal;    // its own room's
    TScore Score;  // by RankedBy of the board
};

// Several layouts in the order given, and best first. They are ranked, and
// their figures given, by the first one's goal (axis, measure and
// threshold), whatever the others' rooms say, so that the columns compare.
struct TScoreBoard {
    std::vector<TLayoutScore> Layouts;
    std::vector<std::size_t> Order;  // best first; ties keep the given order
    TGoal RankedBy;
};

struct TLayoutToScore {
    const TRoom* Room;
    const TInput* Input;
};

// Progress is told after each layout; "stopped" when it says to stop.
TOutcome<TScoreBoard> ScoreLayouts(const std::vector<TLayoutToScore>& layouts, const TScoreOptions& options,
                                   const TProgress& progress = {});

// Where a layout's own goal is not the first's, by which the board goes:
// a note naming the first such folder (`names` in the given order).
std::optional<std::string> OtherGoalNote(const std::vector<std::string>& names, const TScoreBoard& board);

// The table a person reads, one line per layout (per row with AllRows),
// best first; `names` are the folders' names in the given order.
std::string ScoreBoardText(const std::vector<std::string>& names, const TScoreBoard& board);
// CSV with the columns axis,points,min,median,p95,max,share_at_or_below,
// threshold, the summary table's numbers, best first; with `folderColumn`
// (several folders asked for) a first column folder.
std::string ScoreBoardCsv(const std::vector<std::string>& names, const TScoreBoard& board, bool folderColumn);
