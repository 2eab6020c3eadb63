// suggest: where to add anchors, one at a time.
#include "plan/suggest.h"
#include "planner/console.h"
#include "planner/verb_support.h"
#include "planner/verbs.h"

#include <cstdio>

int RunSuggest(const TPlanCommandLine& line)
{
    int exit = ExitSucceeded;
    const std::optional<TLayoutWork> work = StartLayoutWork(line, exit);
    if (!work)
        return exit;
    const TPlanFolder& plan = work->Plan;
    const TOutcome<TSuggestResult> result = [&] {
        TProgressReport progress("suggest");
        return Suggest(plan.Room, plan.Input, {.Add = line.Add}, progress.Callback());
    }();
    if (!result)
        return Fail(result.Why());
    std::fputs(SuggestText(plan.Room, result.Value()).c_str(), stdout);
    if (result.Value().Stopped)
        return ReportInterrupted();
    // Asked to add and nothing added: no file is written as if it had been.
    if (result.Value().NoFreeCandidate && result.Value().Choices.empty())
        return Fail("nothing was added: every one of the " + std::to_string(result.Value().Candidates) +
                    " mount candidates holds an anchor");

    return WriteLayout(*work, InputWithChoices(plan, result.Value().Choices));
}
