// improve: moves anchors one at a time while a move helps.
#include "plan/suggest.h"
#include "planner/console.h"
#include "planner/verb_support.h"
#include "planner/verbs.h"

#include <cstdio>

int RunImprove(const TPlanCommandLine& line)
{
    const std::string folder = FolderOf(line);
    const TOutcome<std::string> target = LayoutTarget(line, folder);
    if (!target)
        return Finish(BadOption(std::string(PlanProgram) + " improve", target.Why()));
    const std::optional<TPlanFolder> plan = LoadFolder(folder);
    if (!plan)
        return ExitFailed;
    const TOutcome<TImproveResult> result = [&] {
        TProgressReport progress("improve");
        return Improve(plan->Room, plan->Input, {.Seconds = line.Seconds}, progress.Callback());
    }();
    if (!result)
        return Fail(result.Why());
    std::fputs(ImproveText(plan->Room, AnchorNames(plan->Input), result.Value()).c_str(), stdout);
    if (result.Value().End == TImproveEnd::Stopped)
        return ReportInterrupted();
    if (target.Value().empty())
        return ExitSucceeded;
    return WriteLayout(target.Value(), InputWithAnchorsAt(*plan, result.Value().Anchors));
}
