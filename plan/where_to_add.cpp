#include "plan/where_to_add.h"

#include "plan/layout.h"

#include <algorithm>

std::optional<TWhereToAdd> WhereToAdd(const TRoom& room, const TEvaluator& evaluator, const TProgress& progress,
                                      int threads)
{
    TWhereToAdd result;
    result.Candidates = MountCandidates(room);
    std::vector<TPoint3> positions;
    for (const TCandidate& c : result.Candidates)
        positions.push_back(c.Grid);
    const double count = double(std::max<std::size_t>(positions.size(), 1));
    auto carryOn = [&](int done) { return !progress || progress(done / count); };
    std::optional<std::vector<TScore>> scores = ScoresWithAdded(evaluator, positions, room.Goal, threads, carryOn);
    if (!scores)
        return std::nullopt;
    result.Scores = std::move(*scores);
    result.Best = BestScore(result.Scores);
    std::vector<double> values;
    evaluator.RowValues(room.Goal.Row, values);
    result.Now = ScoreOfValues(values, room.Goal.Measure, room.Goal.Threshold);
    return result;
}

namespace {

// The score as a number where more is better.
double Merit(const TScore& score)
{
    if (score.Measure == TMeasure::Share)
        return score.Points > 0 ? double(score.AtOrBelow) / double(score.Points) : 0;
    return -score.Value;
}

}  // namespace

double GainOf(const TWhereToAdd& where, std::size_t c)
{
    if (where.Best < 0)
        return 0;
    const double now = Merit(where.Now);
    const double most = Merit(where.Scores[std::size_t(where.Best)]) - now;
    const double gain = Merit(where.Scores[c]) - now;
    if (!(most > 0) || !(gain > 0))
        return 0;
    return std::min(gain / most, 1.0);
}
