// new: a folder with a Room.toml and an Input.txt without anchors.
#include "plan/new_plan_folder.h"
#include "planner/console.h"
#include "planner/verbs.h"

#include <cstdio>

int RunNew(const TPlanCommandLine& line)
{
    const std::string& folder = line.Folders.front();
    // The step may be absent, when --step was not given; the message below therefore takes the
    // step from the plan that was created, not from the command line.
    const TOutcome<TNewPlan> plan = CreatePlanFolder(folder, line.Size, line.Step);
    if (!plan)
        return Fail(plan.Why());
    const TInput& input = plan.Value().Input;
    std::printf("Created %s: Room.toml for a room of %s at %s m per grid unit, Input.txt with grid size %d and "
                "no anchors.\n",
                folder.c_str(), SizeText(line.Size).c_str(), MetresText(*plan.Value().Room.Step).c_str(),
                int(input.GridSize));
    return ExitSucceeded;
}
