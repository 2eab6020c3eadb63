/*
 * Ranks several layouts by one shared goal and turns the ranking into a note, a table and CSV.
 * ScoreLayouts reduces each layout's values over its own room to figures per axis row, then sorts
 * indices instead of the layouts themselves. The writers walk those indices in Order and use each
 * one both in Layouts and in the caller's names, so names must stand in the order the layouts were
 * given.
 */
#include "plan/score.h"

#include "output/map_rows.h"
#include "output/shortest_number.h"
#include "plan/layout.h"

#include <algorithm>

TOutcome<TScoreBoard> ScoreLayouts(const std::vector<TLayoutToScore>& layouts, const TScoreOptions& options,
                                   const TProgress& progress)
{
    TScoreBoard board;
    if (layouts.empty())
        return board;
    // One yardstick for the table: every layout is ranked, and its figures
    // given, by the first layout's goal, its axis and threshold.
    board.RankedBy = layouts[0].Room->Goal;
    const TGoal& rank = board.RankedBy;
    for (const TLayoutToScore& layout : layouts) {
        TOutcome<TRegionValues> values = TRegionValues::Compute(*layout.Room, *layout.Input);
        if (!values)
            return Problem(values.Why());
        TLayoutScore score;
        score.Goal = layout.Room->Goal;
        for (int row = 0; row < MapRowCount; ++row)
            if (options.AllRows || row == rank.Row)
                score.Rows.push_back(FiguresOfRow(values.Value(), row, rank.Threshold));
        // Dereferenced below without a check: the loop above keeps the goal's row with or without
        // AllRows, so it is found as long as rank.Row is below MapRowCount.
        const auto ranked = std::find_if(score.Rows.begin(), score.Rows.end(),
                                         [&](const TFigures& f) { return f.Row == rank.Row; });
        score.Score = ScoreOf(*ranked, rank.Measure);
        board.Layouts.push_back(std::move(score));
        // With four layouts the fractions are 0.25, 0.5, 0.75 and 1. A stop gives up the whole
        // board, even the layouts already scored.
        if (progress && !progress(double(board.Layouts.size()) / double(layouts.size())))
            return Problem("stopped");
    }
    for (std::size_t n = 0; n < board.Layouts.size(); ++n)
        board.Order.push_back(n);
    // Stable, so equal scores stay in index order: if layout 1 is best and 0 and 2 tie, Order is
    // 1, 0, 2.
    std::stable_sort(board.Order.begin(), board.Order.end(), [&](std::size_t a, std::size_t b) {
        return Better(board.Layouts[a].Score, board.Layouts[b].Score);
    });
    return board;
}

namespace {

bool SameGoal(const TGoal& a, const TGoal& b)
{
    return a.Row == b.Row && a.Measure == b.Measure && a.Threshold == b.Threshold;
}

// Spells out the threshold for the other measures too, because SameGoal tells goals apart by it
// even where the measure does not use it.
std::string GoalWithThreshold(const TGoal& goal)
{
    std::string text = GoalText(goal.Row, goal.Measure, goal.Threshold);
    if (goal.Measure != TMeasure::Share)
        text += ", threshold " + ShortestNumberText(goal.Threshold);
    return text;
}

}  // namespace

std::optional<std::string> OtherGoalNote(const std::vector<std::string>& names, const TScoreBoard& board)
{
    std::vector<std::string> others;
    // Layout 0 set the yardstick, so the comparison starts at 1. An empty board leaves through
    // nullopt before names[0] is read.
    for (std::size_t n = 1; n < board.Layouts.size(); ++n)
        if (!SameGoal(board.Layouts[n].Goal, board.RankedBy))
            others.push_back(names[n] + "'s goal (" + GoalWithThreshold(board.Layouts[n].Goal) + ")");
    if (others.empty())
        return std::nullopt;
    return JoinedWords(others) + (others.size() == 1 ? " is not " : " are not ") + names[0] + "'s (" +
           GoalWithThreshold(board.RankedBy) + "): every folder is ranked and shown by " + names[0] + "'s";
}

std::string ScoreBoardText(const std::vector<std::string>& names, const TScoreBoard& board)
{
    std::size_t nameWidth = 8;
    for (const std::string& name : names)
        nameWidth = std::max(nameWidth, ShownWidth(name) + 2);
    const TGoal& goal = board.RankedBy;
    const std::string goalText = GoalText(goal.Row, goal.Measure, goal.Threshold);
    const std::size_t goalWidth = std::max<std::size_t>(24, goalText.size() + 2);
    std::string text = Padded("layout", nameWidth) + Padded(goalText, goalWidth) + Padded("axis", 6) +
                       FiguresColumnsHeading(goal.Threshold) + "\n";
    for (std::size_t n : board.Order) {
        const TLayoutScore& layout = board.Layouts[n];
        for (std::size_t r = 0; r < layout.Rows.size(); ++r) {
            const TFigures& f = layout.Rows[r];
            // Only a layout's first row carries its name and score; further rows get blanks of the
            // same width to keep the columns aligned.
            text += r == 0 ? Padded(names[n], nameWidth) + Padded(ScoreText(layout.Score), goalWidth)
                           : std::string(nameWidth + goalWidth, ' ');
            text += Padded(MapRowInfo(f.Row).Word, 6) + FiguresColumns(f) + "\n";
        }
    }
    return text;
}

std::string ScoreBoardCsv(const std::vector<std::string>& names, const TScoreBoard& board, bool folderColumn)
{
    // Names are read only when the folder column is asked for. Unlike the table, every row then
    // repeats its folder, so each line stands alone.
    const bool several = folderColumn;
    std::string csv = std::string(several ? "folder," : "") + FiguresCsvHeader + "\n";
    for (std::size_t n : board.Order)
        for (const TFigures& f : board.Layouts[n].Rows)
            csv += (several ? CsvField(names[n]) + "," : "") + FiguresCsvFields(f) + "\n";
    return csv;
}
