// score: how good one or several layouts are over their room's region.
#pragma once

#include "core/input_model.h"
#include "plan/figures.h"
#include "plan/progress.h"
#include "plan/room.h"

#include <string>
#include <vector>

struct TScoreOptions {
    bool AllRows = false;  // X, Y, Z, XY and XYZ, not only the goal's row
};

// One layout: the figures of the goal's row (or of every row), and the
// score that ranks it.
struct TLayoutScore {
    std::vector<TFigures> Rows;
    TGoal Goal;
    TScore Score;  // by RankedBy of the board
};

// Several layouts in the order given, and best first. They are ranked by
// the first one's goal, whatever the others' rooms say.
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

// The table a person reads, one line per layout (per row with AllRows),
// best first; `names` are the folders' names in the given order.
std::string ScoreBoardText(const std::vector<std::string>& names, const TScoreBoard& board);
// CSV with the columns axis,points,min,median,p95,max,share_at_or_below,
// threshold, the summary table's numbers; with several layouts a first
// column folder, best first.
std::string ScoreBoardCsv(const std::vector<std::string>& names, const TScoreBoard& board);
