// Where to add an anchor: the goal's score of the layout with one more
// anchor at each mount candidate, for the overlay that shows it on the
// room. Suggest's first choice is the best of these.
#pragma once

#include "plan/evaluator.h"
#include "plan/figures.h"
#include "plan/mounts.h"
#include "plan/progress.h"
#include "plan/room.h"

#include <optional>
#include <vector>

struct TWhereToAdd {
    std::vector<TCandidate> Candidates;  // in order of x, then y, then z
    std::vector<TScore> Scores;          // the goal's score with an anchor added at each
    int Best = -1;                       // the first of the best, or -1 for no candidate
};

// On `threads` threads (0: every core); nullopt when `progress` said to
// stop. The evaluator holds the layout over the room's region.
std::optional<TWhereToAdd> WhereToAdd(const TRoom& room, const TEvaluator& evaluator,
                                      const TProgress& progress = {}, int threads = 0);
