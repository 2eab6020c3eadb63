// robust: which anchor the layout cannot afford to lose.
#pragma once

#include "core/input_model.h"
#include "plan/figures.h"
#include "plan/progress.h"
#include "plan/room.h"

#include <string>
#include <vector>

struct TRobustRow {
    int Anchor = 0;   // 0-based, file order
    TFigures Without;  // the goal's row with that anchor left out
    TScore Score;
};

struct TRobustResult {
    TFigures All;  // with every anchor
    TScore AllScore;
    std::vector<TRobustRow> Rows;  // worst first; ties in file order
    TGoal Goal;
};

// For each anchor, the goal measure when it fails.
TOutcome<TRobustResult> Robust(const TRoom& room, const TInput& input, const TProgress& progress = {});

// The table a person reads; `anchorNames` are the anchors' names in file
// order.
std::string RobustText(const std::vector<std::string>& anchorNames, const TRobustResult& result);
// CSV with the columns anchor (1-based, file order), name, value (the goal
// measure, the share as a fraction), then the figures' points, min,
// median, p95, max and share_at_or_below as in the summary table.
std::string RobustCsv(const std::vector<std::string>& anchorNames, const TRobustResult& result);
