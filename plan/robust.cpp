/*
 * Ranks the anchors by how much the goal measure suffers when one of them drops out. Robust sets
 * up one evaluator, takes the goal row's values with every anchor, then recomputes them once per
 * anchor left out and turns them into figures and a score. RobustText and RobustCsv print the
 * sorted result and take the names separately, matched by anchor index.
 */
#include "plan/robust.h"

#include "output/shortest_number.h"
#include "plan/layout.h"

#include <algorithm>

namespace {

// A list shorter than the anchors gives an empty name instead of a read past its end.
std::string NameOf(const std::vector<std::string>& names, int anchor)
{
    return std::size_t(anchor) < names.size() ? names[std::size_t(anchor)] : std::string();
}

// The measure in CSV: the value in its shortest form, the share exactly.
std::string ScoreCsv(const TScore& score)
{
    return score.Measure == TMeasure::Share ? ShareText(score.AtOrBelow, score.Points)
                                            : ShortestNumberText(score.Value);
}

}  // namespace

TOutcome<TRobustResult> Robust(const TRoom& room, const TInput& input, const TProgress& progress)
{
    TOutcome<TEvaluator> created = EvaluatorFor(room, input);
    if (!created)
        return Problem(created.Why());
    const TEvaluator& evaluator = created.Value();
    const TGoal& goal = room.Goal;
    TRobustResult result;
    result.Goal = goal;
    std::vector<double> base, values;
    evaluator.RowValues(goal.Row, base);
    values = base;
    result.All = FiguresOf(goal.Row, values, goal.Threshold);
    result.AllScore = ScoreOf(result.All, goal.Measure);
    const int anchors = evaluator.AnchorCount();
    for (int a = 0; a < anchors; ++a) {
        // Each turn starts again from the full layout's values, so nothing of the anchor left out
        // before carries over.
        values = base;
        evaluator.RowValuesWithout(a, goal.Row, values);
        TRobustRow row{a, FiguresOf(goal.Row, values, goal.Threshold), {}};
        row.Score = ScoreOf(row.Without, goal.Measure);
        result.Rows.push_back(row);
        // With 4 anchors the reports are 0.25, 0.5, 0.75 and 1. A false answer discards the rows
        // found so far, even at the last one.
        if (progress && !progress(double(a + 1) / anchors))
            return Problem("stopped");
    }
    // Better is asked with its arguments swapped, which puts the worst score first; the stable
    // sort leaves equal scores in file order.
    std::stable_sort(result.Rows.begin(), result.Rows.end(),
                     [](const TRobustRow& a, const TRobustRow& b) { return Better(b.Score, a.Score); });
    return result;
}

std::string RobustText(const std::vector<std::string>& anchorNames, const TRobustResult& result)
{
    const TGoal& goal = result.Goal;
    const std::string measure = GoalText(goal.Row, goal.Measure, goal.Threshold);
    std::string text = measure + " with every anchor: " + ScoreText(result.AllScore) + "\n";
    if (result.Rows.empty())
        return text + "No anchor can fail: the layout has none.\n";
    text += "When one fails (the worst first):\n";
    for (const TRobustRow& row : result.Rows) {
        text += "  " + AnchorLabel(row.Anchor, NameOf(anchorNames, row.Anchor)) + ": " + ScoreText(row.Score) + "\n";
    }
    return text;
}

std::string RobustCsv(const std::vector<std::string>& anchorNames, const TRobustResult& result)
{
    // The threshold as score --csv gives it, for the share to be read by.
    std::string csv = "anchor,name,value,points,min,median,p95,max,share_at_or_below,threshold\n";
    const std::string threshold = ShortestNumberText(result.Goal.Threshold);
    for (const TRobustRow& row : result.Rows)
        csv += std::to_string(row.Anchor + 1) + "," + CsvField(NameOf(anchorNames, row.Anchor)) + "," +
               ScoreCsv(row.Score) + "," + StatisticsFields(row.Without.Values) + "," + threshold + "\n";
    return csv;
}
