/*
 * Scores the layout with one more anchor at each mount candidate, so that index i means the same
 * place in Candidates, Scores and Best.
 */
#include "plan/where_to_add.h"

#include "plan/layout.h"

std::optional<TWhereToAdd> WhereToAdd(const TRoom& room, const TEvaluator& evaluator, const TProgress& progress,
                                      int threads)
{
    TWhereToAdd result;
    result.Candidates = MountCandidates(room);
    std::vector<TPoint3> positions;
    for (const TCandidate& c : result.Candidates)
        positions.push_back(c.Grid);
    // At least 1, so a room without candidates cannot divide by zero; with 40 candidates, 10 done
    // reports 0.25.
    const double count = double(std::max<std::size_t>(positions.size(), 1));
    auto carryOn = [&](int done) { return !progress || progress(done / count); };
    std::optional<std::vector<TScore>> scores = ScoresWithAdded(evaluator, positions, room.Goal, threads, carryOn);
    if (!scores)
        return std::nullopt;
    result.Scores = std::move(*scores);
    result.Best = BestScore(result.Scores);
    return result;
}
