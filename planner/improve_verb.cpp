// improve: moves anchors one at a time while a move helps.
#include "plan/suggest.h"
#include "planner/console.h"
#include "planner/verb_support.h"
#include "planner/verbs.h"

#include <cstdio>

int RunImprove(const TPlanCommandLine& line)
{
    int exit = ExitSucceeded;
    const std::optional<TLayoutWork> work = StartLayoutWork(line, exit);
    if (!work)
        return exit;
    const TPlanFolder& plan = work->Plan;
    // The lambda ends the progress report before anything else is printed, so that its destructor
    // has cleared the bar's line.
    const TOutcome<TImproveResult> result = [&] {
        TProgressReport progress("improve");
        TImproveOptions options{.Seconds = line.Seconds};
        // People count the anchors from 1, the layout from 0.
        for (const int number : line.Keep)
            options.Kept.push_back(number - 1);
        return Improve(plan.Room, plan.Input, options, progress.Callback());
    }();
    if (!result)
        return Fail(result.Why());
    std::fputs(ImproveText(plan.Room, AnchorNames(plan.Input), result.Value()).c_str(), stdout);
    // A stopped search still prints what it found so far, but it must return before WriteLayout.
    if (result.Value().End == TImproveEnd::Stopped)
        return ReportInterrupted();
    return WriteLayout(*work, InputWithAnchorsAt(plan, result.Value().Anchors));
}
