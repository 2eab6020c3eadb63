// suggest: where to add anchors, one at a time.
#include "plan/suggest.h"
#include "planner/console.h"
#include "planner/verb_support.h"
#include "planner/verbs.h"

#include <cstdio>

int RunSuggest(const TPlanCommandLine& line)
{
    const std::string folder = FolderOf(line);
    const TOutcome<std::string> target = LayoutTarget(line, folder);
    if (!target)
        return Finish(BadOption(std::string(PlanProgram) + " suggest", target.Why()));
    const std::optional<TPlanFolder> plan = LoadFolder(folder);
    if (!plan)
        return ExitFailed;
    const TOutcome<TSuggestResult> result = [&] {
        TProgressReport progress("suggest");
        return Suggest(plan->Room, plan->Input, {.Add = line.Add}, progress.Callback());
    }();
    if (!result)
        return Fail(result.Why());
    std::fputs(SuggestText(plan->Room, result.Value()).c_str(), stdout);
    if (result.Value().Stopped)
        return ReportInterrupted();
    if (target.Value().empty())
        return ExitSucceeded;
    return WriteLayout(target.Value(), InputWithChoices(*plan, result.Value().Choices));
}
