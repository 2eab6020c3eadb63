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

    return WriteLayout(*work, InputWithChoices(plan, result.Value().Choices));
}
