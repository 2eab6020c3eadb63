// robust: the goal's measure when each anchor fails.
#include "plan/plan_folder.h"
#include "plan/robust.h"
#include "planner/console.h"
#include "planner/verb_support.h"
#include "planner/verbs.h"

#include <cstdio>

// The lambda bounds the life of the progress report: it is destroyed before the table or a message
// goes out.
int RunRobust(const TPlanCommandLine& line)
{
    const std::optional<TPlanFolder> plan = LoadFolder(FolderOf(line));
    if (!plan)
        return ExitFailed;
    const TOutcome<TRobustResult> result = [&] {
        TProgressReport progress("robust");
        return Robust(plan->Room, plan->Input, progress.Callback());
    }();
    // Asked before the result is looked at, so a run ended by Ctrl+C is reported as interrupted
    // whichever outcome Robust returned.
    if (Interrupted())
        return ReportInterrupted();
    if (!result)
        return Fail(result.Why());
    const std::vector<std::string> names = AnchorNames(plan->Input);
    const std::string table = line.Csv ? RobustCsv(names, result.Value()) : RobustText(names, result.Value());
    std::fputs(table.c_str(), stdout);
    return ExitSucceeded;
}
